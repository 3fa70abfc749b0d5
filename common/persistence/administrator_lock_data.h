// The administrator's lock data, the special-function switches and the custom
// media, kept in printer data and the model's user information file.
#pragma once
#include <windows.h>

struct SettingsContext;

inline constexpr WCHAR kLockDefaultDataValue[] = u"LockDefaultData";

// Reads "LockDefaultData" into the default-settings copy; 1 when read, 0 when
// the copy is missing or the value is missing or larger than a record.
int LoadLockDefaultData(HANDLE printer, SettingsContext* ctx);
// Writes the default-settings copy to "LockDefaultData"; 1 when written. The
// graphics library writes no lock data: there it reads the value back instead.
int SaveLockDefaultData(HANDLE printer, SettingsContext* ctx);
// Sets the special-function switches (fields 1200 to 1215).
void LoadSpecialFunctions(SettingsContext* ctx);
// The custom media table as a whole; 1 when loaded or written.
int LoadCustomMedia(HANDLE printer, SettingsContext* ctx);
int SaveCustomMedia(HANDLE printer, SettingsContext* ctx);
