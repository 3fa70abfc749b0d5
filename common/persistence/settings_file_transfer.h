// Settings-file transfers: a settings set as one INI section, one key per field
// under the field's name.
#pragma once
#include <windows.h>
#include <cstdint>

struct SettingsContext;

// Completed flags of a transfer.
constexpr DWORD kTransferRead = 0x1;
constexpr DWORD kTransferWrite = 0x2;
constexpr DWORD kTransferPrinterConfiguration = 0x100;

// Reads (0x1) or writes (0x2) the fields of one section of the file, named by
// the printer-section buffer: the plain walk, or with 0x100 the printer's
// configuration fields; 1 or 0.
int TransferSettingsFileFields(HANDLE printer, const WCHAR* filePath, DWORD flags, SettingsContext* ctx);
// Reads (no 0x2) or writes (0x2) every field of an id range under its name in
// one section, without a header; keyBuffer is not used. 1, or 0 at the first failure.
int TransferPrinterFieldRange(const WCHAR* filePath, DWORD flags, SettingsContext* ctx, const WCHAR* section,
                              WCHAR* keyBuffer, uint16_t firstId, uint16_t lastId);
// Restores a settings set from the file; 1 when read, 0 on failure. Only the
// printer-configuration kind (0x100) is handled so far; any other kind reads
// nothing and reports 0 with last error 2.
int RestoreSettingsFromFile(HANDLE printer, const WCHAR* filePath, DWORD flags, SettingsContext* ctx);
// Saves a settings set to the file; 1 when written. The same kinds as the restore.
int SaveSettingsToFile(HANDLE printer, const WCHAR* filePath, DWORD flags, SettingsContext* ctx);
