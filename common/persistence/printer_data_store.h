// The printer-data settings store: a printer's stored settings in printer
// data and the user-settings INI.
#pragma once

#include <windows.h>

struct SettingsContext;

// Loads everything for a new context; 1.
int InitPrinterState(SettingsContext* ctx);
// Loads the INI-kept fields of a block (-1: all blocks) into the context; in
// mode 2 (the chapter pass) the option modules choose the fields through
// event 5 and the chosen ones become INI fields under their field names.
// Raises event 18 with {block, mode}; 1.
int LoadSettingsFieldClass(HANDLE printer, SettingsContext* ctx, int block, int mode);

struct FieldEntry;

// Loads the fields of a storage class from printer data and INI files (class
// 1: classes 3 and 1); 1.
int LoadSettingsByClass(HANDLE printer, int storageClass, SettingsContext* ctx);
// Stores the fields of the 4184-byte block in the user settings; 1.
int SaveBlockCSettings(SettingsContext* ctx);
// Stores one field where its storage class keeps it; 1 when written.
int WriteSettingField(HANDLE printer, SettingsContext* ctx, FieldEntry* entry, const WCHAR* iniPath);
