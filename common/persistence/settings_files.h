// Settings files: the header and field ranges written into an INI-format
// settings file.
#pragma once
#include <windows.h>
#include <cstdint>
#include "persistence/settings_file_transfer.h"

struct SettingsContext;

// "ZstVersion" and, unless headerOnly, "ZstMachine", "ZstLanguage" (field 169)
// and "ZstOSKind" (field 727) into the section; 1.
int WriteSettingsFileHeader(const WCHAR* file, const WCHAR* text, SettingsContext* ctx, const WCHAR* section,
                            void* reserved, int headerOnly);
