// A DEVMODE comes from any application: the load into the settings, with
// its version checks, upgrade and merge of the private part, runs over any
// bytes within the size the DEVMODE claims and never writes outside the
// settings record.
#include <windows.h>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <vector>
#include <winspool.h>
#include "fuzz_machine_root.h"
#include "persistence/devmode/devmode_load.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/printer_data/printer_data_store.h"
#include "session/contexts.h"
#include "settings/context/context.h"
#include "settings/records/record_sizes.h"
#include "spooler/printer_store.h"

namespace {

SettingsContext* g_ctx = nullptr;
std::vector<BYTE> g_original;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Every input goes through files of the stand-in.
  const std::string root = FuzzMachineRoot("devmode");
  // Put in place whole: a child starting beside it reads the old or the new.
  static const char kMachine[] = "[user]\nName=admin\nGroups=Administrators,Users\n";
  if (!zolp::WriteFileAtomically(root + "/machine.ini",
                                 std::span<const BYTE>(reinterpret_cast<const BYTE*>(kMachine), sizeof kMachine - 1)))
    std::abort();
  zolp::PrinterRecord printer;
  printer.name = u"Fuzz";
  printer.driverName = u"ZOLP Office 4570";
  // libFuzzer's fork mode starts every child in one root: a child finds the
  // printer an earlier one (or an earlier run) added, and uses it.
  std::string error;
  if (!zolp::AddPrinter(printer, std::string(ZOLP_SOURCE_DIR) + "/samples/KQ5CE1A0.dat", &error) &&
      !zolp::PrinterExists(printer.name))
    std::abort();
  HANDLE handle = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(u"Fuzz"), &handle, nullptr)) std::abort();
  g_ctx = OpenSettingsContext(handle, handle, nullptr, kKindGraphicsAsPassed);
  if (!g_ctx) std::abort();
  // The printer as its installation leaves it, set up once: its settings
  // folder, and its settings stored in printer data and the user's INI, so
  // that each load reads what a load on an installed printer reads instead of
  // looking again and again for files that are not there.
  std::u16string folder = GetUserSettingsIniPath(g_ctx);
  if (size_t slash = folder.find_last_of(u'\\'); slash != std::u16string::npos) folder.resize(slash);
  CreateDirectoryW(folder.c_str(), nullptr);
  PRINTER_DEFAULTSW administer{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE setUp = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(u"Fuzz"), &setUp, &administer)) std::abort();
  for (int block : {1, 2, 3}) SaveSettingsToPrinterData(setUp, g_ctx, block, kSaveForce);
  ClosePrinter(setUp);
  g_original.assign(g_ctx->record->bytes, g_ctx->record->bytes + sizeof(g_ctx->record->bytes));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The input laid over the printer's own DEVMODE, so that most inputs pass
  // the identity checks and reach the private part; the buffer holds what
  // the DEVMODE's sizes claim.
  const size_t own = GetDevmodeSize();
  std::vector<BYTE> devmode(std::max(own, size), 0);
  std::memcpy(devmode.data(), g_original.data(), own);
  std::memcpy(devmode.data(), data, size);
  DEVMODEW head;
  std::memcpy(&head, devmode.data(), sizeof head);
  const size_t claimed = size_t(head.dmSize) + head.dmDriverExtra;
  if (devmode.size() < claimed) devmode.resize(claimed, 0);
  const auto* dm = reinterpret_cast<const DEVMODEW*>(devmode.data());
  // One load an input, its kind chosen by the input's length: every kind is
  // reached across inputs at a third of the cost of all three each time.
  static const DWORD kFlagSets[] = {kLoadModify, kLoadModify | kLoadPrompt,
                                    kLoadDocumentProperties | kLoadKeepJobNotify};
  std::memcpy(g_ctx->record->bytes, g_original.data(), g_original.size());
  DevmodeToSettings(g_ctx, dm, kFlagSets[size % 3]);
  return 0;
}
