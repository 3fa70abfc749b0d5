// Settings-file transfers: a settings set as one INI section, one key per field
// under the field's name.
#pragma once
#include <windows.h>

struct SettingsContext;

// Transfer flags.
constexpr DWORD kTransferRead = 0x1;
constexpr DWORD kTransferWrite = 0x2;
constexpr DWORD kTransferPrinterConfiguration = 0x100;

// Restores a settings set from the file (section: the printer-section buffer);
// 1 when read, 0 on failure. Only the printer-configuration kind (0x100) is
// handled so far; any other kind reads nothing and reports 0.
int RestoreSettingsFromFile(HANDLE printer, const WCHAR* filePath, DWORD flags, SettingsContext* ctx);
// Saves a settings set to the file; 1 when written. The same kinds as the restore.
int SaveSettingsToFile(HANDLE printer, const WCHAR* filePath, DWORD flags, SettingsContext* ctx);
