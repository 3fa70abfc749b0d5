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
