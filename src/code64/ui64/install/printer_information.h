// The printer information that the model-list INI and the model's default
// settings file supply: user-list defaults (free sizes, stamps), the
// settings-file version and printer-level keys, and the repair of broken
// free-size and stamp lists.
#pragma once
#include <windows.h>

struct SettingsContext;

// With the model-list INI as source and the shared user-settings INI as
// target: the version (mode non-zero) or the user-list defaults (mode 0),
// then "KESTOINFO" and the default free sizes. 1, 0 without buffers.
int TransferPrinterInformation(HANDLE printer, void* information, int mode, SettingsContext* ctx);
// Free sizes, stamps and printer-level keys of the language section, copied
// when the destination is missing or of another major version; 1, 0 when
// the printer or language section is missing.
// The free-size and stamp lists of the language section (counts, then each
// section's "ZstVersion" and field keys), at most the given numbers of each.
void CopyFreeSizeAndStampSections(const WCHAR* destination, const WCHAR* source, int maxFreeSizes, int maxStamps,
                                  SettingsContext* ctx);
int TransferUserListDefaults(const WCHAR* destination, const WCHAR* source, SettingsContext* ctx);
// "ZstVersion" of the language section; 1, 0 without a language section.
int TransferZstVersion(const WCHAR* destination, const WCHAR* source, SettingsContext* ctx);
// The non-empty free-size values of the model's default settings file into
// the destination; marks the source done keeping its time. 1 when the
// default settings file is known.
int TransferDefaultFreeSizes(const WCHAR* destination, const WCHAR* source, SettingsContext* ctx);
// Free sizes with a missing value and stamps lacking one are rebuilt from
// the model's lists; the settings are unchanged. 1, 0 without a path or section.
int RepairFreeSizesAndStamps(SettingsContext* ctx);
