// The printer-data settings store: a printer's stored settings in printer
// data and the user-settings INI.
#pragma once
#include <windows.h>

struct SettingsContext;

// Loads everything for a new context; 1.
int InitPrinterState(SettingsContext* ctx);

struct FieldEntry;

// Loads the fields of a storage class from printer data and INI files (class
// 1: classes 3 and 1); 1.
int LoadSettingsByClass(HANDLE printer, int storageClass, SettingsContext* ctx);
// Stores the fields of the 4184-byte block in the user settings; 1.
int SaveBlockCSettings(SettingsContext* ctx);
// Stores one field where its storage class keeps it; 1 when written.
int WriteSettingField(HANDLE printer, SettingsContext* ctx, FieldEntry* entry, const WCHAR* iniPath);
