// The job-merge and preview keys of a printer's user settings.
#pragma once
#include <windows.h>

struct SettingsContext;

// Modes of CopyJobMergeKeys.
inline constexpr int kJobMergeInitial = 0;
inline constexpr int kJobMergeSetPackage = 1;
inline constexpr int kJobMergeRefresh = 2;

// Mode 0 copies the model's keys, mode 1 sets "DefaultZst" to the value,
// mode 2 refreshes after an upgrade (keys the model dropped are emptied,
// the others keep the user's values). 1, or 0 when a path, the section or
// (mode 1) the value is missing.
int CopyJobMergeKeys(SettingsContext* ctx, int mode, const WCHAR* value);
// The per-user "KSP" and "PREVIEW" folders into the per-user INI; 1 when its
// path and the printer's name are known.
int WritePerUserJobMergePaths(HANDLE printer);
// Mode 2 of CopyJobMergeKeys.
int RefreshJobMergeKeys(SettingsContext* ctx);
