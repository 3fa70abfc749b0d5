// The preset whose settings the sheet holds: the last preset a load for the
// user applied (preset 0 where it stood in for another model's file). A pick
// that is refused applies nothing, so the preset held before stays held;
// that is the preset the sheet names, and the only one whose file a rename
// may write the sheet's settings into.
#pragma once
#include <windows.h>
#include <cstdint>

struct SettingsContext;

// The sheet holds the settings of preset `index` as the list stands now
// (-1: of no listed preset); no refused load is remembered.
void HoldPreset(SettingsContext* ctx, int index);
// A load for the user of the preset of a "PresetList%d" key, whose entry
// was `entry` (PresetEntryIdentity) as the load read it, answered `answer`
// (UiLoadPreset's): the preset whose settings it applied is held, preset 0
// where it stood in; a load that applied nothing leaves the preset held as
// it was. The entry is known by what the load read, not by what stands at
// the key now: another sheet may have moved the list since.
void NotePresetLoad(SettingsContext* ctx, const WCHAR* key, uint64_t entry, int answer);
// The load of the preset of the key, whose entry was `entry`, was refused
// with message `messageId`, which named its file.
void NotePresetRefused(SettingsContext* ctx, const WCHAR* key, uint64_t entry, UINT messageId);
// Where the held preset stands in the list the file holds now, followed by
// its identity through moves; -1 when none is held or its entry is gone
// (deleted, its file given to another preset, or renamed by another sheet).
int FindHeldPreset(SettingsContext* ctx);
// Whether the sheet holds the settings of the preset at `index` and no load
// of it was refused since: its settings may be stored as that preset's.
bool HoldsPresetSettings(SettingsContext* ctx, int index);
// The message the last refused load of the preset at `index` showed; 0 when
// its last load was not refused.
UINT RefusedPresetMessage(SettingsContext* ctx, int index);
// The held preset as it stands now is the one Preset Maintenance opened on
// (heldAsOpened), followed through this sheet's renames until it closes.
void NoteHeldAsOpened(SettingsContext* ctx);
// The preset held as Preset Maintenance opened is held again, with its
// refusal as it stood then: the dialog's changes to the settings were taken
// back, and the preset they are with them.
void HoldAsOpened(SettingsContext* ctx);
