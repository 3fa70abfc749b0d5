// User lists after an upgrade: the stored presets, quality lists, stamps,
// free sizes and job-merge keys brought into the current form, and the
// default preset and quality files of the model's package completed.
#pragma once
#include <windows.h>

struct SettingsContext;

// Stores the device settings (a local printer), refreshes the job-merge
// keys and stores every list entry again; 1.
int RefreshUserListsAfterUpgrade(HANDLE printer, SettingsContext* ctx);
// Copies the "condition", "disable" and language sections that the package
// keeps for each listed file into that file; 1, 0 without memory.
int FillDefaultPresetFileSections(SettingsContext* ctx);
