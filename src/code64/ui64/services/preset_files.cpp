// Favourites on the user-interface side: the common preset load and save
// plus the preset's name and comment, the fallback to preset 0 and the
// refresh after a driver upgrade.
#include "ui64/services/preset_files.h"
#include <algorithm>
#include <memory>
#include <string>
#include "description/value_checks/option_value_state.h"
#include "description/value_checks/value_checks.h"
#include "persistence/devmode/default_devmode.h"
#include "persistence/ini/ini_access.h"
#include "persistence/ini/ini_gather.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/settings_files/settings_file_transfer.h"
#include "persistence/user_lists/preset_file_check.h"
#include "persistence/system/process_locks.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/context/context.h"
#include "settings/context/feature_modules.h"
#include "settings/context/option_helpers.h"
#include "settings/context/settings_undo.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/library/global_memory.h"
#include "settings/text/wide_text.h"
#include "ui64/services/favourites.h"
#include "ui64/services/held_preset.h"
#include "ui64/services/message_box_forms.h"
#include "ui64/services/message_boxes.h"
#include "ui64/services/picked_preset.h"
#include "ui64/sheets/model_refresh.h"

namespace {

constexpr DWORD kPresetSaveFlags = kTransferSettings;
constexpr int kPresetKeyChars = 64;
constexpr DWORD kPresetTextChars = 1025;
constexpr DWORD kReadonlyChars = 16;
// The favourite files this library makes have 12-character names; a longer
// stored name is no driver file.
constexpr size_t kDefaultFileNameChars = 19;

const WCHAR* Ini(SettingsContext* ctx) { return GetUserSettingsIniPath(ctx); }
const WCHAR* Section(SettingsContext* ctx) { return GetPrinterSection(ctx); }

// The value under "<key><suffix>" of the printer section into text;
// `absent` when there is no such key.
void ReadKeyText(SettingsContext* ctx, const WCHAR* key, const WCHAR* suffix, WCHAR* text, DWORD capacity,
                 const WCHAR* absent = u"") {
  text[0] = 0;
  WCHAR full[kPresetKeyChars];
  if (WideCopy(full, kPresetKeyChars, key) && WideAppend(full, kPresetKeyChars, suffix))
    ReadIniString(Section(ctx), full, absent, text, capacity, Ini(ctx));
}

void WriteKeyText(SettingsContext* ctx, const WCHAR* key, const WCHAR* suffix, const WCHAR* text) {
  WCHAR full[kPresetKeyChars];
  if (WideCopy(full, kPresetKeyChars, key) && WideAppend(full, kPresetKeyChars, suffix))
    WriteIniString(Section(ctx), full, text, Ini(ctx));
}

void ReadPresetPath(SettingsContext* ctx, const WCHAR* key, WCHAR* path) {
  path[0] = 0;
  ReadIniString(Section(ctx), key, u"", path, MAX_PATH, Ini(ctx));
}

void ReadFirstPresetPath(SettingsContext* ctx, WCHAR* path) {
  WCHAR first[kPresetKeyChars];
  ReadPresetPath(ctx, FormatPresetKey(first, 0, 0), path);
}

// What every preset load ends with: name and comment (unless the load took
// them with its file), stamp and, when a file was read, the snapshot
// (without one it would keep the user's own changes as the preset's values),
// kept with the identity of the entry (`entry`) whose settings it holds.
void FinishPresetLoad(SettingsContext* ctx, const WCHAR* key, uint64_t entry, bool read, bool textsTaken = false) {
  if (!textsTaken) LoadPresetNameAndComment(ctx, key);
  CheckPresetStamp(ctx);
  if (read) TakePresetSnapshotOf(ctx, key, entry);
}

// The preset name and comment fields as wide text (1025 characters each).
void PresetTexts(SettingsContext* ctx, WCHAR* name, WCHAR* comment) {
  name[0] = comment[0] = 0;
  GetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmPresetName), name);
  GetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmPresetComment), comment);
}

// Why a save into a preset's file stored nothing. A file there that cannot
// be read is not rewritten (its other sets would be lost), nor one whose
// reading zero bytes stop (its set may stand unseen after them); one that
// refused the write is read-only; else the folder failed.
PresetSaveResult SaveFailure(SettingsContext* ctx, const WCHAR* path) {
  if (IniFileReadingStopsEarly(path)) return kPresetFileStopsEarly;
  switch (CheckFileReadable(path)) {
    case FileReadState::kUnreadable: return kPresetFileUnreadable;
    case FileReadState::kReadable:
      return GetContextLastError(ctx) == ERROR_ACCESS_DENIED ? kPresetFileNotWritable : kPresetNotWritten;
    case FileReadState::kMissing: break;
  }
  return kPresetNotWritten;
}

PresetSaveResult SavePresetFile(SettingsContext* ctx, const WCHAR* key, bool withName) {
  if (!ctx || !key) return kPresetNotWritten;
  // The file the entry names now, and the entry's texts, in one hold: a
  // preset moved or saved by another process at the same time stays whole.
  SettingsMutexHold hold(ctx);
  WCHAR path[MAX_PATH + 1];
  ReadPresetPath(ctx, key, path);
  // An entry emptied by the pick of an unusable file holds no settings to
  // keep: it keeps its name and comment too.
  if (!path[0]) return kPresetNoFile;
  // The file first, then the list's texts: a save that fails leaves the list
  // as it was, and a process ended between the two leaves the list behind
  // its file, which the next load of the preset brings level
  // (TakePresetTexts).
  const int stored = SaveSettingsToFile(ctx->printer, path, kPresetSaveFlags, ctx);
  TransferPresetSnapshot(ctx, nullptr, 3);
  if (!stored) return SaveFailure(ctx, path);
  if (!withName) return kPresetSaved;
  const int index = PresetKeyIndex(key);
  const uint64_t before = PresetEntryIdentityAt(ctx, index);
  IniWriteGather gather;
  WCHAR name[kPresetTextChars], comment[kPresetTextChars];
  PresetTexts(ctx, name, comment);
  WriteKeyText(ctx, key, u"Name", name);
  WriteKeyText(ctx, key, u"Comment", comment);
  if (!gather.CommitOwn()) return kPresetNotWritten;
  // The sheet's own rename: the entry stays the preset it picked and holds.
  NotePresetEntryRewritten(ctx, before, index);
  return kPresetSaved;
}

// What a list entry's key reads as when the entry lacks it: no text the
// INI keeps (its files are ANSI text without control characters).
constexpr WCHAR kNoKey[] = u"\x1F";

// The preset texts a list entry and its file keep, by field.
struct PresetText {
  uint16_t field;
  const WCHAR* suffix;  // of the entry's key
};
constexpr PresetText kPresetTexts[] = {{kField_wdmPresetName, u"Name"}, {kField_wdmPresetComment, u"Comment"}};

// The name and comment of the preset just loaded from `path` into the
// fields, and its file brought level with its list entry. A rename writes
// the file first and the list second, so a file whose texts differ from the
// list's was left ahead of it by a process ended between the two: it gets
// the list's texts (the rename did not happen), cut to the fields' widths as
// a save cuts them. That is done in one hold, and only while the entry,
// read again there, still names the file and holds both texts; an entry that
// another sheet moved or deleted since the file was read, or one cut inside,
// changes no file and the file's own texts are shown. A file that keeps no
// name (the driver's own copies) is never written.
void TakePresetTexts(SettingsContext* ctx, const WCHAR* key, const WCHAR* path) {
  WCHAR section[kSectionChars] = {};
  WideCopy(section, kSectionChars, GetPrinterSection(ctx));
  SanitizeIniSectionName(section);
  SettingsMutexHold hold(ctx);
  WCHAR named[MAX_PATH + 1];
  ReadPresetPath(ctx, key, named);
  bool fromList = lstrcmpW(named, path) == 0, level = true;
  std::u16string kept[2], listed[2];
  for (int i = 0; i < 2; ++i) {
    WCHAR text[kPresetTextChars] = {};
    const WCHAR* fileKey = GetFieldIniKey(ctx, kPresetTexts[i].field);
    if (fileKey) ReadIniString(section, fileKey, u"", text, kPresetTextChars, path);
    kept[i] = text;
    ReadKeyText(ctx, key, kPresetTexts[i].suffix, text, kPresetTextChars, kNoKey);
    fromList = fromList && fileKey && lstrcmpW(text, kNoKey) != 0;
    listed[i] = text;
  }
  std::u16string shown[2];
  for (int i = 0; i < 2; ++i) {
    FieldEntry* field = FindFieldDescriptor(ctx, kPresetTexts[i].field);
    SetFieldString(ctx, field, (fromList ? listed[i] : kept[i]).c_str());
    WCHAR cut[kPresetTextChars] = {};
    GetFieldString(ctx, field, cut);
    shown[i] = cut;
    level = level && shown[i] == kept[i];
  }
  if (!fromList || level || kept[0].empty()) return;
  IniWriteGather gather;
  for (int i = 0; i < 2; ++i)
    WriteIniString(section, GetFieldIniKey(ctx, kPresetTexts[i].field), shown[i].c_str(), path);
  gather.CommitOwn();
}

// The driver's settings file ("zsd" in the settings directory) of the
// preset file's name; false when there is none.
bool DefaultFileOf(SettingsContext* ctx, const WCHAR* path, WCHAR* result) {
  result[0] = 0;
  const WCHAR* name = path;
  for (const WCHAR* p = path; *p; ++p)
    if (*p == u'\\') name = p + 1;
  size_t length = WideLength(name);
  if (length == 0 || length > kDefaultFileNameChars) return false;
  WCHAR file[kDefaultFileNameChars + 8] = {};
  WideCopy(file, kDefaultFileNameChars + 1, name);
  WCHAR* dot = nullptr;
  for (WCHAR* p = file; *p; ++p)
    if (*p == u'.') dot = p;
  if (dot) *dot = 0;
  WideAppend(file, kDefaultFileNameChars + 8, u".zsd");
  MakeSettingsDirPath(result, MAX_PATH, file, ctx);
  return result[0] && IsFilePresent(result);
}

UINT FaultMessage(PresetFileFault fault) {
  switch (fault) {
    case PresetFileFault::kNoFile: return kString_PresetFileMissing;
    case PresetFileFault::kUnreadable: return kString_PresetFileUnreadable;
    case PresetFileFault::kCutShort: return kString_PresetFileCutShort;
    case PresetFileFault::kStoppedEarly: return kString_SettingsFileStopsEarly;
    default: return kString_PresetFileDamaged;
  }
}

// A preset keeps no paper: the tray it brings may not take the paper chosen
// now, where a hand choice of that tray is refused. It then takes the tray
// the settings had before the pick when that one takes the paper, else the
// description's default, as an application's DEVMODE is settled; the lists
// show it, and it is what prints.
void SettleTrayForPaper(SettingsContext* ctx, const SettingsRecord& before) {
  FieldEntry* tray = FindFieldDescriptor(ctx, kField_dmDefaultSource);
  if (!tray || IsDefaultSourceValid(int32_t(int16_t(GetFieldValue(ctx, tray))), ctx)) return;
  const uint64_t own = GetRecordFieldValue(&before, tray);
  if (IsDefaultSourceValid(int32_t(int16_t(own)), ctx)) SetFieldValue(ctx, tray, own);
  else ResetFieldToDefault(ctx, tray);
  ApplyFieldActions(ctx, kField_dmDefaultSource);
}

}  // namespace

void LoadPresetNameAndComment(SettingsContext* ctx, const WCHAR* key) {
  WCHAR text[kPresetTextChars];
  ReadKeyText(ctx, key, u"Name", text, kPresetTextChars);
  SetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmPresetName), text);
  ReadKeyText(ctx, key, u"Comment", text, kPresetTextChars);
  SetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmPresetComment), text);
}

namespace {

// A list entry as stored: its file, name and comment. Two are the same entry
// by its file and name: another sheet's comment leaves it the preset read.
struct StoredPresetEntry {
  std::u16string values[3];
  bool operator==(const StoredPresetEntry& other) const {
    return values[0] == other.values[0] && values[1] == other.values[1];
  }
  // A text the entry lacks counts as empty.
  const WCHAR* Text(int kind) const { return values[kind] == kNoKey ? u"" : values[kind].c_str(); }
};

// The entry's identity (PresetEntryIdentity).
uint64_t IdentityOf(const StoredPresetEntry& entry) { return PresetEntryIdentity(entry.Text(0), entry.Text(1)); }

// The entry under `key` as the file holds it now, its values read in one hold.
StoredPresetEntry ReadStoredPresetEntry(SettingsContext* ctx, const WCHAR* key) {
  SettingsMutexHold hold(ctx);
  StoredPresetEntry entry;
  const WCHAR* const suffixes[] = {u"", u"Name", u"Comment"};
  for (int kind = 0; kind < 3; ++kind) {
    WCHAR text[kPresetTextChars];
    ReadKeyText(ctx, key, suffixes[kind], text, kPresetTextChars, kind == 0 ? u"" : kNoKey);
    entry.values[kind] = text;
  }
  return entry;
}

// The file of an entry that cannot be used is taken from the entry, in one
// hold and only while the entry is still the one the load read: another
// sheet may have deleted or moved it meanwhile (a deleted preset's file no
// longer holds the preset), and the preset now under the key keeps its file.
// False when the entry changed, with nothing written.
bool EmptyEntryAsRead(SettingsContext* ctx, const WCHAR* key, const StoredPresetEntry& read) {
  SettingsMutexHold hold(ctx);
  if (!(ReadStoredPresetEntry(ctx, key) == read)) return false;
  WriteIniString(Section(ctx), key, u"", Ini(ctx));
  return true;
}

// The load of the preset whose entry `entry` is, read under `key` in the hold
// that chose it (and, for the user, recorded it as the one picked): its file
// is read after that hold, and whatever is written back is written only
// while the entry is still the one read. kPresetGone, with nothing loaded or
// told, when another sheet changed the entry meanwhile and that is why the
// file could not be used.
int LoadReadPreset(SettingsContext* ctx, const WCHAR* key, const StoredPresetEntry& entry, bool tellUnusable) {
  // What the preset changes opens its rules, as when set by hand, so that the
  // sheet shows and returns what the printer will do with it.
  const auto before = std::make_unique<SettingsRecord>(*ctx->record);
  // The key's snapshot only while the key holds the entry it was taken of:
  // after another sheet's move or delete it may be another preset's.
  if (PutBackPresetSnapshotOf(ctx, key, IdentityOf(entry))) {
    ApplyPresetRules(ctx, before.get());
    SettleTrayForPaper(ctx, *before);
    // A snapshot is taken only of a file read, so one whose entry names no
    // file is preset 0's, taken as this sheet refused the entry's file, with
    // preset 0's name and comment.
    if (entry.values[0].empty()) return kPresetFirstInstead;
    // The name and comment as the list holds them now: another sheet's
    // comment since the snapshot is the one shown and saved again.
    SetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmPresetName), entry.Text(1));
    SetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmPresetComment), entry.Text(2));
    return 1;
  }
  WCHAR path[MAX_PATH + 1] = {};
  WideCopy(path, MAX_PATH + 1, entry.values[0].c_str());
  SetContextLastError(ctx, 0);
  // A file that is missing, empty or cut short is named and nothing of it
  // applied: preset 0 or defaults in its place would print as if the user
  // had chosen them, with this preset shown as the chosen one.
  int restored = 0;
  if (const PresetFileFault fault = RestorePresetFile(ctx, path, kPresetReadFlags, &restored);
      fault != PresetFileFault::kNone) {
    if (!tellUnusable) return kPresetUnusable;
    // Another sheet deleted or moved the preset since its entry was read (a
    // deleted preset's file no longer holds its settings): the list changed,
    // not the file.
    if (!(ReadStoredPresetEntry(ctx, key) == entry)) return kPresetGone;
    // A key with neither file nor name is no preset of the user's (a printer
    // installed without presets): there is nothing to tell of.
    const std::u16string& name = entry.values[1];
    if (path[0] || (!name.empty() && name != kNoKey))
      ShowMessageWithText(ctx, nullptr, FaultMessage(fault), path[0] ? path : name.c_str());
    // A rename of it later says why as this did, and stores nothing.
    NotePresetRefused(ctx, key, IdentityOf(entry), FaultMessage(fault));
    return kPresetUnusable;
  }
  bool read = restored != 0;
  // A file of another model, version or language: the entry goes and the
  // user gets preset 0.
  const bool unusable = GetContextLastError(ctx) != 0;
  const bool textsTaken = read && !unusable;
  if (textsTaken) TakePresetTexts(ctx, key, path);
  WCHAR refused[MAX_PATH + 1] = {};
  if (unusable) {
    SetContextLastError(ctx, 0);
    // A picture changes nothing and tells nothing: the entry stays for the
    // user's own pick, and the list greys it.
    if (!tellUnusable) return kPresetUnusable;
    // Nothing of the file was applied; another preset at the key now is
    // none of this load's.
    if (!EmptyEntryAsRead(ctx, key, entry)) return kPresetGone;
    // This sheet's own change: its later changes still find the entry.
    RecordRewrittenPresetKey(ctx, key);
    WideCopy(refused, MAX_PATH + 1, path);
    ReadFirstPresetPath(ctx, path);
    // Half a set of preset 0 would stand for no preset: a file of it that
    // cannot be read either leaves the settings as they were.
    PushSettingsUndo(ctx);
    read = RestoreSettingsFromFile(ctx->printer, path, kTransferSettings, ctx) != 0;
    PopSettingsUndo(ctx, read ? 0 : 1);
    if (!read) {
      ShowMessageWithText(ctx, nullptr, kString_SettingsFileOtherModel, refused);
      return kPresetUnusable;
    }
    // The settings are preset 0's, and so are the name and comment shown
    // with them (and kept in the key's snapshot).
    WCHAR first[kPresetKeyChars];
    LoadPresetNameAndComment(ctx, FormatPresetKey(first, 0, 0));
  }
  ApplyPresetRules(ctx, before.get());
  SettleTrayForPaper(ctx, *before);
  // The snapshot is of the entry as the load left it: preset 0's settings in
  // the place of a file taken from it are the entry without its file's.
  StoredPresetEntry taken = entry;
  if (unusable) taken.values[0].clear();
  FinishPresetLoad(ctx, key, IdentityOf(taken), read, textsTaken || unusable);
  // The warning names the file that could not be used.
  if (unusable) ShowMessageWithText(ctx, nullptr, kString_SettingsFileOtherModel, refused);
  const int verdict = ValidateModuleSettings(ctx);
  return unusable ? kPresetFirstInstead : verdict;
}

int LoadPresetTelling(SettingsContext* ctx, const WCHAR* key, bool tellUnusable) {
  if (!ctx || !ctx->record || !key) return 0;
  StoredPresetEntry entry;
  {
    // The entry recorded as picked is the entry loaded.
    SettingsMutexHold hold(ctx);
    // A load for the user (not a picture's): later changes look for this entry.
    if (tellUnusable) RecordPickedPresetKey(ctx, key);
    entry = ReadStoredPresetEntry(ctx, key);
  }
  const int answer = LoadReadPreset(ctx, key, entry, tellUnusable);
  if (answer != kPresetGone) {
    if (tellUnusable) NotePresetLoad(ctx, key, IdentityOf(entry), answer);
    return answer;
  }
  // Told, and the lists show what is stored now.
  ShowExclamationMessage(ctx, nullptr, kString_ListChanged, MB_OK);
  RefreshPresetCombos(ctx);
  return kPresetUnusable;
}

// The preset at the place `find` gives, found, recorded as picked and its
// entry read in one hold: no change of another sheet comes between the
// preset the user chose and the entry loaded. kPresetGone, the place -1,
// with nothing loaded or told and the pick before kept, when the preset is
// no longer listed or another sheet changed its entry while its file was read.
template <typename Find>
int LoadFoundPreset(SettingsContext* ctx, Find find, int* index) {
  if (index) *index = -1;
  if (!ctx || !ctx->record) return kPresetGone;
  const PresetEntryMark before = PickedPresetMark(ctx);
  WCHAR key[kPresetKeyChars];
  StoredPresetEntry entry;
  {
    SettingsMutexHold hold(ctx);
    const int found = find();
    if (found < 0) return kPresetGone;
    FormatPresetKey(key, found, 0);
    RecordPickedPreset(ctx, found);
    entry = ReadStoredPresetEntry(ctx, key);
    if (index) *index = found;
  }
  const int answer = LoadReadPreset(ctx, key, entry, true);
  if (answer == kPresetGone) {
    RecordPickedMark(ctx, before);
    if (index) *index = -1;
    return answer;
  }
  NotePresetLoad(ctx, key, IdentityOf(entry), answer);
  return answer;
}

}  // namespace

int UiLoadPreset(SettingsContext* ctx, const WCHAR* key) { return LoadPresetTelling(ctx, key, true); }

int UiLoadPresetForPicture(SettingsContext* ctx, const WCHAR* key) { return LoadPresetTelling(ctx, key, false); }

int UiLoadShownPreset(SettingsContext* ctx, int shown, int* index) {
  return LoadFoundPreset(ctx, [&] { return FindShownPreset(ctx, shown); }, index);
}

int UiLoadListedPreset(SettingsContext* ctx, int shown, int* index) {
  // Each try looks at the list anew: a change that came while the file was
  // read is not the next try's.
  constexpr int kListedLoadTries = 3;
  int answer = kPresetGone;
  for (int tries = 0; tries < kListedLoadTries && answer == kPresetGone; ++tries)
    answer = LoadFoundPreset(ctx, [&] {
      const int found = FindShownPreset(ctx, shown);
      return found >= 0 ? found : std::min(shown, GetPresetCount(ctx) - 1);
    }, index);
  return answer;
}

int UiLoadPickedPreset(SettingsContext* ctx, int picked, int* index) {
  return LoadFoundPreset(ctx, [&] { return FindPickedPreset(ctx, picked); }, index);
}

int UiLoadHeldPreset(SettingsContext* ctx, int* index) {
  return LoadFoundPreset(ctx, [&] { return FindHeldPreset(ctx); }, index);
}

UINT PresetSaveMessage(PresetSaveResult result) {
  switch (result) {
    case kPresetListFull: return kString_NoRoomForPreset;
    case kPresetNoFreeFile: return kString_NoFreePresetFile;
    case kPresetNotOverwritable:
    case kPresetFileNotWritable: return kString_PresetNotOverwritable;
    case kPresetFileUnreadable: return kString_PresetFileNotSaved;
    case kPresetFileStopsEarly: return kString_PresetFileStopsEarly;
    case kPresetListChanged: return kString_ListChanged;
    default: return kString_PresetNotSaved;
  }
}

int PresetLoadedFor(int index, int answer) {
  if (answer == kPresetUnusable || answer == kPresetGone) return -1;
  return answer == kPresetFirstInstead ? 0 : index;
}

void LoadPresetWithTexts(SettingsContext* ctx, int index) {
  if (!ctx || index < 0 || index >= kMaxPresets) return;
  // The entry whose file is read is the one the snapshot is kept for.
  SettingsMutexHold hold(ctx);
  const uint64_t entry = PresetEntryIdentityAt(ctx, index);
  const int read = LoadPresetByIndex(ctx, index);
  WCHAR key[kPresetKeyChars];
  LoadPresetNameAndComment(ctx, FormatPresetKey(key, index, 0));
  // The snapshot the load took has no name: a later load from it (the
  // maintenance dialog's) would empty the name edits again.
  if (read) TakePresetSnapshotOf(ctx, key, entry);
}

int UiLoadPresetByIndex(SettingsContext* ctx, int index) {
  if (!ctx) return 0;
  if (index < 0 || index >= kMaxPresets) {
    SetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmPresetName), u"");
    SetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmPresetComment), u"");
    return 0;
  }
  WCHAR key[kPresetKeyChars];
  return UiLoadPreset(ctx, FormatPresetKey(key, index, 0));
}

void LoadFirstPresetOrDefaults(SettingsContext* ctx) {
  if (!ctx) return;
  WCHAR path[MAX_PATH + 1];
  ReadFirstPresetPath(ctx, path);
  // A damaged file of preset 0 is told, and the defaults asked for come from
  // the printer's default settings as for a printer without one.
  if (path[0] && IsFilePresent(path) && UiLoadPresetByIndex(ctx, 0) != kPresetUnusable) return;
  SettingsRecord* defaults = BuildDefaultRecordKeepingChanges(ctx, false);
  const auto before = ctx->record ? std::make_unique<SettingsRecord>(*ctx->record) : nullptr;
  LoadPresetFieldsOfRecord(ctx, defaults);
  FreeZeroed(defaults);
  ApplyPresetRules(ctx, before.get());
  WCHAR key[kPresetKeyChars];
  FinishPresetLoad(ctx, FormatPresetKey(key, 0, 0), 0, false);
  ValidateModuleSettings(ctx);
}

int SavePresetByKey(SettingsContext* ctx, const WCHAR* key) { return SavePresetFile(ctx, key, true) == kPresetSaved; }

PresetSaveResult StorePresetByIndex(SettingsContext* ctx, int index) {
  if (index < 0 || index >= kMaxPresets) return kPresetNotWritten;
  WCHAR key[kPresetKeyChars];
  return SavePresetFile(ctx, FormatPresetKey(key, index, 0), true);
}

int SavePresetByIndex(SettingsContext* ctx, int index) { return StorePresetByIndex(ctx, index) == kPresetSaved; }

int SavePresetSettingsByKey(SettingsContext* ctx, const WCHAR* key) {
  return SavePresetFile(ctx, key, false) == kPresetSaved;
}

int SavePresetSettingsByIndex(SettingsContext* ctx, int index) {
  if (index < 0 || index >= kMaxPresets) return 0;
  WCHAR key[kPresetKeyChars];
  return SavePresetSettingsByKey(ctx, FormatPresetKey(key, index, 0));
}

PresetSaveResult SaveCurrentPreset(SettingsContext* ctx, int index, int* saved) {
  if (saved) *saved = -1;
  if (!ctx || !ctx->workArea) return kPresetNotWritten;
  if (index == 0) return kPresetNotOverwritable;
  // The list, the choice of a file and the writes in one hold: another
  // process saving at the same time neither takes this entry or file nor
  // loses its own.
  SettingsMutexHold hold(ctx);
  const int count = GetPresetCount(ctx);
  if (index > 0) {
    // The preset picked, wherever other sheets moved it since; gone, nothing
    // is written (another preset in its place would be overwritten).
    const int found = FindPickedPreset(ctx, index);
    if (found < 0) return kPresetListChanged;
    if (found == 0) return kPresetNotOverwritable;
    // A save that stores nothing leaves the entry naming the file it named
    // before, not the one chosen for it here.
    WCHAR key[kPresetKeyChars], before[MAX_PATH + 1];
    ReadPresetPath(ctx, FormatPresetKey(key, found, 0), before);
    if (!AssignPresetFile(ctx, found)) return kPresetNoFreeFile;
    if (const PresetSaveResult result = StorePresetByIndex(ctx, found); result != kPresetSaved) {
      WCHAR now[MAX_PATH + 1];
      ReadPresetPath(ctx, key, now);
      if (lstrcmpW(now, before) != 0) WriteIniString(Section(ctx), key, before, Ini(ctx));
      return result;
    }
    RecordPickedPreset(ctx, found);
    if (saved) *saved = found;
    return kPresetSaved;
  }
  if (count >= kMaxPresets) return kPresetListFull;
  WCHAR file[kSettingsFilePathChars];
  if (!ChooseUserSettingsFile(ctx, file)) return kPresetNoFreeFile;
  // The file first: an entry never names a file that holds no preset.
  if (!SaveSettingsToFile(ctx->printer, file, kPresetSaveFlags, ctx)) return kPresetNotWritten;
  WCHAR name[kPresetTextChars], comment[kPresetTextChars];
  PresetTexts(ctx, name, comment);
  const int added = AppendPresetListEntry(ctx, file, name, comment);
  if (added < 0) return kPresetNotWritten;
  // The sheet names the new preset: its later changes act on this entry.
  RecordPickedPreset(ctx, added);
  if (saved) *saved = added;
  return kPresetSaved;
}

void ReloadPresetFromDefaultFile(SettingsContext* ctx, int index) {
  if (!ctx || index < 0 || index >= kMaxPresets) return;
  WCHAR key[kPresetKeyChars], path[MAX_PATH + 1], file[MAX_PATH + 1];
  FormatPresetKey(key, index, 0);
  ReadPresetPath(ctx, key, path);
  if (!path[0] || !DefaultFileOf(ctx, path, file)) return;
  const uint64_t entry = PresetEntryIdentityAt(ctx, index);
  if (PutBackPresetSnapshotOf(ctx, key, entry)) return;
  // The driver's files keep their set under the language code.
  WCHAR language[kSectionChars] = {};
  WideCopy(language, kSectionChars, GetLanguageSection(ctx));
  const bool read = TransferIniFileSection(ctx, file, language, kPresetReadFlags, false) != 0;
  FinishPresetLoad(ctx, key, entry, read);
  ValidateModuleSettings(ctx);
}

void UpgradePresetFiles(SettingsContext* ctx) {
  if (!ctx) return;
  SettingsUndoScope undo(ctx);
  const int count = GetPresetCount(ctx);
  for (int n = 0; n < count && n < kMaxPresets; ++n) {
    WCHAR key[kPresetKeyChars], path[MAX_PATH + 1], readonly[kReadonlyChars] = {};
    ReadPresetPath(ctx, FormatPresetKey(key, n, 0), path);
    // The save writes the file's section anew; the mark is put back after it.
    const bool marked = path[0] && ReadIniString(Section(ctx), u"Readonly", u"", readonly, kReadonlyChars, path) > 0;
    ReloadPresetFromDefaultFile(ctx, n);
    // A preset that could not be loaded keeps its entry and file as they
    // are: the settings held now are another preset's.
    if (UiLoadPresetByIndex(ctx, n) != kPresetUnusable) SavePresetByIndex(ctx, n);
    if (marked) WriteIniString(Section(ctx), u"Readonly", readonly, path);
  }
}
