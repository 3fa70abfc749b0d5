// Settings files: the header and field ranges written into an INI-format
// settings file.
#pragma once
#include <windows.h>
#include <cstdint>

struct SettingsContext;

// "ZstVersion" and, unless headerOnly, "ZstMachine", "ZstLanguage" (field 169)
// and "ZstOSKind" (field 727) into the section; 1.
int WriteSettingsFileHeader(const WCHAR* file, const WCHAR* text, SettingsContext* ctx, const WCHAR* section,
                            void* reserved, int headerOnly);
// With flag 2 writes each field of the range under its field name (numbers
// as decimal, texts as text); 1 when every write succeeded.
int TransferPrinterFieldRange(const WCHAR* file, DWORD flags, SettingsContext* ctx, const WCHAR* section,
                              WCHAR* buffer, uint16_t firstId, uint16_t lastId);
