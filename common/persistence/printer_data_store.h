// The printer-data settings store: a printer's stored settings in printer
// data and the user-settings INI.
#pragma once

#include <windows.h>

struct SettingsContext;
struct FieldEntry;

// Loads everything for a new context; 1.
int InitPrinterState(SettingsContext* ctx);
// Loads the INI-kept fields of a block (-1: all blocks) into the context; in
// mode 2 (the chapter pass) the option modules choose the fields through
// event 5 and the chosen ones become INI fields under their field names.
// Raises event 18 with {block, mode}; 1.
int LoadSettingsFieldClass(HANDLE printer, SettingsContext* ctx, int block, int mode);

// Single fields.
int WriteFieldToPrinterData(HANDLE printer, SettingsContext* ctx, FieldEntry* entry);
// image: a section pointer of an INI image (read with the caller's position),
// or null for the file. 1 when the key was present and read, 0 when absent or
// empty; a field without a key or a path that is not a drive path gives 1.
int ReadFieldFromIni(SettingsContext* ctx, FieldEntry* entry, const WCHAR* iniPath, const char* image,
                     DWORD* readPosition);
// sectionText: a section text to append to at the fill offset (capacity
// kIniSectionTextSize), or null to write the file. 1 or 0.
int WriteFieldToIni(HANDLE printer, SettingsContext* ctx, FieldEntry* entry, const WCHAR* iniPath,
                    char* sectionText, DWORD* fill);
