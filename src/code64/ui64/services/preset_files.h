// Favourites (presets) loaded and stored by the user-interface library: the
// preset's settings file with its name and comment, the fallback to preset 0
// for a file that cannot be used, and the refresh after a driver upgrade.
#pragma once
#include <windows.h>

struct SettingsContext;

// What UiLoadPreset answers for a preset whose file is missing, empty or cut
// short: the message named the file, and the settings are as they were.
constexpr int kPresetUnusable = -1;
// What it answers when preset 0's settings, name and comment were loaded in
// the place of a file of another model, version or language.
constexpr int kPresetFirstInstead = -2;
// What a load of a preset the lists showed (or the sheet picked) answers when
// that preset is no longer listed: nothing was loaded, and nothing told.
constexpr int kPresetGone = -3;
// Loads the preset of a "PresetList%d" key: its snapshot when it has one (1),
// else its file, its name and comment, its stamp; takes its snapshot when a
// file was read. The modules' verdict otherwise. A file of another model,
// version or language is named in a warning and its entry emptied, and
// preset 0 is loaded in its place, kept as the key's snapshot
// (kPresetFirstInstead, from the snapshot too; kPresetUnusable when preset
// 0's file cannot be read either). A key that names no file, or a file that
// is missing, empty or cut short, is named in a message and changes nothing
// (kPresetUnusable).
int UiLoadPreset(SettingsContext* ctx, const WCHAR* key);
// UiLoadPreset of the preset the lists showed at `shown` (FindShownPreset),
// wherever it stands now: found, its entry read and recorded as the picked
// one in one hold of the settings mutex, so that no other sheet's delete or
// move comes between the preset chosen and the entry loaded. kPresetGone,
// with nothing loaded or told and the pick recorded before kept, when the
// preset is no longer listed or another sheet changed its entry while its
// file was read: the caller says that the list changed. *index: where the
// preset stands now; -1 with kPresetGone.
int UiLoadShownPreset(SettingsContext* ctx, int shown, int* index);
// The same after this sheet's own change of the list (its Delete or Refresh,
// the message that two presets share a name): the preset the lists showed at
// `shown` wherever it stands now, else, gone meanwhile (another sheet deleted
// or changed it), whatever stands at that place now (the last preset when
// fewer are left), loaded and never told gone. kPresetGone only for an
// empty list, or when each of a few tries found the entry changed while its
// file was read.
int UiLoadListedPreset(SettingsContext* ctx, int shown, int* index);
// The same for the preset this sheet picked at `picked` (FindPickedPreset).
int UiLoadPickedPreset(SettingsContext* ctx, int picked, int* index);
// The same for the preset whose settings the sheet holds (FindHeldPreset).
int UiLoadHeldPreset(SettingsContext* ctx, int* index);
// The preset whose settings a load of preset `index` that answered `answer`
// left in the sheet: `index`, 0 when preset 0 stood in, -1 when nothing was
// loaded (kPresetUnusable, kPresetGone). What the sheet then names as its preset.
int PresetLoadedFor(int index, int answer);
// The same for the preset list's pictures, drawn again and again: a preset
// that cannot be used is not told and its entry not emptied (kPresetUnusable;
// the list greys it).
int UiLoadPresetForPicture(SettingsContext* ctx, const WCHAR* key);
// The values under "<key>Name" and "<key>Comment" (up to 1025 characters)
// into the preset name and comment fields, cut to the fields' sizes.
void LoadPresetNameAndComment(SettingsContext* ctx, const WCHAR* key);
// An index outside 0-15 empties the name and comment fields and loads nothing
// (0); otherwise UiLoadPreset of its key.
int UiLoadPresetByIndex(SettingsContext* ctx, int index);
// The common library's load of preset `index` (0-15; any other loads nothing),
// then its name and comment as binding reads them (the preset's file holds
// neither, so the load alone would leave the pages' name edits empty), kept
// in the preset's snapshot too.
void LoadPresetWithTexts(SettingsContext* ctx, int index);
// Preset 0 as Restore Defaults chooses it: from its file, or, for a printer
// that has no preset file (installed without the package's presets) or whose
// file cannot be used (told), the fields a preset holds from the printer's
// default settings.
void LoadFirstPresetOrDefaults(SettingsContext* ctx);
// What a save of the current settings as a preset came to.
enum PresetSaveResult {
  kPresetSaved,
  kPresetListFull,         // 16 presets listed already
  kPresetNoFreeFile,       // every favourite settings file holds a preset
  kPresetNotOverwritable,  // preset 0, the driver's own
  kPresetNotWritten,       // the file or the list could not be written
  kPresetListChanged,      // the preset to overwrite is no longer listed
  kPresetNoFile,           // the entry names no file (emptied after an unusable one)
  kPresetFileNotWritable,  // the preset's file is read-only
  kPresetFileUnreadable,   // the preset's file stands there but cannot be read, so cannot be rewritten
  kPresetFileStopsEarly,   // zero bytes stop the reading of the preset's file before text that follows
};
// The message that tells why a preset save kept nothing.
UINT PresetSaveMessage(PresetSaveResult result);
// Stores the preset settings in the file named under the key, then the name
// and comment fields under "<key>Name" and "<key>Comment"; drops the
// snapshots. An entry that names no file, or whose file cannot be written,
// keeps its name and comment as they were. 1 when all was stored.
int SavePresetByKey(SettingsContext* ctx, const WCHAR* key);
int SavePresetByIndex(SettingsContext* ctx, int index);
// SavePresetByIndex telling why nothing was stored: kPresetNoFile,
// kPresetFileNotWritable, kPresetFileUnreadable, kPresetNotWritten (the
// folder, or the list after the file).
PresetSaveResult StorePresetByIndex(SettingsContext* ctx, int index);
// The same without the name and comment.
int SavePresetSettingsByKey(SettingsContext* ctx, const WCHAR* key);
int SavePresetSettingsByIndex(SettingsContext* ctx, int index);
// The current settings, with the name and comment fields, over the preset
// picked at `index` (1-15; found by its file and name wherever it stands
// now, its entry given a file when it names none or a per-user copy), or as
// a new entry at the list's end (index -1). The list is read, the file
// chosen and both written inside one hold of the settings mutex, the entry
// saved recorded as the picked one. *saved: the preset's index, -1 when
// nothing was kept.
PresetSaveResult SaveCurrentPreset(SettingsContext* ctx, int index, int* saved);
// After an upgrade: preset `index` from the driver's own settings file of the
// same name ("zsd" in the settings directory) when there is one.
void ReloadPresetFromDefaultFile(SettingsContext* ctx, int index);
// Every preset loaded and stored again; a file's "Readonly" mark is kept.
// The current settings are left as they were.
void UpgradePresetFiles(SettingsContext* ctx);
