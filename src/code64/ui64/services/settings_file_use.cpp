// The in-use test of settings files. The preset and quality lists live in a
// user-settings INI that other users may write, so a listed path is trusted
// with a mark only when it lies inside the settings folders.
#include "ui64/services/settings_file_use.h"
#include <iterator>
#include <string>
#include <utility>
#include <vector>
#include "persistence/ini/ini_access.h"
#include "persistence/ini/ini_gather.h"
#include "persistence/locations/fixed_sections.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/context/option_helpers.h"

namespace {

constexpr WCHAR kMarkKey[] = u"USED";

std::u16string FullPath(const WCHAR* path) {
  WCHAR full[MAX_PATH * 4] = {};
  DWORD n = GetFullPathNameW(path, DWORD(std::size(full)), full, nullptr);
  if (!n || n >= std::size(full)) return {};
  std::u16string text(full);
  for (auto& c : text)
    if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
  return text;
}

std::vector<std::u16string> SettingsFolders(SettingsContext* ctx) {
  std::vector<std::u16string> folders;
  using FolderProvider = DWORD(WCHAR*, DWORD, SettingsContext*);
  FolderProvider* const providers[] = {GetSettingsDirectory, GetPerUserSettingsDir, GetSharedSettingsDir};
  for (auto provider : providers) {
    WCHAR folder[MAX_PATH] = {};
    if (!provider(folder, MAX_PATH, ctx)) continue;
    std::u16string full = FullPath(folder);
    if (full.empty()) continue;
    if (full.back() != u'\\') full += u'\\';
    folders.push_back(full);
  }
  return folders;
}

// A file the mark may be written into: inside a settings folder, present,
// and no link.
bool MayMark(const std::u16string& full, const std::vector<std::u16string>& folders) {
  DWORD attributes = GetFileAttributesW(full.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
    return false;
  for (const std::u16string& folder : folders)
    if (full.size() > folder.size() && full.compare(0, folder.size(), folder) == 0) return true;
  return false;
}

// "PresetList" or "QualityList" and a number, any case: a key naming a
// list's file (not its name or comment).
bool IsListFileKey(const std::u16string& key) {
  for (const std::u16string prefix : {u"PRESETLIST", u"QUALITYLIST"}) {
    if (key.size() <= prefix.size()) continue;
    size_t i = 0;
    while (i < prefix.size() && (key[i] == prefix[i] || key[i] == prefix[i] + (u'a' - u'A'))) ++i;
    if (i < prefix.size()) continue;
    for (; i < key.size() && key[i] >= u'0' && key[i] <= u'9'; ++i) {
    }
    if (i == key.size()) return true;
  }
  return false;
}

// The full paths of the files the preset and quality lists name, every
// printer's (each printer's lists are a section of the user-settings INI),
// entries past a count too: a list cut short is brought back from them.
std::vector<std::u16string> ListedFiles(SettingsContext* ctx) {
  std::vector<std::u16string> files;
  const WCHAR* ini = GetUserSettingsIniPath(ctx);
  if (!ini || !ini[0]) return files;
  FlushGatheredIniFile(ini);
  std::vector<WCHAR> names(kIniSectionTextSize * 2), entries(kIniSectionTextSize);
  if (!GetPrivateProfileSectionNamesW(names.data(), DWORD(names.size()), ini)) return files;
  for (const WCHAR* section = names.data(); *section; section += lstrlenW(section) + 1) {
    entries[0] = 0;
    if (!ReadIniSectionEntries(section, entries.data(), DWORD(entries.size()), ini)) continue;
    for (const WCHAR* line = entries.data(); *line; line += lstrlenW(line) + 1) {
      const std::u16string text(line);
      const size_t equals = text.find(u'=');
      if (equals == std::u16string::npos) continue;
      std::u16string key = text.substr(0, equals), path = text.substr(equals + 1);
      while (!key.empty() && (key.back() == u' ' || key.back() == u'\t')) key.pop_back();
      while (!path.empty() && (path.front() == u' ' || path.front() == u'\t')) path.erase(0, 1);
      if (path.size() >= 2 && path.front() == u'"' && path.back() == u'"') path = path.substr(1, path.size() - 2);
      if (path.empty() || !IsListFileKey(key)) continue;
      std::u16string full = FullPath(path.c_str());
      if (!full.empty()) files.push_back(full);
    }
  }
  return files;
}

// The file's volume and index, whatever path or link reaches it; {0, 0}
// when it cannot be opened.
std::pair<uint64_t, uint64_t> FileIdentity(const std::u16string& path) {
  HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {0, 0};
  BY_HANDLE_FILE_INFORMATION info{};
  const BOOL known = GetFileInformationByHandle(file, &info);
  CloseHandle(file);
  if (!known) return {0, 0};
  return {uint64_t(info.dwVolumeSerialNumber) + 1, (uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

}  // namespace

int IsSettingsFileInUse(SettingsContext* ctx, const WCHAR* path) {
  if (!ctx || !path || !path[0]) return 0;
  const std::u16string candidate = FullPath(path);
  const std::vector<std::u16string> folders = SettingsFolders(ctx);
  std::vector<std::u16string> marked;
  bool listedElsewhere = false;
  const std::pair<uint64_t, uint64_t> identity = FileIdentity(candidate.empty() ? path : candidate);
  for (const std::u16string& file : ListedFiles(ctx)) {
    // The same file under another name or through a link.
    if (identity.first && FileIdentity(file) == identity) listedElsewhere = true;
    if (MayMark(file, folders)) {
      WriteIniString(kFileUseMarkSection, kMarkKey, u"1", file.c_str());
      marked.push_back(file);
    } else if (file == candidate) {
      listedElsewhere = true;
    }
  }
  int used = listedElsewhere || (!candidate.empty() && ReadIniInt(kFileUseMarkSection, kMarkKey, 0, candidate.c_str()) == 1);
  for (const std::u16string& file : marked) WriteIniString(kFileUseMarkSection, kMarkKey, u"0", file.c_str());
  return used ? 1 : 0;
}
