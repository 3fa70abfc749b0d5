// Settings-file operations of the user-interface library: the header and
// lock checks that tell the user when a file does not fit, the printer-level
// fields of the model's default package and the text copy of the settings.
#pragma once
#include <windows.h>

struct SettingsContext;

// CheckSettingsFileHeader, and message 10023 with the file's path when the
// check fails, show is set and flags hold no 0x10. 0 on a failed check.
int UiCheckSettingsFileHeader(const WCHAR* filePath, const WCHAR* section, DWORD flags, int show,
                              SettingsContext* ctx, const char* sectionPointer, char* sectionText, DWORD* position,
                              int exactVersion);
// CheckFileAgainstLocks, and message 12041 with the file's path at the first
// locked field the file does not agree with (0).
int UiApplyRestoredFieldFixups(SettingsContext* ctx, const WCHAR* filePath, const WCHAR* section, DWORD flags);
// The header and the printer-level fields into the language section of the
// model's default package; 1, 0 without buffers.
int SaveDefaultZstFieldRanges(SettingsContext* ctx);
// WriteSettingsTextFile under the driver's name for flags within 0x8002.
int WriteSettingsTextCopy(HANDLE printer, const WCHAR* settingsFile, DWORD flags, SettingsContext* ctx);
// The selected fields into "KQ00C172.txt" of the settings directory (the
// settings file is not written); 0 without a path.
int WriteSettingsTextFile(HANDLE printer, const WCHAR* settingsFile, DWORD flags, SettingsContext* ctx);
