// The printer-data settings store: a printer's stored settings in printer
// data and the user-settings INI.
#pragma once
#include <windows.h>

struct SettingsContext;
struct FieldEntry;

// Loads everything for a new context; 1.
int InitPrinterState(SettingsContext* ctx);
// One field from the printer-data value named by its INI key: 1 when read,
// 1 for a field without a key. The value is the field's raw storage (a bit
// field: 4 bytes of its bit's value); a value of another size or an
// unreadable one leaves the field as it was.
int ReadFieldFromPrinterData(HANDLE printer, SettingsContext* ctx, FieldEntry* entry, DWORD flags, void* source);
// Writes one field under its INI key; 1 when written, 1 also for a field
// without a key, 0 on failure.
int WriteFieldToPrinterData(HANDLE printer, SettingsContext* ctx, FieldEntry* entry);
// Loads the fields of a storage block from printer data; 1.
int LoadSettingsFieldClass(HANDLE printer, SettingsContext* ctx, int block, int mode);
int LoadSettingsByClass(HANDLE printer, int block, SettingsContext* ctx);
// Writes the fields of a storage class to printer data; SavePrinterSettings
// stores classes 3 and 1. 1 when everything was stored.
int SaveSettingsToPrinterData(HANDLE printer, SettingsContext* ctx, int storageClass, DWORD flags);
int SavePrinterSettings(HANDLE printer, SettingsContext* ctx);
