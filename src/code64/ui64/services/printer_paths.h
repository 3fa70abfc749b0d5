// Names and paths that the user interface builds from a printer handle.
#pragma once
#include <windows.h>
#include <winspool.h>

// The printer's driver name into buffer (260 characters); the model's default
// driver name when the printer has none. Returns the buffer.
WCHAR* GetDriverNameForPrinter(HANDLE printer, WCHAR* buffer);
// The printer's name into buffer when it is shorter than the capacity (in
// characters); otherwise the buffer is left as it was. Returns the buffer.
WCHAR* GetPrinterNameForPrinter(HANDLE printer, WCHAR* buffer, DWORD capacity);
WCHAR* CopyPrinterNameFromInfo(WCHAR* buffer, DWORD capacity, const PRINTER_INFO_2W* info);
// The user-settings INI in the current user's settings folder (type 1) or
// the printer's settings folder (any other type), into buffer (260
// characters). 1, or 0 when the folder cannot be found or the path not fit.
int BuildUserSettingsIniPathFor(WCHAR* buffer, int type, HANDLE printer, const PRINTER_INFO_2W* info);
