// The user's preset files read back into the printer's preset list. A file is
// taken when its set for the printer is whole, as a preset's restore needs
// it: the header of this model and every setting a preset holds (a file cut
// short lacks the last of them), with the preset's name.
#include "user_presets_again.h"
#include "windows.h"
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <vector>
#include "files/path_map.h"
#include "persistence/ini/ini_access.h"
#include "persistence/ini/ini_gather.h"
#include "persistence/system/process_locks.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/catalogue/catalogue.h"
#include "settings/fields/field_type.h"
#include "spooler/printer_store.h"
#include "text/utf.h"
#include "user_settings.h"

namespace zolphost {

namespace {

constexpr DWORD kPresetTextChars = MAX_PATH + 1;

// The files a preset is saved in: "user" and four digits, ".zst" (any case).
bool IsUserPresetFileName(const std::string& name) {
  if (name.size() != 12) return false;
  std::string folded = name;
  for (char& c : folded) c = char(std::tolower((unsigned char)c));
  return folded.compare(0, 4, "user") == 0 && folded.compare(8, 4, ".zst") == 0 &&
         std::all_of(folded.begin() + 4, folded.begin() + 8, [](char c) { return c >= '0' && c <= '9'; });
}

// The user's preset files of the folder, in the order of their names (the
// order a save takes them in).
std::vector<std::u16string> UserPresetFiles(const std::u16string& folder) {
  std::vector<std::u16string> files;
  std::string host;
  if (!zolp::MapPath(folder, host)) return files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(host, ec)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file(ec) && IsUserPresetFileName(name)) files.push_back(folder + u"\\" + zolp::Utf8ToUtf16(name));
  }
  std::sort(files.begin(), files.end(), [](const std::u16string& a, const std::u16string& b) {
    return zolp::FoldName(a) < zolp::FoldName(b);
  });
  return files;
}

// Why the file holds no whole preset of the printer; empty when it does.
std::string PresetFileFault(const std::u16string& file, const std::u16string& section) {
  const std::set<std::u16string> keys = SectionKeys(file, section);
  if (keys.empty()) return "it holds no preset of the printer";
  const ModelInfo* model = GetSettingsCatalogue()->modelInfo;
  for (const char16_t* key : {u"ZstVersion", u"ZstMachine", u"ZstLanguage"})
    if (!keys.count(zolp::FoldName(key))) return "its preset is damaged (its header is incomplete)";
  if (ReadIniInt(section.c_str(), u"ZstMachine", 0, file.c_str()) != UINT(model->modelCode))
    return "its preset is of another printer model";
  const CatalogueTable* table = GetSettingsCatalogue()->fields;
  const auto* rows = static_cast<const FieldDescriptor*>(table->rows);
  for (uint64_t i = 0; i < table->count; ++i)
    if ((rows[i].membership & (G_PRESET * 3)) && rows[i].name && !keys.count(zolp::FoldName(rows[i].name)))
      return "its preset is cut short (it lacks " + zolp::Utf16ToUtf8(rows[i].name) + ")";
  return {};
}

std::u16string IniText(const std::u16string& file, const std::u16string& section, const char16_t* key) {
  WCHAR text[kPresetTextChars] = {};
  ReadIniString(section.c_str(), key, u"", text, kPresetTextChars, file.c_str());
  return text;
}

}  // namespace

PresetsListedAgain ListUserPresetsAgain(const std::u16string& printer, const std::u16string& ini) {
  PresetsListedAgain result;
  const size_t slash = ini.find_last_of(u'\\');
  if (slash == std::u16string::npos) return result;
  // The count read and raised in one hold, the entries in one rewrite, as
  // the driver's list writers do.
  SettingsMutexHold hold;
  IniWriteGather gather;
  int count = std::max(0, int(ReadIniInt(printer.c_str(), u"Count", 0, ini.c_str())));
  std::set<std::u16string> listed;
  for (int i = 0; i < count && i < kMaxPresets; ++i) {
    WCHAR key[kListKeyChars];
    listed.insert(zolp::FoldName(IniText(ini, printer, FormatPresetKey(key, i, 0))));
  }
  for (const std::u16string& file : UserPresetFiles(ini.substr(0, slash))) {
    if (listed.count(zolp::FoldName(file))) continue;
    if (const std::string why = PresetFileFault(file, printer); !why.empty()) {
      // A file that holds only other printers' presets is theirs.
      if (why.rfind("it holds no", 0) != 0) result.notListed.emplace_back(file, why);
      continue;
    }
    const std::u16string name = IniText(file, printer, u"wdmPresetName");
    if (count >= kMaxPresets) {
      result.notListed.emplace_back(file, "preset '" + zolp::Utf16ToUtf8(name) + "': the list holds " +
                                              std::to_string(kMaxPresets) + " presets already");
      continue;
    }
    const std::u16string values[] = {file, name, IniText(file, printer, u"wdmPresetComment")};
    for (int kind = 0; kind < 3; ++kind) {
      WCHAR key[kListKeyChars];
      WriteIniString(printer.c_str(), FormatPresetKey(key, count, kind), values[kind].c_str(), ini.c_str());
    }
    ++count;
    result.listed.push_back("'" + zolp::Utf16ToUtf8(name) + "' from " + zolp::Utf16ToUtf8(file));
  }
  const std::u16string total = zolp::Utf8ToUtf16(std::to_string(count));
  WriteIniString(printer.c_str(), u"Count", total.c_str(), ini.c_str());
  result.written = gather.CommitOwn() != 0;
  return result;
}

std::vector<std::pair<std::u16string, std::u16string>> ListedSettingsFiles(const std::u16string& ini,
                                                                           const std::u16string& printer) {
  // No list holds more entries than this; a count past it is no count.
  constexpr int kLargestList = 256;
  std::vector<std::pair<std::u16string, std::u16string>> files;
  for (const bool presets : {true, false}) {
    const int count = int(ReadIniInt(printer.c_str(), presets ? u"Count" : u"QualityCount", 0, ini.c_str()));
    for (int i = 0; i < count && i < kLargestList; ++i) {
      WCHAR key[kListKeyChars];
      presets ? FormatPresetKey(key, i, 0) : FormatQualityKey(key, i);
      const std::u16string path = IniText(ini, printer, key);
      if (!path.empty()) files.emplace_back(zolp::FoldName(path), IniText(ini, printer, (std::u16string(key) + u"Name").c_str()));
    }
  }
  return files;
}

}  // namespace zolphost
