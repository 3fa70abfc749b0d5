// Favourites and quality lists on the user-interface side. Section names go
// through the INI helpers, which clean "[" and "]".
#include "ui64/services/favourites.h"
#include <string>
#include "persistence/ini/ini_access.h"
#include "persistence/ini/ini_gather.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/system/process_locks.h"
#include "persistence/system/system_checks.h"
#include "persistence/user_lists/listed_files.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/text/wide_text.h"

namespace {

constexpr int kUserFileCount = 10000;
constexpr WCHAR kNoName[] = u"NoName";

// The favourites directory: per user on a terminal server, except for the
// installation's contexts.
DWORD FavouritesDirectory(SettingsContext* ctx, WCHAR* folder) {
  bool perUser = IsTerminalServer(ctx->printer) && !(ctx->workArea->kind & kKindSharedDirectory);
  return perUser ? GetPerUserSettingsDir(folder, MAX_PATH, ctx) : GetSettingsDirectory(folder, MAX_PATH, ctx);
}

bool UserFileHoldsPrintersSet(SettingsContext* ctx, const WCHAR* path) {
  return IsFilePresent(path) && ReadIniInt(GetPrinterSection(ctx), u"ZstMachine", 0, path) != 0;
}

// Something stands at the name that cannot be opened as a file (a folder, a
// file without read right): it is no free file, whatever it holds, and a
// save into it would fail while a later name is free.
bool StandsUnreadable(const WCHAR* path) {
  if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
  }
  return !IsFilePresent(path);
}

}  // namespace

WCHAR* FormatQualityListKey(WCHAR* buffer, int index, int withName) {
  FormatQualityKey(buffer, index);
  if (withName == 1) WideAppend(buffer, 32, u"Name");
  return buffer;
}

int ChooseUserSettingsFile(SettingsContext* ctx, WCHAR* path) {
  if (!ctx || !path) return 0;
  path[0] = 0;
  WCHAR folder[MAX_PATH] = {};
  if (!FavouritesDirectory(ctx, folder)) return 0;
  // A file an entry of this printer's lists names stays that entry's while
  // it is emptied or missing: given to a new preset too, the two would be
  // one set, and a save over either would replace the other. Another
  // printer's entries leave it free, each printer keeping its own section of
  // a file. The lists are read once for the walk.
  const ListedSettingsFiles listed(GetUserSettingsIniPath(ctx), GetSettingsSectionName(ctx));
  WCHAR name[32];
  for (int i = 0; i < kUserFileCount; ++i) {
    wsprintfW(name, u"\\user%04d.zst", i);
    std::u16string candidate = std::u16string(folder) + name;
    WideCopy(path, kSettingsFilePathChars, candidate.c_str());
    if (!StandsUnreadable(path) && !UserFileHoldsPrintersSet(ctx, path) && !listed.Names(path)) return 1;
  }
  // Every file holds or is named for another preset, or cannot be read: none
  // is taken from its owner.
  path[0] = 0;
  return 0;
}

int IsSettingsFileWritable(SettingsContext* ctx, const WCHAR* path) {
  return ReadIniInt(GetPrinterSection(ctx), u"Readonly", 0, path) == 1 ? 0 : 1;
}

int IsPresetFileWritable(SettingsContext* ctx, int index) {
  if (index < 0 || index >= kPresetSlots) return 0;
  WCHAR key[32], path[MAX_PATH] = {};
  ReadIniString(GetPrinterSection(ctx), FormatPresetKey(key, index, 0), u"", path, MAX_PATH,
                GetUserSettingsIniPath(ctx));
  return IsSettingsFileWritable(ctx, path);
}

int AssignPresetFile(SettingsContext* ctx, int index) {
  WCHAR key[32];
  FormatPresetKey(key, index, 0);
  const WCHAR* ini = GetUserSettingsIniPath(ctx);
  const WCHAR* section = GetPrinterSection(ctx);
  WCHAR path[kSettingsFilePathChars] = {};
  ReadIniString(section, key, u"", path, kSettingsFilePathChars, ini);
  // A per-user copy of a driver settings file ("zsr") is never written over.
  size_t n = WideLength(path);
  if (path[0] && !(n >= 3 && FoldAscii(path[n - 1]) == u'R')) return 1;
  if (!ChooseUserSettingsFile(ctx, path)) return 0;
  return WriteIniString(section, key, path, ini) ? 1 : 0;
}

void AppendQualityListEntry(SettingsContext* ctx, const WCHAR* path, const WCHAR* name) {
  const WCHAR* ini = GetUserSettingsIniPath(ctx);
  const WCHAR* section = GetPrinterSection(ctx);
  // The count read and raised in one hold, the entry in one rewrite.
  SettingsMutexHold hold(ctx);
  IniWriteGather gather;
  int n = int(ReadIniInt(section, u"QualityCount", 0, ini));
  WCHAR key[32], count[16];
  WriteIniString(section, FormatQualityListKey(key, n, 0), path, ini);
  WriteIniString(section, FormatQualityListKey(key, n, 1), name, ini);
  wsprintfW(count, u"%d", n + 1);
  WriteIniString(section, u"QualityCount", count, ini);
  // Written before the hold ends (with a gather of its own).
  gather.CommitOwn();
}

void AddInstalledQualityFile(SettingsContext* ctx, const WCHAR* path, const WCHAR* name) {
  AppendQualityListEntry(ctx, path, name ? name : kNoName);
}

DWORD ReadQualityFileDisplayName(const WCHAR* file, const WCHAR* section, WCHAR* name) {
  return ReadIniString(section, u"qualityname", u"", name, MAX_PATH, file);
}

void ClearQualityList(SettingsContext* ctx) {
  WriteIniString(GetPrinterSection(ctx), u"QualityCount", u"0", GetUserSettingsIniPath(ctx));
}

BYTE* GetPresetNameField(SettingsContext* ctx) {
  return GetFieldAddress(ctx, FindFieldDescriptor(ctx, kField_wdmPresetName));
}

BYTE* GetPresetCommentField(SettingsContext* ctx) {
  return GetFieldAddress(ctx, FindFieldDescriptor(ctx, kField_wdmPresetComment));
}
