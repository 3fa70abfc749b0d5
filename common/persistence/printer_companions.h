// Companions of the printer that settings loads may consult: the
// printer-communication settings, the print-notification library, the
// default preset files. Each answers 0 and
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
// Rebuilds the preset list against the default preset files; 1 when done.
int InstallDefaultPresets(SettingsContext* ctx, int ask);
