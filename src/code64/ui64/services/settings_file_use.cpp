// The in-use test of settings files. The preset and quality lists live in a
// user-settings INI that other users may write, so a listed path is trusted
// with a mark only when it lies inside the settings folders.
#include "ui64/services/settings_file_use.h"
#include <iterator>
#include <string>
#include <vector>
#include "persistence/ini/ini_access.h"
#include "persistence/locations/fixed_sections.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/user_lists/listed_files.h"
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

}  // namespace

int IsSettingsFileInUse(SettingsContext* ctx, const WCHAR* path) {
  if (!ctx || !path || !path[0]) return 0;
  const WCHAR* ini = GetUserSettingsIniPath(ctx);
  const std::u16string candidate = FullPath(path);
  const std::vector<std::u16string> folders = SettingsFolders(ctx);
  std::vector<std::u16string> marked;
  const std::vector<std::u16string> listed = ListedSettingsFilePaths(ini, nullptr);
  for (const std::u16string& file : listed) {
    if (!MayMark(file, folders)) continue;
    WriteIniString(kFileUseMarkSection, kMarkKey, u"1", file.c_str());
    marked.push_back(file);
  }
  // A list names it under another spelling, through a link, or where no mark
  // may be written.
  int used = IsSettingsFileAmong(listed, path) ||
             (!candidate.empty() && ReadIniInt(kFileUseMarkSection, kMarkKey, 0, candidate.c_str()) == 1);
  for (const std::u16string& file : marked) WriteIniString(kFileUseMarkSection, kMarkKey, u"0", file.c_str());
  return used ? 1 : 0;
}
