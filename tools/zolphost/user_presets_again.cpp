// The printer's section made again. A preset file is listed when its set
// for the printer is whole, as a preset's restore needs it: the header of
// this model and every setting a preset holds (a file cut short lacks the
// last of them), with the preset's name.
#include "user_presets_again.h"
#include "windows.h"
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>
#include "files/path_map.h"
#include "listed_files_damage.h"
#include "persistence/ini/ini_access.h"
#include "persistence/ini/ini_gather.h"
#include "persistence/locations/fixed_sections.h"
#include "persistence/system/process_locks.h"
#include "persistence/user_lists/listed_files.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/catalogue/catalogue.h"
#include "settings/fields/field_type.h"
#include "spooler/printer_store.h"
#include "text/utf.h"
#include "user_settings.h"

namespace zolphost {

namespace {

// A preset's name or comment as a save writes it into its file: a comment
// may be longer than a path.
constexpr DWORD kPresetTextChars = kIniValueChars;
// No list holds more entries than this; a count past it is no count.
constexpr int kLargestList = 256;

using Keys = std::vector<std::pair<std::u16string, std::u16string>>;

// What of the folder a walk takes besides regular files.
enum class FolderWalk {
  kFilesOnly,
  // A folder or other entry under a file's name too: what stands in a
  // file's place is no file that is gone, and its reading says so.
  kAnyEntry,
};

// The files of the folder whose names pass `take`, in the order of their
// names (the order a save takes them in).
std::vector<std::u16string> FolderFiles(const std::u16string& folder, bool (*take)(const std::string&),
                                        FolderWalk walk = FolderWalk::kFilesOnly) {
  std::vector<std::u16string> files;
  std::string host;
  if (!zolp::MapPath(folder, host)) return files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(host, ec)) {
    const std::string name = entry.path().filename().string();
    if ((walk == FolderWalk::kAnyEntry || entry.is_regular_file(ec)) && take(name))
      files.push_back(folder + u"\\" + zolp::Utf8ToUtf16(name));
  }
  std::sort(files.begin(), files.end(), [](const std::u16string& a, const std::u16string& b) {
    return zolp::FoldName(a) < zolp::FoldName(b);
  });
  return files;
}

std::u16string FolderOf(const std::u16string& file) {
  const size_t slash = file.find_last_of(u'\\');
  return slash == std::u16string::npos ? std::u16string() : file.substr(0, slash);
}

// How a set of a settings file stands by its keys (`keys`, folded): whole,
// of another printer model, or damaged: its header incomplete, or cut short
// (a setting a preset holds is missing, *lacking the first).
enum class PresetSetKeys { kWhole, kOtherModel, kHeaderIncomplete, kCutShort };

PresetSetKeys JudgePresetSetKeys(const std::u16string& file, const std::u16string& section,
                                 const std::set<std::u16string>& keys, std::u16string* lacking) {
  const ModelInfo* model = GetSettingsCatalogue()->modelInfo;
  for (const char16_t* key : {u"ZstVersion", u"ZstMachine", u"ZstLanguage"})
    if (!keys.count(zolp::FoldName(key))) return PresetSetKeys::kHeaderIncomplete;
  if (ReadIniInt(section.c_str(), u"ZstMachine", 0, file.c_str()) != UINT(model->modelCode))
    return PresetSetKeys::kOtherModel;
  const CatalogueTable* table = GetSettingsCatalogue()->fields;
  const auto* rows = static_cast<const FieldDescriptor*>(table->rows);
  for (uint64_t i = 0; i < table->count; ++i)
    if ((rows[i].membership & (G_PRESET * 3)) && rows[i].name && !keys.count(zolp::FoldName(rows[i].name)))
      return *lacking = rows[i].name, PresetSetKeys::kCutShort;
  return PresetSetKeys::kWhole;
}

// Why the file holds no whole preset of the printer; empty when it does.
// A file with no section at all is empty: whose preset it held cannot be
// told, so it is named rather than left to other printers.
std::string PresetFileFault(const std::u16string& file, const std::u16string& section) {
  const std::set<std::u16string> keys = SectionKeys(file, section);
  if (keys.empty()) {
    WCHAR names[4] = {};
    return GetPrivateProfileSectionNamesW(names, 4, file.c_str()) == 0
               ? "the file is empty: whose preset it held cannot be told"
               : "it holds no preset of the printer";
  }
  std::u16string lacking;
  switch (JudgePresetSetKeys(file, section, keys, &lacking)) {
    case PresetSetKeys::kWhole: return {};
    case PresetSetKeys::kOtherModel: return "its preset is of another printer model";
    case PresetSetKeys::kHeaderIncomplete: return "its preset is damaged (its header is incomplete)";
    case PresetSetKeys::kCutShort: return "its preset is cut short (it lacks " + zolp::Utf16ToUtf8(lacking) + ")";
  }
  return {};
}

// Whether the file is damaged so that whose sets it held cannot be told:
// no section at all (emptied, NUL bytes, no INI text left); cut short, its
// last line without its end (every writer ends a line it writes), or a set
// damaged or cut short, as a cut leaves the last before it (the sets after
// it gone). The in-use mark alone is no damage: the sheet's delete leaves a
// file so. A file that cannot be read is judged where it is listed.
bool SetsCannotBeTold(const std::u16string& file) {
  bool present = false;
  std::string bytes;
  if (!ReadListedFile(file, &present, &bytes).cause.empty() || !present) return false;
  if (bytes.empty() || bytes.back() != '\n') return true;
  std::vector<WCHAR> names(kIniSectionTextSize);
  const DWORD length = GetPrivateProfileSectionNamesW(names.data(), DWORD(names.size()), file.c_str());
  if (length == 0) return true;
  for (const WCHAR* name = names.data(); *name; name += std::char_traits<char16_t>::length(name) + 1) {
    if (zolp::FoldName(name) == zolp::FoldName(kFileUseMarkSection)) continue;
    const std::set<std::u16string> keys = SectionKeys(file, name);
    if (keys.empty()) return true;
    std::u16string lacking;
    const PresetSetKeys judged = JudgePresetSetKeys(file, name, keys, &lacking);
    if (judged == PresetSetKeys::kHeaderIncomplete || judged == PresetSetKeys::kCutShort) return true;
  }
  return false;
}

std::u16string IniText(const std::u16string& file, const std::u16string& section, const char16_t* key) {
  WCHAR text[kPresetTextChars] = {};
  ReadIniString(section.c_str(), key, u"", text, kPresetTextChars, file.c_str());
  return text;
}

// The section of the INI file as its lines give it, in their order.
Keys FileSection(const std::u16string& ini, const std::u16string& section) {
  Keys keys;
  for (const std::u16string& line : SectionLines(ini, section)) {
    const size_t equals = line.find(u'=');
    if (equals != std::u16string::npos && equals > 0) keys.emplace_back(line.substr(0, equals), line.substr(equals + 1));
  }
  return keys;
}

// The keys of a section by folded name, the first of each name (as a read
// of one key finds it).
std::map<std::u16string, std::u16string> ByName(const Keys& keys) {
  std::map<std::u16string, std::u16string> byName;
  for (const auto& [key, value] : keys) byName.emplace(zolp::FoldName(key), value);
  return byName;
}

// "Count" (index -1) or a preset entry's key: "PresetList<n>" (kind 0), with
// "Name" (1) or "Comment" (2). False for any other key.
bool IsPresetListKey(const std::u16string& key, int* index, int* kind) {
  const std::u16string folded = zolp::FoldName(key);
  if (folded == zolp::FoldName(u"Count")) return *index = -1, *kind = 0, true;
  const std::u16string prefix = zolp::FoldName(u"PresetList");
  if (folded.compare(0, prefix.size(), prefix) != 0) return false;
  size_t at = prefix.size();
  int n = 0;
  const size_t digits = at;
  while (at < folded.size() && folded[at] >= u'0' && folded[at] <= u'9' && at - digits < 4) n = n * 10 + (folded[at++] - u'0');
  if (at == digits) return false;
  const std::u16string rest = folded.substr(at);
  if (rest.empty()) *kind = 0;
  else if (rest == zolp::FoldName(u"Name")) *kind = 1;
  else if (rest == zolp::FoldName(u"Comment")) *kind = 2;
  else return false;
  *index = n;
  return true;
}

struct Entry {
  std::u16string path, name, comment;
};

// The number a value starts with, as the driver reads a count; -1 for none.
int LeadingNumber(const std::u16string& value) {
  int n = 0;
  size_t at = 0;
  while (at < value.size() && value[at] == u' ') ++at;
  const size_t first = at;
  while (at < value.size() && value[at] >= u'0' && value[at] <= u'9' && n < 100000) n = n * 10 + (value[at++] - u'0');
  return at == first ? -1 : n;
}

// What of an entry the damaged section lost, from where it still is: the
// file itself, where a save of the user's put its name and comment, then the
// installation's entry of the same file, then the file's name.
void FillLostTexts(Entry& e, const std::vector<Entry>& installed, const std::u16string& section, bool hasName,
                   bool hasComment) {
  const auto same = std::find_if(installed.begin(), installed.end(),
                                 [&](const Entry& i) { return zolp::FoldName(i.path) == zolp::FoldName(e.path); });
  if (!hasName) {
    e.name = IniText(e.path, section, u"wdmPresetName");
    if (e.name.empty() && same != installed.end()) e.name = same->name;
    if (e.name.empty()) {
      e.name = e.path.substr(e.path.find_last_of(u'\\') + 1);
      e.name = e.name.substr(0, e.name.rfind(u'.'));
    }
  }
  if (!hasComment) {
    e.comment = IniText(e.path, section, u"wdmPresetComment");
    if (e.comment.empty() && same != installed.end()) e.comment = same->comment;
  }
}

// A model's file's name, folded, by which the machine's copy and a user's
// copy of one preset are the same; empty for a user's own preset file.
std::u16string ModelFileName(const std::u16string& path) {
  const std::u16string name = path.substr(path.find_last_of(u'\\') + 1);
  return name.empty() || IsUserPresetFileName(zolp::Utf16ToUtf8(name)) ? std::u16string() : zolp::FoldName(name);
}

std::string Described(const Entry& e) { return "'" + zolp::Utf16ToUtf8(e.name) + "' from " + zolp::Utf16ToUtf8(e.path); }

}  // namespace

bool IsUserPresetFileName(const std::string& name) {
  if (name.size() != 12) return false;
  std::string folded = name;
  for (char& c : folded) c = char(std::tolower((unsigned char)c));
  return folded.compare(0, 4, "user") == 0 && folded.compare(8, 4, ".zst") == 0 &&
         std::all_of(folded.begin() + 4, folded.begin() + 8, [](char c) { return c >= '0' && c <= '9'; });
}

PresetsListedAgain RebuildPrinterSection(const std::u16string& printer, const std::u16string& ini,
                                         const std::string& damaged, const std::vector<std::u16string>& heldPresets,
                                         bool listAgain, const std::function<bool(const std::u16string& lines)>& beforeWrite) {
  PresetsListedAgain result;
  const std::u16string folder = FolderOf(ini);
  const std::vector<IniTextSection> sections = ParseIniText(damaged);
  const IniTextSection* own = FindPrinterSection(sections, printer);
  // What the damaged section still held.
  const Keys left = own ? own->keys : Keys();
  result.sectionRead = own && !left.empty();
  const std::map<std::u16string, std::u16string> leftByName = ByName(left);
  const std::set<std::u16string> held(heldPresets.begin(), heldPresets.end());

  // Read and written in one hold, the section in one rewrite, as the
  // driver's list writers do.
  SettingsMutexHold hold;
  IniWriteGather gather;
  const Keys installedKeys = FileSection(ini, printer);

  // The installation's list, as it wrote it.
  std::vector<Entry> installed;
  {
    int count = -1;
    for (const auto& [key, value] : installedKeys) {
      int index = 0, kind = 0;
      if (IsPresetListKey(key, &index, &kind) && index < 0 && count < 0) count = LeadingNumber(value);
    }
    const std::map<std::u16string, std::u16string> byName = ByName(installedKeys);
    for (int i = 0; i < std::min(count, kLargestList); ++i) {
      WCHAR key[kListKeyChars];
      Entry e;
      std::u16string* parts[] = {&e.path, &e.name, &e.comment};
      for (int kind = 0; kind < 3; ++kind)
        if (auto it = byName.find(zolp::FoldName(FormatPresetKey(key, i, kind))); it != byName.end()) *parts[kind] = it->second;
      if (!e.path.empty()) installed.push_back(std::move(e));
    }
  }

  // The damaged section's list: whole (its count and every entry within it
  // there), it stays as it is; else the entries that survived, in order.
  std::vector<Entry> list;
  std::set<std::u16string> listedFiles;
  // The model's files the kept entries name, by their names: a list may
  // name a model's preset by the machine's copy of its file or by the
  // user's, and each is listed once.
  std::set<std::u16string> listedModelFiles;
  {
    int count = -1;
    std::map<int, std::map<int, std::u16string>> entries;
    for (const auto& [key, value] : left) {
      int index = 0, kind = 0;
      if (!IsPresetListKey(key, &index, &kind)) continue;
      if (index < 0) {
        if (count < 0) count = LeadingNumber(value);
      } else {
        entries[index].emplace(kind, value);
      }
    }
    result.listWhole = count >= 0 && count <= kMaxPresets;
    for (int i = 0; result.listWhole && i < count; ++i)
      result.listWhole = entries.count(i) && entries[i].count(0) && entries[i].count(1);
    const int last = count >= 0 ? std::min(count, kMaxPresets) : kMaxPresets;
    for (int i = 0; i < last; ++i) {
      auto it = entries.find(i);
      if (it == entries.end() || !it->second.count(0)) continue;
      auto& kinds = it->second;
      Entry e{kinds[0], kinds.count(1) ? kinds[1] : u"", kinds.count(2) ? kinds[2] : u""};
      // An entry emptied inside the count, as a delete leaves one, stays in
      // a whole list; a rebuilt one leaves it out.
      if (e.path.empty() && !result.listWhole) continue;
      if (!e.path.empty()) FillLostTexts(e, installed, printer, kinds.count(1), kinds.count(2));
      listedFiles.insert(zolp::FoldName(e.path));
      if (std::u16string model = ModelFileName(e.path); !model.empty()) listedModelFiles.insert(std::move(model));
      list.push_back(std::move(e));
    }
    result.kept = list.size();
  }

  if (!result.listWhole || listAgain) {
    // What the installation lists and the damage took; a preset the user
    // deleted before (its file of the INI's folder held no preset of the
    // printer, and was not lost or damaged) is not listed again, and the set
    // the installation wrote for it goes again below. A file that cannot be
    // read may hold the preset: it stays listed, the file as it is. A file
    // of the user's, which no installation lists (a save of another sheet
    // meanwhile does), is listed with the others.
    std::vector<Entry> offered, own;
    for (const Entry& e : installed) {
      // A list that reads whole left out only what the user deleted.
      if (result.listWhole) break;
      if (listedFiles.count(zolp::FoldName(e.path)) || listedModelFiles.count(ModelFileName(e.path)) ||
          IsUserPresetFileName(zolp::Utf16ToUtf8(e.path.substr(e.path.find_last_of(u'\\') + 1))))
        continue;
      bool present = false;
      if (zolp::FoldName(FolderOf(e.path)) == zolp::FoldName(folder) && !held.count(zolp::FoldName(e.path)) &&
          ReadListedFile(e.path, &present).cause.empty()) {
        result.notListed.emplace_back(e.path, "preset '" + zolp::Utf16ToUtf8(e.name) +
                                                  "' of the model: its file held no preset of the printer, as after "
                                                  "the user deleted it");
        result.deleted.push_back(e.path);
        continue;
      }
      Entry shown = e;
      FillLostTexts(shown, {e}, printer, false, false);
      listedFiles.insert(zolp::FoldName(e.path));
      offered.push_back(std::move(shown));
    }
    // The user's presets that no entry lists.
    for (const std::u16string& file : FolderFiles(folder, IsUserPresetFileName, FolderWalk::kAnyEntry)) {
      if (listedFiles.count(zolp::FoldName(file))) continue;
      // Not read is not empty: the file may hold the printer's preset.
      bool present = false;
      if (const ReadFault fault = ReadEntryFile(file, ini, &present); !fault.cause.empty()) {
        result.unreadable.emplace_back(file, fault.cause + "; " + fault.remedy);
        continue;
      }
      // Gone since the walk, or a link to nothing: no file of a preset.
      if (!present) continue;
      if (const std::string why = PresetFileFault(file, printer); !why.empty()) {
        // A file that holds only other printers' presets is theirs.
        if (why.rfind("it holds no", 0) != 0) result.notListed.emplace_back(file, why);
        continue;
      }
      listedFiles.insert(zolp::FoldName(file));
      own.push_back({file, IniText(file, printer, u"wdmPresetName"), IniText(file, printer, u"wdmPresetComment")});
    }
    // A list without its first preset, the driver's own, begins with it.
    if (list.empty() && !offered.empty()) {
      result.installed.push_back(Described(offered.front()));
      list.push_back(offered.front());
      offered.erase(offered.begin());
    }
    // Within the sixteen the user's own come before what the installation
    // offers besides: each was listed before the damage. They stand after
    // the installation's, as a list the installation began and the user
    // added to has them.
    const size_t room = kMaxPresets > int(list.size()) ? size_t(kMaxPresets) - list.size() : 0;
    const size_t ownTaken = std::min(own.size(), room), offeredTaken = std::min(offered.size(), room - ownTaken);
    const std::string full = ": the list holds " + std::to_string(kMaxPresets) + " presets already";
    for (size_t i = 0; i < offered.size(); ++i) {
      if (i >= offeredTaken) {
        result.notListed.emplace_back(offered[i].path,
                                      "preset '" + zolp::Utf16ToUtf8(offered[i].name) + "' of the model" + full);
        continue;
      }
      result.installed.push_back(Described(offered[i]));
      list.push_back(offered[i]);
    }
    for (size_t i = 0; i < own.size(); ++i) {
      if (i >= ownTaken) {
        result.notListed.emplace_back(own[i].path, "preset '" + zolp::Utf16ToUtf8(own[i].name) + "'" + full);
        continue;
      }
      result.listed.push_back(Described(own[i]));
      list.push_back(own[i]);
    }
  }

  // The section: the installation's lines with the values the damaged one
  // still held, the list where the installation's stood, then what only the
  // damaged one held.
  std::u16string lines;
  auto line = [&](const std::u16string& key, const std::u16string& value) {
    lines += key + u"=" + value;
    lines += u'\0';
  };
  bool listWritten = false;
  auto writeList = [&] {
    if (listWritten) return;
    listWritten = true;
    line(u"Count", zolp::Utf8ToUtf16(std::to_string(list.size())));
    for (size_t i = 0; i < list.size(); ++i) {
      WCHAR key[kListKeyChars];
      const std::u16string* parts[] = {&list[i].path, &list[i].name, &list[i].comment};
      for (int kind = 0; kind < 3; ++kind) line(FormatPresetKey(key, int(i), kind), *parts[kind]);
    }
  };
  std::set<std::u16string> written;
  for (const auto& [key, value] : installedKeys) {
    int index = 0, kind = 0;
    if (IsPresetListKey(key, &index, &kind)) {
      writeList();
      continue;
    }
    if (!written.insert(zolp::FoldName(key)).second) continue;
    const auto kept = leftByName.find(zolp::FoldName(key));
    line(key, kept != leftByName.end() ? kept->second : value);
  }
  writeList();
  for (const auto& [key, value] : left) {
    int index = 0, kind = 0;
    if (!IsPresetListKey(key, &index, &kind) && written.insert(zolp::FoldName(key)).second) line(key, value);
  }
  if (beforeWrite && !beforeWrite(lines)) return result.written = false, result;
  lines += u'\0';
  WriteIniSectionEntries(printer.c_str(), lines.c_str(), ini.c_str());
  result.written = gather.CommitOwn() != 0;
  // What the installation wrote for a preset the user had deleted goes
  // again, once the list no longer names it: the printer's set in its file
  // (which held none before), and the file when no list of any printer names
  // it and nothing else is left in it. So no later repair finds the preset
  // in its file.
  for (const std::u16string& file : result.deleted) {
    if (!result.written || !SectionKeys(file, printer).count(zolp::FoldName(u"ZstMachine"))) continue;
    TakePrinterSetFromFile(ini.c_str(), printer.c_str(), file.c_str());
  }
  return result;
}

bool FileSetsCannotBeTold(const std::u16string& file) { return SetsCannotBeTold(file); }

std::vector<std::u16string> UserPresetFiles(const std::u16string& ini) {
  return FolderFiles(FolderOf(ini), IsUserPresetFileName);
}

std::vector<std::u16string> FilesHoldingPresets(const std::u16string& printer, const std::u16string& ini) {
  std::vector<std::u16string> files;
  for (const std::u16string& file : FolderFiles(FolderOf(ini), [](const std::string&) { return true; }))
    if (SectionKeys(file, printer).count(zolp::FoldName(u"ZstMachine"))) files.push_back(zolp::FoldName(file));
  return files;
}

std::vector<std::u16string> PresetFilesNotDeleted(const std::u16string& printer, const std::u16string& ini) {
  const std::u16string folder = FolderOf(ini);
  std::set<std::u16string> files;
  for (const std::u16string& file : FolderFiles(folder, [](const std::string&) { return true; }))
    if (SectionKeys(file, printer).count(zolp::FoldName(u"ZstMachine")) || SetsCannotBeTold(file))
      files.insert(zolp::FoldName(file));
  // A file gone, or left with the mark alone, that another printer's list
  // still names: the sheet's delete leaves a file so only when no list names
  // it, so it was lost, not deleted.
  std::vector<WCHAR> names(kIniSectionTextSize);
  const DWORD length = GetPrivateProfileSectionNamesW(names.data(), DWORD(names.size()), ini.c_str());
  for (const WCHAR* name = names.data(); length && *name; name += std::char_traits<char16_t>::length(name) + 1) {
    if (zolp::FoldName(name) == zolp::FoldName(printer)) continue;
    for (const std::u16string& listed : ListedSettingsFilePaths(ini.c_str(), name)) {
      if (zolp::FoldName(FolderOf(listed)) != zolp::FoldName(folder)) continue;
      bool present = false;
      if (!ReadListedFile(listed, &present).cause.empty()) continue;
      if (!present || HoldsNothingButUseMark(listed.c_str())) files.insert(zolp::FoldName(listed));
    }
  }
  return {files.begin(), files.end()};
}

namespace {

std::vector<std::pair<std::u16string, std::u16string>> ListedFiles(const Keys& keys) {
  const std::map<std::u16string, std::u16string> byName = ByName(keys);
  auto value = [&](const std::u16string& key) {
    auto it = byName.find(zolp::FoldName(key));
    return it == byName.end() ? std::u16string() : it->second;
  };
  std::vector<std::pair<std::u16string, std::u16string>> files;
  for (const bool presets : {true, false}) {
    const int count = LeadingNumber(value(presets ? u"Count" : u"QualityCount"));
    for (int i = 0; i < count && i < kLargestList; ++i) {
      WCHAR key[kListKeyChars];
      presets ? FormatPresetKey(key, i, 0) : FormatQualityKey(key, i);
      const std::u16string path = value(key);
      if (!path.empty()) files.emplace_back(zolp::FoldName(path), value(std::u16string(key) + u"Name"));
    }
  }
  return files;
}

}  // namespace

std::vector<std::pair<std::u16string, std::u16string>> ListedSettingsFiles(const std::u16string& ini,
                                                                           const std::u16string& printer) {
  return ListedFiles(FileSection(ini, printer));
}

std::vector<std::pair<std::u16string, std::u16string>> ListedSettingsFilesOfText(const std::string& text,
                                                                                 const std::u16string& printer) {
  const std::vector<IniTextSection> sections = ParseIniText(text);
  const IniTextSection* own = FindPrinterSection(sections, printer);
  return own ? ListedFiles(own->keys) : std::vector<std::pair<std::u16string, std::u16string>>();
}

QualityListNames QualityListNamesOfText(const std::string& text, const std::u16string& printer) {
  QualityListNames names;
  const std::vector<IniTextSection> sections = ParseIniText(text);
  const IniTextSection* own = FindPrinterSection(sections, printer);
  if (!own) return names;
  const std::map<std::u16string, std::u16string> byName = ByName(own->keys);
  const auto count = byName.find(zolp::FoldName(u"QualityCount"));
  for (int i = 0; count != byName.end() && i < LeadingNumber(count->second) && i < kLargestList; ++i) {
    WCHAR key[kListKeyChars];
    FormatQualityKey(key, i);
    if (auto name = byName.find(zolp::FoldName(std::u16string(key) + u"Name")); name != byName.end())
      names.emplace(uint32_t(i), name->second);
  }
  return names;
}

std::vector<std::string> QualityNamesNotKept(const QualityListNames& now, const EarlierQualityNames& earlier) {
  std::vector<std::string> lines;
  // Counted from 1, as a person counts the lists on the sheet.
  auto list = [](uint32_t index) { return "quality list " + std::to_string(index + 1); };
  for (const auto& [index, name] : now) {
    const auto was = earlier.names.find(index);
    if (was != earlier.names.end() && was->second == name) continue;
    lines.push_back(list(index) + ", now '" + zolp::Utf16ToUtf8(name) + "': " +
                    (was == earlier.names.end()
                         ? "its earlier name could not be read (" + earlier.whyUnknown + ")"
                         : earlier.heldBy + " held its name '" + zolp::Utf16ToUtf8(was->second) + "'"));
  }
  for (const auto& [index, name] : earlier.names)
    if (!now.count(index))
      lines.push_back(list(index) + ": no longer listed; " + earlier.heldBy + " held it as '" +
                      zolp::Utf16ToUtf8(name) + "'");
  return lines;
}

}  // namespace zolphost
