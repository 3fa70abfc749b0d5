// The preset entry a user picked, kept so that a change made later acts on
// that entry and not on whatever another sheet moved into its place.
#pragma once
#include <windows.h>
#include <cstdint>

struct SettingsContext;

// A preset entry's identity, the one form by which the picked, the named and
// the held preset are known: its file with its name, hashed (never 0; an
// absent text counts as empty). A move keeps it, and so does a comment,
// which says something of the preset and is no other preset. A preset
// deleted and a new one given its file is another entry unless the new one
// took the same name too; so is an entry another sheet renamed, which a
// sheet then no longer finds: it names no preset rather than another one.
// This sheet's own writes of an entry keep it (NotePresetEntryRewritten).
uint64_t PresetEntryIdentity(const WCHAR* file, const WCHAR* name);
// The identity of entry `index` as the file holds it now (0 for an index
// outside 0-15); *namesFile, when given: whether the entry names a file.
uint64_t PresetEntryIdentityAt(SettingsContext* ctx, int index, bool* namesFile = nullptr);
// This sheet wrote entry `index` (its name, comment or file), which was the
// entry `before` (PresetEntryIdentity) just before: every pick, name, hold
// and refusal this sheet keeps of that entry now knows it as it stands, so
// that the sheet's own rename leaves it the same preset. Called in the hold
// that wrote it.
void NotePresetEntryRewritten(SettingsContext* ctx, uint64_t before, int index);
// The index of a "PresetList%d" key (0-15); -1 for any other text.
int PresetKeyIndex(const WCHAR* key);
// The preset list as the file holds it now is what the lists show: called
// when a list of presets is filled.
void NotePresetListShown(SettingsContext* ctx);
// Where the entry the lists showed at `index` stands in the list the file
// holds now: a pick from a list acts on the preset it showed, not on the one
// another sheet moved into its place. -1 when it is gone; `index` itself
// when the lists showed fewer.
int FindShownPreset(SettingsContext* ctx, int index);
// Entry `index` as the file holds it now becomes the picked one: as it is
// loaded for the user, and after this sheet's own change.
void RecordPickedPreset(SettingsContext* ctx, int index);
// The same after this sheet renamed the entry: the lists show its new name.
void RecordRenamedPreset(SettingsContext* ctx, int index);
// The same for the entry of a "PresetList%d" key; a key of no entry keeps nothing.
void RecordPickedPresetKey(SettingsContext* ctx, const WCHAR* key);
// The same after this sheet wrote the entry of the key (RecordRenamedPreset).
void RecordRewrittenPresetKey(SettingsContext* ctx, const WCHAR* key);
// Where the preset picked at `index` stands in the list the file holds now:
// the entry of the recorded identity (at `index` when two match), -1
// when none is left. Without a pick at `index` (the sheet was opened on it,
// not picked there) the preset the lists showed there (FindShownPreset).
// Callers that change the entry hold the settings mutex from this look-up
// to their write.
int FindPickedPreset(SettingsContext* ctx, int index);
// An entry as one look-up found it: its place and what it held then.
struct PresetEntryMark {
  int index;       // -1: none
  uint64_t entry;  // its identity (PresetEntryIdentity)
};
// Entry `index` as the file holds it now, to be recorded as the picked one
// later (after a question to the user) without reading it again: by then
// another sheet may have put another preset at its place.
PresetEntryMark MarkPreset(SettingsContext* ctx, int index);
// The marked entry becomes the picked one, wherever it stands now.
void RecordPickedMark(SettingsContext* ctx, const PresetEntryMark& mark);
// The picked entry as recorded, to be put back (RecordPickedMark) when a
// pick loads nothing after all.
PresetEntryMark PickedPresetMark(SettingsContext* ctx);
// The entry at `index` is the one whose name the maintenance dialog saved
// last (-1: none, as the dialog opens).
void RecordNamedPreset(SettingsContext* ctx, int index);
// Where that entry stands in the list the file holds now; -1 when none was
// named or it is gone.
int FindNamedPreset(SettingsContext* ctx);
