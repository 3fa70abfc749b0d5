// The install INI "KQ00C170.ini": display language, paper, unit and user
// code that an installer hands over per printer, or that the user's locale
// seeds.
#pragma once
#include <windows.h>

struct SettingsContext;

// Takes the waiting values over (or seeds them from the locale), follows the
// help file's language and applies the result to the context's settings.
void SyncInstallIniSettings(const WCHAR* printerName, SettingsContext* ctx);
// 1 when waiting values ("ZolpInstDone"=0 with "DispLang") were taken over.
int ImportInstallIniSettings(const WCHAR* printerName, SettingsContext* ctx);
// The values from the user's locale; 1.
int ComputeLocaleInstallDefaults(const WCHAR* printerName, SettingsContext* ctx);
// After a rename: the current values written back and taken over again; 1,
// 0 when the path cannot be had.
int ResetInstallIniSettings(const WCHAR* printerName, SettingsContext* ctx);
