// The check and repair of the settings files the printer's lists name. A
// model's file ("KQ5CP02.zsr", a quality's "KQ5CQ01.zsr") is the user's copy
// of a file in the driver's folder, into which the installation imports the
// set of each printer that lists it: it is made again the same way, beside
// the damaged one and put in its place in one step. A user's own preset file
// has no such source.
#include "listed_files_damage.h"
#include "windows.h"
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include "commands.h"
#include "files/path_map.h"
#include "persistence/ini/ini_access.h"
#include "persistence/ini/ini_gather.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/settings_files/condition_rules.h"
#include "persistence/settings_files/settings_file_transfer.h"
#include "persistence/system/process_locks.h"
#include "persistence/user_lists/listed_files.h"
#include "persistence/user_lists/user_lists.h"
#include "session/contexts.h"
#include "text/utf.h"
#include "user_settings.h"

namespace zolphost {

namespace {

constexpr DWORD kListedTextChars = MAX_PATH + 1;
// Quality lists have no limit of their own; a count past this is no count.
constexpr int kLargestQualityList = 256;

struct ListedFileEntry {
  bool preset;          // an entry of the preset list, else of a quality list
  std::u16string key;   // "PresetList<n>" or "QualityList<n>"
  std::u16string path;  // the file as listed
  std::u16string name;  // the entry's name
};

std::u16string ListedText(const std::u16string& ini, const std::u16string& section, const std::u16string& key) {
  WCHAR text[kListedTextChars] = {};
  ReadIniString(section.c_str(), key.c_str(), u"", text, kListedTextChars, ini.c_str());
  return text;
}

// The entries of the printer's lists that name a file, presets first, each
// list within its count as the driver reads it.
std::vector<ListedFileEntry> ListedFileEntries(const zolp::PrinterRecord& printer, std::u16string* iniOut = nullptr) {
  std::vector<ListedFileEntry> entries;
  std::u16string ini;
  bool perUser = false;
  if (printer.installing || !UserSettingsIniPath(printer, &ini, &perUser)) return entries;
  if (iniOut) *iniOut = ini;
  const struct {
    bool preset;
    const char16_t* countKey;
    int largest;
  } kLists[] = {{true, u"Count", kMaxPresets}, {false, u"QualityCount", kLargestQualityList}};
  for (const auto& list : kLists) {
    const int count = std::min(int(ReadIniInt(printer.name.c_str(), list.countKey, 0, ini.c_str())), list.largest);
    for (int i = 0; i < count; ++i) {
      WCHAR key[kListKeyChars];
      const std::u16string listKey = list.preset ? FormatPresetKey(key, i, 0) : FormatQualityKey(key, i);
      std::u16string path = ListedText(ini, printer.name, listKey);
      if (!path.empty())
        entries.push_back({list.preset, listKey, std::move(path), ListedText(ini, printer.name, listKey + u"Name")});
    }
  }
  return entries;
}

// True when the file is there and holds no section at all. A missing file is
// not this check's: the driver makes a preset's file at its first save.
bool HoldsNoSection(const std::u16string& file) {
  std::string host;
  std::error_code ec;
  if (!zolp::MapPath(file, host) || !std::filesystem::exists(host, ec)) return false;
  WCHAR names[4] = {};
  return GetPrivateProfileSectionNamesW(names, 4, file.c_str()) == 0;
}

std::string EntryText(const ListedFileEntry& e) {
  return std::string(e.preset ? "preset '" : "quality list '") + zolp::Utf16ToUtf8(e.name) + "'";
}

// The driver's file a model's settings file is the user's copy of: its name
// with the extension of its kind, in the driver's folder; empty when there
// is none that holds a set (a user's own file).
std::u16string ModelSourceFile(const zolp::PrinterRecord& printer, const ListedFileEntry& e) {
  std::u16string name = e.path.substr(e.path.find_last_of(u'\\') + 1);
  name = name.substr(0, name.rfind(u'.')) + u"." + (e.preset ? kSettingFileExtension : kQualityFileExtension);
  const std::u16string source = printer.driverFolder + u"\\" + name;
  std::string host;
  std::error_code ec;
  if (!zolp::MapPath(source, host) || !std::filesystem::is_regular_file(host, ec) || HoldsNoSection(source)) return {};
  return source;
}

// The printers whose lists name the file, by the rule every list reader of
// the driver's keeps.
std::vector<zolp::PrinterRecord> PrintersListing(const std::u16string& file) {
  std::vector<zolp::PrinterRecord> listing;
  for (const zolp::PrinterRecord& p : zolp::ListPrinters()) {
    std::u16string ini;
    bool perUser = false;
    if (!p.installing && UserSettingsIniPath(p, &ini, &perUser) &&
        IsSettingsFileListed(ini.c_str(), p.name.c_str(), file.c_str()))
      listing.push_back(p);
  }
  return listing;
}

// Imports the driver's file into `made` for the printer, as its installation
// does, through a settings context of the printer.
bool ImportForPrinter(const zolp::PrinterRecord& printer, const std::u16string& made, const std::u16string& source,
                      bool preset) {
  HANDLE handle = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(printer.name.c_str()), &handle, nullptr)) return false;
  SettingsContext* ctx = OpenSettingsContext(handle, handle, nullptr, kKindGraphicsAsPassed);
  if (ctx && ctx->record)
    ImportUserSettingFile(made.c_str(), source.c_str(), preset ? kTransferSettings : kTransferQuality, ctx);
  const bool opened = ctx && ctx->record;
  if (ctx) DestroySettingsContext(ctx, kDestroyNow);
  ClosePrinter(handle);
  return opened && SectionKeys(made, printer.name).count(zolp::FoldName(u"ZstMachine"));
}

// A model's file made again beside the damaged one as the installation
// makes it, the set of each printer whose list names it imported from the
// driver's file, then put in its place in one step: a repair cut short
// leaves the damaged file, and its leftover goes with the next.
bool WriteModelFileAgain(const ListedFileEntry& e, const std::u16string& source, std::string* error) {
  const std::u16string made = e.path + u".repair";
  const std::string file = zolp::Utf16ToUtf8(e.path);
  DeleteFileW(made.c_str());
  std::string names;
  for (const zolp::PrinterRecord& p : PrintersListing(e.path)) {
    if (!ImportForPrinter(p, made, source, e.preset)) {
      DeleteFileW(made.c_str());
      return *error = "the set of printer '" + zolp::Utf16ToUtf8(p.name) + "' cannot be written into " +
                      zolp::Utf16ToUtf8(made),
             false;
    }
    names += (names.empty() ? "" : ", ") + zolp::Utf16ToUtf8(p.name);
  }
  if (!MoveFileExW(made.c_str(), e.path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileW(made.c_str());
    return *error = "the new file cannot take the place of " + file, false;
  }
  std::printf(
      "  written:     %s (%s): its file was empty or could not be read; written again from the driver's %s "
      "with the sets of the printers whose lists name it (%s)\n",
      Printable(EntryText(e)).c_str(), Printable(file).c_str(), Printable(zolp::Utf16ToUtf8(source)).c_str(),
      Printable(names).c_str());
  return true;
}

}  // namespace

std::vector<std::string> ListedFilesDamage(const zolp::PrinterRecord& printer) {
  std::vector<std::string> damage;
  for (const ListedFileEntry& e : ListedFileEntries(printer))
    if (HoldsNoSection(e.path))
      damage.push_back("the settings file " + zolp::Utf16ToUtf8(e.path) + " of its " + EntryText(e) +
                       " is empty or cannot be read");
  return damage;
}

bool MendListedFiles(const zolp::PrinterRecord& printer, std::string* error) {
  // The entries read and written in one hold: a sheet's save or delete
  // meanwhile waits, and the entry emptied is the one read.
  SettingsMutexHold hold;
  std::u16string ini;
  std::set<std::u16string> mended;
  for (const ListedFileEntry& e : ListedFileEntries(printer, &ini)) {
    if (mended.count(zolp::FoldName(e.path)) || !HoldsNoSection(e.path)) continue;
    if (const std::u16string source = ModelSourceFile(printer, e); !source.empty()) {
      if (!WriteModelFileAgain(e, source, error)) return false;
      mended.insert(zolp::FoldName(e.path));
      continue;
    }
    const std::string file = Printable(zolp::Utf16ToUtf8(e.path));
    if (!e.preset) {
      std::printf(
          "  not mended:  %s (%s): its file is empty or cannot be read, and the driver's folder holds no "
          "file of its name to write it again from\n",
          Printable(EntryText(e)).c_str(), file.c_str());
      continue;
    }
    // What the sheet does with a preset whose file it cannot use: the entry
    // keeps its name and comment and names no file.
    IniWriteGather gather;
    WriteIniString(printer.name.c_str(), e.key.c_str(), u"", ini.c_str());
    if (!gather.CommitOwn())
      return *error = "its user settings " + zolp::Utf16ToUtf8(ini) + " cannot be written", false;
    std::printf(
        "  reset:       %s (%s): its file is empty or cannot be read, and nothing holds its settings to "
        "restore it from: the preset stays listed without a file, as the sheet leaves a preset it cannot "
        "use (Preset Maintenance can delete it)\n",
        Printable(EntryText(e)).c_str(), file.c_str());
  }
  return true;
}

}  // namespace zolphost
