// Companions of the printer that settings loads may consult: the
// printer-communication settings, the print-notification library, the
// default preset files and the job-control companion. Each answers 0 and
// changes nothing while its companion is not bound.
#pragma once
#include <windows.h>

struct SettingsContext;

// The printer-communication INI section holds settings ("BidiFlag" non-zero).
int IsBidiSettingsFlagOn(SettingsContext* ctx);
// Loads the printer-communication settings of that section; 1 when loaded.
int LoadBidiSettings(SettingsContext* ctx);
// Asks the printer for its configuration; 1 on success.
int RefreshBidiStatus(SettingsContext* ctx);
// Refreshes the print-notification bits; 1 when the library answered.
int QueryPrintNotification(SettingsContext* ctx, int what);
// Rebuilds the preset list against the default preset files; 1 when done.
int InstallDefaultPresets(SettingsContext* ctx, int ask);
// Job-user fields through the job-control companion (1 in this library).
int IsJobControlEnabled();
int PullJobControlItemsIfEnabled(SettingsContext* ctx, DWORD itemMask);
int PushJobControlItemsIfEnabled(SettingsContext* ctx, DWORD itemMask);
// One-shot query of one item for the printer; 1 when the companion answered.
int QueryJobControlItem(HANDLE printer, int item, int kind, WCHAR* buffer);
