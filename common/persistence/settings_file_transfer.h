// Settings-file transfers: a settings set as one INI section, one key per field
// under the field's name.
#pragma once
#include <windows.h>
#include <cstdint>

struct SettingsContext;

// Completed flags of a transfer.
constexpr DWORD kTransferRead = 0x1;
constexpr DWORD kTransferWrite = 0x2;

// Reads (0x1) or writes (0x2) the fields of one section of the file, named by
// the printer-section buffer; 1 or 0.
int TransferSettingsFileFields(HANDLE printer, const WCHAR* filePath, DWORD flags, SettingsContext* ctx);
// Reads (no 0x2) or writes (0x2) every field of an id range under its name in
// one section, without a header; keyBuffer is not used. 1, or 0 at the first failure.
int TransferPrinterFieldRange(const WCHAR* filePath, DWORD flags, SettingsContext* ctx, const WCHAR* section,
                              WCHAR* keyBuffer, uint16_t firstId, uint16_t lastId);
// Restores a settings set from the file; 1 when read, 0 on failure.
int RestoreSettingsFromFile(HANDLE printer, const WCHAR* filePath, DWORD flags, SettingsContext* ctx);
