// User lists in the user-settings INI: presets and their snapshots, quality
// lists, stamps and free sizes.
#pragma once
#include <windows.h>

struct SettingsContext;

// op 0 forgets the sixteen snapshots, op 3 frees them, op 2 takes and op 1
// puts back the snapshot of a preset key.
int TransferPresetSnapshot(SettingsContext* ctx, const WCHAR* presetKey, int op);
// "StampCount" of the printer.
int GetStampCount(SettingsContext* ctx);
// Keeps the current watermark settings as stamp `index`.
int SaveStampByIndex(SettingsContext* ctx, int index);
// "Count" and "QualityCount" of the printer section of the user-settings INI.
int GetPresetCount(SettingsContext* ctx);
int GetQualityListCount(SettingsContext* ctx);
// "Stamp%d%s" with the language code.
WCHAR* FormatStampSection(WCHAR* buffer, int index, int unused, SettingsContext* ctx);
// Loads the stamp of that index into the watermark fields; 1 when loaded.
int LoadStampByIndex(SettingsContext* ctx, int index);
// Saves the quality settings as quality-list entry `index`; 1 when done.
int SaveQualityFileByIndex(SettingsContext* ctx, int index);
