// Preset entries of the printer section of the user-settings INI, named by
// the keys the preset lists show as item texts.
#include "ui64/modules/preset_list_entries.h"
#include <algorithm>
#include <vector>
#include "persistence/ini/ini_access.h"
#include "persistence/ini/ini_gather.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/system/process_locks.h"
#include "persistence/user_lists/listed_files.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/catalogue/catalogue.h"
#include "settings/context/context.h"
#include "settings/context/option_helpers.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/text/wide_text.h"

namespace {

constexpr int kPresetEntryKeyChars = 64;
const WCHAR* const kSuffixes[] = {u"", u"Name", u"Comment"};

// The last file dialog's choice, for the context that showed it, and where its
// first file name starts; one dialog is open at a time in the library.
struct LastChosenFile {
  const SettingsContext* owner = nullptr;
  WCHAR path[kIniValueChars] = {};
};
LastChosenFile g_lastChosen;
int g_lastChosenFileNameOffset = 0;

const WCHAR* Ini(SettingsContext* ctx) { return GetUserSettingsIniPath(ctx); }
const WCHAR* Section(SettingsContext* ctx) { return GetSettingsSectionName(ctx); }

// The item's text is its preset's key; a list without a window has its items
// in the order of the presets.
void ItemKey(ControlRecord* list, int index, WCHAR* key) {
  key[0] = 0;
  if (list && list->window) {
    LRESULT length = SendMessageW(list->window, LB_GETTEXTLEN, WPARAM(index), 0);
    if (length != LB_ERR && length < kPresetEntryKeyChars) SendMessageW(list->window, LB_GETTEXT, WPARAM(index), LPARAM(key));
    else key[0] = 0;
    if (key[0]) return;
    LRESULT data = SendMessageW(list->window, LB_GETITEMDATA, WPARAM(index), 0);
    if (data != LB_ERR && uint32_t(data) >= kFirstPresetChoice) index = int(uint32_t(data) - kFirstPresetChoice);
  }
  FormatPresetKey(key, index, 0);
}

bool KeyWithSuffix(const WCHAR* key, int kind, WCHAR* full) {
  return WideCopy(full, kPresetEntryKeyChars, key) && WideAppend(full, kPresetEntryKeyChars, kSuffixes[kind]);
}

std::u16string ReadValue(SettingsContext* ctx, const WCHAR* key) {
  std::vector<WCHAR> text(kIniValueChars);
  ReadIniString(Section(ctx), key, u"", text.data(), kIniValueChars, Ini(ctx));
  return text.data();
}

// The file's name without its folder and its last extension.
std::u16string BareFileName(const WCHAR* path) {
  std::u16string name(path);
  size_t slash = name.find_last_of(u"\\/");
  if (slash != std::u16string::npos) name.erase(0, slash + 1);
  size_t dot = name.rfind(u'.');
  if (dot != std::u16string::npos) name.erase(dot);
  return name;
}

}  // namespace

WCHAR* GetPresetListItemText(SettingsContext* ctx, ControlRecord* list, int index, int kind, WCHAR* out) {
  if (!out) return out;
  out[0] = 0;
  if (!ctx || kind < kPresetItemName || kind > kPresetItemComment) return out;
  WCHAR key[kPresetEntryKeyChars], full[kPresetEntryKeyChars];
  ItemKey(list, index, key);
  if (key[0] && KeyWithSuffix(key, kind, full)) ReadIniString(Section(ctx), full, u"", out, kIniValueChars, Ini(ctx));
  return out;
}

void SwapPresetEntries(SettingsContext* ctx, ControlRecord* list, int a, int b) {
  if (!ctx) return;
  WCHAR keyA[kPresetEntryKeyChars], keyB[kPresetEntryKeyChars];
  ItemKey(list, a, keyA);
  ItemKey(list, b, keyB);
  if (!keyA[0] || !keyB[0]) return;
  // Both entries as the file holds them now, exchanged in one rewrite.
  SettingsMutexHold hold(ctx);
  IniWriteGather gather;
  for (int kind = 0; kind < 3; ++kind) {
    WCHAR fullA[kPresetEntryKeyChars], fullB[kPresetEntryKeyChars];
    if (!KeyWithSuffix(keyA, kind, fullA) || !KeyWithSuffix(keyB, kind, fullB)) break;
    std::u16string valueA = ReadValue(ctx, fullA), valueB = ReadValue(ctx, fullB);
    WriteIniString(Section(ctx), fullA, valueB.c_str(), Ini(ctx));
    WriteIniString(Section(ctx), fullB, valueA.c_str(), Ini(ctx));
  }
  // Written before the hold ends (with a gather of its own).
  gather.CommitOwn();
  TransferPresetSnapshot(ctx, nullptr, 3);
}

void RemoveLastPresetEntry(SettingsContext* ctx, ControlRecord* list, int index) {
  if (!ctx) return;
  WCHAR key[kPresetEntryKeyChars];
  ItemKey(list, index, key);
  SettingsMutexHold hold(ctx);
  // The count first, then the entry it lets go, in one rewrite of the file:
  // no moment leaves a count that takes in an emptied entry.
  IniWriteGather gather;
  WCHAR count[16];
  wsprintfW(count, u"%d", GetPresetCount(ctx) - 1);
  WriteIniString(Section(ctx), u"Count", count, Ini(ctx));
  for (int kind = 0; kind < 3 && key[0]; ++kind) {
    WCHAR full[kPresetEntryKeyChars];
    if (KeyWithSuffix(key, kind, full)) WriteIniString(Section(ctx), full, u"", Ini(ctx));
  }
  gather.CommitOwn();
  TransferPresetSnapshot(ctx, nullptr, 3);
}

void ForgetPresetFile(SettingsContext* ctx, const WCHAR* path) {
  if (!ctx || !path || !path[0]) return;
  // Only the files of the user's settings folder are the list's own: a file
  // a preset was added from elsewhere is another's.
  auto folder = [](std::u16string file) { return file.substr(0, file.find_last_of(u'\\') + 1); };
  if (!WideEqualsNoCase(folder(path).c_str(), folder(Ini(ctx)).c_str())) return;
  // A file another entry of this printer's lists still names keeps the
  // printer's set. A preset marked read-only goes too: the mark keeps its
  // settings from a save over them, not the list's own file from the delete,
  // and a preset left in its file would be listed again by a repair of a
  // lost list. Another printer's listing keeps that printer's sections and
  // the file; whether one does is read from the lists, writing nothing.
  if (IsSettingsFileListed(Ini(ctx), Section(ctx), path)) return;
  // The file keeps the preset under the printer's name, brackets cleaned.
  WCHAR section[kSectionChars] = {};
  WideCopy(section, kSectionChars, GetPrinterSection(ctx));
  SanitizeIniSectionName(section);
  TakePrinterSetFromFile(Ini(ctx), section, path);
}

int AddPresetFromFile(SettingsContext* ctx, const WCHAR* path) {
  if (!ctx || !path || !path[0]) return -1;
  // The file keeps the preset under the printer's name, brackets cleaned.
  WCHAR section[kSectionChars] = {};
  WideCopy(section, kSectionChars, GetPrinterSection(ctx));
  SanitizeIniSectionName(section);
  std::vector<WCHAR> name(kIniValueChars), comment(kIniValueChars);
  if (const WCHAR* key = GetFieldIniKey(ctx, kField_wdmPresetName))
    ReadIniString(section, key, u"", name.data(), kIniValueChars, path);
  if (const WCHAR* key = GetFieldIniKey(ctx, kField_wdmPresetComment))
    ReadIniString(section, key, u"", comment.data(), kIniValueChars, path);
  std::u16string shown = name[0] ? std::u16string(name.data()) : BareFileName(path);
  return AppendPresetListEntry(ctx, path, shown.c_str(), comment.data());
}

WCHAR* GetLastChosenFilePath(SettingsContext* ctx) {
  if (!ctx) return nullptr;
  if (g_lastChosen.owner != ctx) g_lastChosen = LastChosenFile{ctx, {}};
  return g_lastChosen.path;
}

void SetLastChosenFileNameOffset(int offset) { g_lastChosenFileNameOffset = offset; }

int GetLastChosenFileNameOffset() { return g_lastChosenFileNameOffset; }

std::vector<std::u16string> GetLastChosenFiles(SettingsContext* ctx) {
  std::vector<std::u16string> files;
  const WCHAR* chosen = GetLastChosenFilePath(ctx);
  if (!chosen || !chosen[0]) return files;
  std::u16string text(chosen);
  size_t offset = size_t(g_lastChosenFileNameOffset);
  if (g_lastChosenFileNameOffset < 0 || offset > text.size()) offset = 0;
  std::u16string names = text.substr(offset);
  if (names.find(u' ') == std::u16string::npos) {
    files.push_back(text);
    return files;
  }
  std::u16string folder = text.substr(0, offset);
  while (!folder.empty() && folder.back() == u' ') folder.pop_back();
  if (!folder.empty() && folder.back() != u'\\') folder += u'\\';
  size_t at = 0;
  while (at < names.size()) {
    size_t end = names.find(u' ', at);
    if (end == std::u16string::npos) end = names.size();
    if (end > at) files.push_back(folder + names.substr(at, end - at));
    at = end + 1;
  }
  return files;
}
