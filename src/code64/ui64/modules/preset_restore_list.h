// The choices that a refresh of the default presets must not change: kept
// while the preset maintenance dialog is open and put back when it closes.
#pragma once

struct SettingsContext;

// Frees any list, then records {field-table row, choice} of every field the
// refresh must keep, ended by {0, 0}; no list when no field qualifies. 1 when
// a list exists afterwards.
int BuildPendingRestoreList(SettingsContext* ctx);
// 1 while a list exists.
int HasPendingRestoreList(SettingsContext* ctx);
// Sets every listed field back to its choice and frees the list; 1 when
// there was one.
int ApplyPendingRestoreList(SettingsContext* ctx);
void FreePendingRestoreList(SettingsContext* ctx);
