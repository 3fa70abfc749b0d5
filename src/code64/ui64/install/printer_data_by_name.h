// Settings fields kept in printer data under the field's own name (for
// example "zdmUserCode") instead of its INI key.
#pragma once
#include <windows.h>

struct SettingsContext;
struct FieldEntry;

// 0 for a null descriptor or a field without a name; otherwise the result of
// ReadFieldFromPrinterData (flags 0) or WriteFieldToPrinterData.
int ReadFieldFromPrinterDataByName(HANDLE printer, SettingsContext* ctx, FieldEntry* entry);
int WriteFieldToPrinterDataByName(HANDLE printer, SettingsContext* ctx, FieldEntry* entry);
// Deletes the printer-data value named after the field; 1 when it is gone.
int DeleteFieldFromPrinterDataByName(HANDLE printer, FieldEntry* entry);
