// Installing the graphics library, the spool helper, the job-control companion
// (which keeps the user code and the other job values the jobs carry), the
// model's resource bundles (localized and language-neutral) and the package's
// model list into a driver folder.
#include "driver_files.h"
#include <climits>
#include <filesystem>
#include <span>
#include <string>
#include <unistd.h>
#include <vector>
#include "commands.h"
#include "files/host_files.h"
#include "files/path_map.h"
#include "installed_description.h"
#include "settings/catalogue/catalogue.h"
#include "spooler/installed_file.h"
#include "spooler/printer_store.h"
#include "text/utf.h"
#include "user_settings.h"

namespace zolphost {

namespace {

// The build folder that holds zolphost (bin/), the libraries (lib/) and the
// companions (companions/).
std::filesystem::path BuildFolder() {
  char self[PATH_MAX] = {};
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  return std::filesystem::path(std::string(self, size_t(n))).parent_path().parent_path();
}

// A whole file in one read: a driver library is tens of megabytes, which a
// stream iterator would take a character at a time.
bool ReadWhole(const std::filesystem::path& path, std::string& bytes) {
  return zolp::ReadHostText(path.string(), bytes) == 0;
}

std::span<const BYTE> AsBytes(const std::string& bytes) {
  return {reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()};
}

}  // namespace

bool InstallDriverFiles(const std::u16string& printer, std::string* error) {
  zolp::PrinterRecord record;
  if (!zolp::LoadPrinter(printer, record)) {
    *error = "no such printer";
    return false;
  }
  const std::filesystem::path build = BuildFolder();
  // The rows of driver_files.txt: where the build puts a file, and its name in
  // the driver folder.
  static constexpr struct Row {
    const char* built;
    const char16_t* as;
  } kRows[] = {
#include "driver_file_rows.inc"
  };
  struct File {
    std::filesystem::path from;
    std::u16string as;
  };
  std::vector<File> files;
  for (const Row& row : kRows) {
    const std::u16string as = row.as;
    files.push_back({build / row.built, as == u"<driver>"   ? record.driverFile
                                        : as == u"<config>" ? record.configFile
                                                            : as});
  }
  std::vector<zolp::FileToInstall> installs;
  for (const File& f : files) {
    std::string host;
    if (!zolp::MapPath(record.driverFolder + u"\\" + f.as, host)) {
      *error = "cannot map the driver folder";
      return false;
    }
    std::error_code ec;
    if (std::filesystem::file_size(f.from, ec) == 0) {
      *error = "cannot install " + f.from.string();
      return false;
    }
    installs.push_back({f.from.string(), host});
  }
  // Linked or copied, and renamed over the name: a library this process
  // still has mapped keeps its pages, where a copy over it would change
  // them under it. The set is marked read-only in one write.
  size_t failed = 0;
  if (zolp::InstallReadOnlyFiles(installs, &failed) != 0) {
    *error = "cannot install " + installs[failed].from;
    return false;
  }
  return true;
}

namespace {

// The values of the keys KEY or KEY1, KEY2 ... (any section) of an INI text
// that name a plain file: no folder, no prefix such as "%windir%".
std::vector<std::string> ListedFileNames(const std::string& text, const std::string& key, bool numbered) {
  std::vector<std::string> names;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t equals = line.find('=');
    if (equals == std::string::npos || line.compare(0, key.size(), key) != 0) continue;
    const std::string suffix = line.substr(key.size(), equals - key.size());
    if (numbered ? suffix.empty() || suffix.find_first_not_of("0123456789") != std::string::npos : !suffix.empty())
      continue;
    const std::string value = line.substr(equals + 1);
    if (!value.empty() && value.find_first_of("\\/:%") == std::string::npos) names.push_back(value);
  }
  return names;
}

// One file of the package from the description's folder into the driver
// folder, written beside and renamed, never through a link planted there.
bool InstallPackageFile(const zolp::PrinterRecord& printer, const std::filesystem::path& from, std::string* bytes,
                        std::string* error) {
  std::string host;
  if (!zolp::MapPath(printer.driverFolder + u"\\" + zolp::Utf8ToUtf16(from.filename().string()), host)) {
    *error = "cannot map the driver folder";
    return false;
  }
  if (!ReadWhole(from, *bytes) || !zolp::WriteFileAtomically(host, AsBytes(*bytes))) {
    *error = "cannot install " + from.string();
    return false;
  }
  return true;
}

}  // namespace

namespace {

// The catalogue's model-list name when the package carries it: a name with a
// drive is read where it is, and the package brings none then.
bool PackageModelListName(std::u16string* name) {
  *name = GetSettingsCatalogue()->modelInfo->modelListIniName;
  return !name->empty() && !(name->size() > 1 && (*name)[1] == u':');
}

}  // namespace

std::string PackageModelListPath(const std::string& descriptionHostFile) {
  std::u16string name;
  if (!PackageModelListName(&name)) return {};
  return (std::filesystem::path(descriptionHostFile).parent_path() / zolp::Utf16ToUtf8(name)).string();
}

bool ModelListMissing(const zolp::PrinterRecord& printer) {
  std::u16string name;
  std::string host;
  if (!PackageModelListName(&name) || !zolp::MapPath(printer.driverFolder + u"\\" + name, host)) return false;
  std::error_code ec;
  return !std::filesystem::is_regular_file(host, ec);
}

bool InstallModelList(const zolp::PrinterRecord& printer, const std::string& descriptionHostFile, bool* installed,
                      std::string* error) {
  *installed = false;
  std::u16string name;
  if (!PackageModelListName(&name)) return true;
  const std::filesystem::path folder = std::filesystem::path(descriptionHostFile).parent_path();
  const std::filesystem::path from = folder / zolp::Utf16ToUtf8(name);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(from, ec)) return true;
  std::string modelList;
  if (!InstallPackageFile(printer, from, &modelList, error)) return false;
  *installed = true;
  // The default settings package it names and the preset and quality files
  // that package lists lie in the driver folder too, as the driver package's
  // installation puts them there. Files the package does not carry are left
  // for the driver to report.
  for (const std::string& package : ListedFileNames(modelList, "DefaultZst", false)) {
    std::string listed;
    if (!std::filesystem::is_regular_file(folder / package, ec)) continue;
    if (!InstallPackageFile(printer, folder / package, &listed, error)) return false;
    for (const char* key : {"Deficonfiles", "Defqualityfiles"}) {
      for (const std::string& file : ListedFileNames(listed, key, true)) {
        std::string bytes;
        if (std::filesystem::is_regular_file(folder / file, ec) &&
            !InstallPackageFile(printer, folder / file, &bytes, error))
          return false;
      }
    }
  }
  return true;
}

bool LoadUsablePrinter(const std::string& printer, zolp::PrinterRecord& record) {
  const std::u16string name = zolp::Utf8ToUtf16(printer);
  if (!zolp::LoadPrinter(name, record)) {
    const std::string why = zolp::PrinterDamage(name);
    if (why.empty()) return Fail("no printer '" + printer + "'"), false;
    return Fail("printer '" + printer + "' is damaged: " + why +
                "; remove it with printer delete or replace it with printer add --replace"),
           false;
  }
  // A printer whose add was cut short has not had its settings installed.
  if (record.installing)
    return Fail("printer '" + printer + "' is not finished: its installation was cut short; finish it with " +
                "printer add or remove it with printer delete"),
           false;
  // A job or a sheet would go on with defaults in place of what was stored,
  // or with the options a damaged description lost.
  if (std::string damage = StoredDamageMessage(record); !damage.empty()) return Fail(damage), false;
  if (std::string damage = DescriptionDamageMessage(record); !damage.empty()) return Fail(damage), false;
  if (std::string damage = UserSettingsDamageMessage(record); !damage.empty()) return Fail(damage), false;
  return true;
}

std::string ShellWord(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string RepairCommand(const zolp::PrinterRecord& printer, const std::string& description) {
  std::string from = description;
  if (from.empty() && !zolp::MapPath(printer.driverFolder + u"\\" + printer.dataFile, from)) from = "FILE";
  return "zolphost printer add " + ShellWord(zolp::Utf16ToUtf8(printer.name)) + " --description " +
         ShellWord(from) + " --driver " + ShellWord(zolp::Utf16ToUtf8(printer.driverName)) + " --replace";
}

std::string StoredDamageMessage(const zolp::PrinterRecord& printer) {
  const std::vector<std::string> damage = zolp::StoredSettingsDamage(printer.name);
  if (damage.empty()) return {};
  std::string message = "printer '" + zolp::Utf16ToUtf8(printer.name) +
                        "' has damaged stored settings (what is damaged is left out, the rest is kept): ";
  for (size_t i = 0; i < damage.size(); ++i) message += (i ? "; " : "") + damage[i];
  // The installed description is whole here, or the other message names it.
  return message + "; repair it with: " + RepairCommand(printer, {}) + " (" + kRepairKeeps + ")";
}

std::string DescriptionDamageMessage(const zolp::PrinterRecord& printer) {
  std::string source;
  const std::string damage = InstalledDescriptionDamage(printer, &source);
  if (damage.empty()) return {};
  return "printer '" + zolp::Utf16ToUtf8(printer.name) + "' cannot be used: " + damage +
         "; repair it with: " + RepairCommand(printer, source) + " (" +
         (source.empty() ? "FILE: the description it was installed from; " : "") +
         "the description is written again; " + kRepairKeeps + ")";
}

bool PreparePrinter(const std::string& printer, zolp::PrinterRecord& record, int* code) {
  *code = 1;
  if (!RequireMachineRoot()) return false;
  if (!LoadUsablePrinter(printer, record)) return false;
  std::string error;
  if (!InstallDriverFiles(record.name, &error)) {
    Fail("cannot install the driver files: " + error);
    return false;
  }
  *code = 0;
  return true;
}

}  // namespace zolphost
