// The one answer to "does a list name this file", for the preset delete, the
// file dialogs' in-use check, an upgrade's user copies, the choice of a new
// preset's file and the host tool's repair: the entries of the lists read
// key by key, each file compared by its identity.
#include "persistence/user_lists/listed_files.h"
#include <iterator>
#include <utility>
#include "persistence/ini/ini_access.h"
#include "persistence/ini/ini_gather.h"
#include "persistence/locations/fixed_sections.h"
#include "persistence/user_lists/user_lists.h"

namespace {

// No list holds more entries than this; a count past it is no count.
constexpr int kLargestListedEntries = 256;
constexpr WCHAR kUseMarkKey[] = u"USED";

std::u16string FoldedFullPath(const WCHAR* path) {
  WCHAR full[MAX_PATH * 4] = {};
  const DWORD n = path && path[0] ? GetFullPathNameW(path, DWORD(std::size(full)), full, nullptr) : 0;
  if (!n || n >= std::size(full)) return {};
  std::u16string text(full);
  for (auto& c : text)
    if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
  return text;
}

// The file's volume and index; {0, 0} when it cannot be opened.
std::pair<uint64_t, uint64_t> ListedFileIdentity(const std::u16string& path) {
  HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {0, 0};
  BY_HANDLE_FILE_INFORMATION info{};
  const BOOL known = GetFileInformationByHandle(file, &info);
  CloseHandle(file);
  if (!known) return {0, 0};
  return {uint64_t(info.dwVolumeSerialNumber) + 1, (uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// The files one section's preset and quality lists name, in list order.
void AddSectionListedFiles(const WCHAR* ini, const WCHAR* section, std::vector<std::u16string>& files) {
  struct ListKeys {
    const WCHAR* countKey;
    WCHAR* (*entryKey)(WCHAR* buffer, int index);
  };
  static const ListKeys kLists[] = {
      {u"Count", [](WCHAR* buffer, int index) { return FormatPresetKey(buffer, index, 0); }},
      {u"QualityCount", FormatQualityKey},
  };
  for (const ListKeys& list : kLists) {
    const int count = int(ReadIniInt(section, list.countKey, 0, ini));
    for (int i = 0; i < kLargestListedEntries; ++i) {
      WCHAR key[kListKeyChars] = {}, path[kIniValueChars] = {};
      ReadIniString(section, list.entryKey(key, i), u"", path, kIniValueChars, ini);
      if (!path[0]) {
        // Within the count an emptied entry (as a delete leaves one) is
        // passed over; past it the list ends.
        if (i >= count) break;
        continue;
      }
      std::u16string full = FoldedFullPath(path);
      if (!full.empty()) files.push_back(std::move(full));
    }
  }
}

}  // namespace

std::vector<std::u16string> ListedSettingsFilePaths(const WCHAR* ini, const WCHAR* section) {
  std::vector<std::u16string> files;
  if (!ini || !ini[0]) return files;
  if (section) {
    AddSectionListedFiles(ini, section, files);
    return files;
  }
  // The section names are read from the file as it stands.
  FlushGatheredIniFile(ini);
  std::vector<WCHAR> names(kIniSectionTextSize * 2);
  if (!GetPrivateProfileSectionNamesW(names.data(), DWORD(names.size()), ini)) return files;
  for (const WCHAR* name = names.data(); *name; name += lstrlenW(name) + 1) AddSectionListedFiles(ini, name, files);
  return files;
}

int IsSettingsFileListed(const WCHAR* ini, const WCHAR* section, const WCHAR* file) {
  return IsSettingsFileAmong(ListedSettingsFilePaths(ini, section), file);
}

int IsSettingsFileAmong(const std::vector<std::u16string>& files, const WCHAR* file) {
  return ListedSettingsFiles(files).Names(file);
}

ListedSettingsFiles::ListedSettingsFiles(std::vector<std::u16string> listed) : paths_(std::move(listed)) {
  identities_.reserve(paths_.size());
  for (const std::u16string& path : paths_) identities_.push_back(ListedFileIdentity(path));
}

int ListedSettingsFiles::Names(const WCHAR* file) const {
  const std::u16string candidate = FoldedFullPath(file);
  if (candidate.empty()) return 0;
  const std::pair<uint64_t, uint64_t> identity = ListedFileIdentity(candidate);
  for (size_t i = 0; i < paths_.size(); ++i) {
    // A file missing now is known by its path alone.
    if (paths_[i] == candidate) return 1;
    if (identity.first && identities_[i] == identity) return 1;
  }
  return 0;
}

int HoldsNothingButUseMark(const WCHAR* file) {
  FlushGatheredIniFile(file);
  WCHAR names[kIniSectionNameMax * 2 + 2] = {};
  const DWORD length = GetPrivateProfileSectionNamesW(names, DWORD(std::size(names)), file);
  if (length == 0) return 1;
  if (length + 2 >= std::size(names) || lstrcmpiW(names, kFileUseMarkSection) != 0 || names[lstrlenW(names) + 1])
    return 0;
  WCHAR entries[64] = {};
  const DWORD n = ReadIniSectionEntries(kFileUseMarkSection, entries, DWORD(std::size(entries)), file);
  if (n == 0) return 1;
  if (n + 2 >= std::size(entries) || entries[lstrlenW(entries) + 1]) return 0;
  const std::u16string line(entries);
  const size_t equals = line.find(u'=');
  std::u16string key = line.substr(0, equals);
  while (!key.empty() && (key.back() == u' ' || key.back() == u'\t')) key.pop_back();
  return lstrcmpiW(key.c_str(), kUseMarkKey) == 0 ? 1 : 0;
}

int TakePrinterSetFromFile(const WCHAR* ini, const WCHAR* fileSection, const WCHAR* file) {
  if (!ini || !fileSection || !file || !file[0]) return 0;
  FlushGatheredIniFile(file);
  std::vector<WCHAR> names(kIniSectionTextSize);
  const DWORD length = GetPrivateProfileSectionNamesW(names.data(), DWORD(names.size()), file);
  bool held = false;
  for (const WCHAR* name = names.data(); length && *name && !held; name += lstrlenW(name) + 1)
    held = lstrcmpiW(name, fileSection) == 0;
  int changed = 0;
  if (held) {
    WriteIniString(fileSection, nullptr, nullptr, file);
    changed = FlushGatheredIniFile(file);
  }
  if (GetFileAttributesW(file) != INVALID_FILE_ATTRIBUTES && HoldsNothingButUseMark(file) &&
      !IsSettingsFileListed(ini, nullptr, file) && DeleteFileW(file))
    changed = 1;
  return changed;
}
