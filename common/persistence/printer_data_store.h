// The printer-data settings store: a printer's stored settings in printer
// data and the user-settings INI.
#pragma once
#include <windows.h>

struct SettingsContext;

// Loads everything for a new context (a library variant's own build when it
// has one); 1.
int InitPrinterState(SettingsContext* ctx);
// Loads the stored fields of the selected blocks (1: blocks 3 and 1; 2: block
// 2 and the font tables; -1: all); 1.
int LoadSettingsByClass(HANDLE printer, int selector, SettingsContext* ctx);
// Reloads the fields of one storage class (-1: all) from the stored data.
int LoadSettingsFieldClass(HANDLE printer, SettingsContext* ctx, int storageClass, DWORD flags = 0);
