// Settings files come from other users and machines: the reader of a set,
// its header and lock checks, the checks of a settings package's stamps, free
// sizes and settings, and the condition expressions of a file run over any
// bytes and stay within the fields they fill.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include "bare_context.h"
#include "fuzz_machine_root.h"
#include "persistence/ini/ini_access.h"
#include "persistence/settings_files/condition_rules.h"
#include "persistence/settings_files/settings_file_transfer.h"
#include "ui64/install/package_free_size_checks.h"
#include "ui64/install/package_setting_checks.h"
#include "ui64/install/package_stamp_checks.h"

namespace {

// A context built from the catalogue alone, as the settings tests build one,
// with a printer section and a driver name of its own so that no printer is
// asked for them.
struct FuzzContext {
  BareContext bare;
  SettingsContext& ctx = *bare.get();
  // The settings as they were before a package's load, for the fields it cuts.
  std::unique_ptr<SettingsRecord> before{new SettingsRecord};
  FuzzContext() {
    std::memcpy(ctx.workArea->printerName, u"P", 4);
    std::memcpy(ctx.workArea->driverName, u"D", 4);
    std::memcpy(before.get(), ctx.record, sizeof(SettingsRecord));
  }
};

// The input's file, one a process: the children of fork mode share the root.
std::string g_hostFile;
std::u16string g_path;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Every input goes through files of the stand-in.
  const std::string root = FuzzMachineRoot("settings");
  std::filesystem::create_directories(root + "/c");
  const std::string name = "in-" + std::to_string(getpid()) + ".zst";
  g_hostFile = root + "/c/" + name;
  g_path = u"C:\\" + std::u16string(name.begin(), name.end());
  std::atexit([] { std::remove(g_hostFile.c_str()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzContext fuzz;
  std::ofstream(g_hostFile, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
  const WCHAR* path = g_path.c_str();
  // One transfer an input, its kind chosen by the input's length: every kind
  // is reached across inputs without reading the file seven times each.
  static const DWORD kFlagSets[] = {kTransferRead, kTransferRead | kTransferQuiet, kTransferRead | kTransferSettings,
                                    kTransferRead | kTransferStamp, kTransferRead | kTransferFreeSize,
                                    kTransferRead | kTransferConfiguration, kTransferRead | kTransferImport};
  TransferSettingsFileFields(nullptr, path, kFlagSets[size % 7], &fuzz.ctx);
  const DWORD kind = kFlagSets[size % 7];
  if (kind & (kTransferStamp | kTransferFreeSize | kTransferImport)) {
    // A settings package's stamp, free size or settings: its numbers held to
    // what the driver prints and the fields store, read from the file's text
    // as installation reads them.
    char* image = LoadIniImage(path);
    if (kind & kTransferStamp) CountRefusedPackageStampValues(path, image, u"P", &fuzz.ctx);
    if (kind & kTransferFreeSize) CountRefusedPackageFreeSizeValues(path, image, u"P", &fuzz.ctx);
    if (kind & kTransferImport) PutBackCutPackageSettings(path, image, u"P", fuzz.before.get(), &fuzz.ctx);
    FreeIniImage(image);
  }
  CheckFileAgainstLocks(&fuzz.ctx, path, u"P");
  IsSettingFileEnabled(path, &fuzz.ctx);
  std::string expression(reinterpret_cast<const char*>(data), size);
  EvaluateConditionExpression(expression.c_str(), 1, nullptr, &fuzz.ctx);
  return 0;
}
