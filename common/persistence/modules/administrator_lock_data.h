// The administrator's lock data, the special-function switches and the custom
// media, kept in printer data and the model's user information file.
#pragma once
#include <windows.h>
#include <cstdint>
#include <span>

struct SettingsContext;

inline constexpr WCHAR kLockDefaultDataValue[] = u"LockDefaultData";

// One lock data value: the printer-data name, the field it holds, the lock
// bit of its group, and whether it is a 260-byte REG_SZ text (else 4 bytes).
struct LockDataValue {
  const WCHAR* name;
  uint16_t field;
  uint16_t lockBit;
  bool text;
};
// The 19 values in writing order.
std::span<const LockDataValue> GetLockDataValues();

// Reads "LockDefaultData" (exactly one settings record) into the
// default-settings copy, keeping the copy's own passwords and keys; 1 when
// read, 0 when the copy is missing or the value is missing or of another size.
int LoadLockDefaultData(HANDLE printer, SettingsContext* ctx);
// Writes the default-settings copy, its passwords and keys blanked, to
// "LockDefaultData"; 1 when written. The graphics library writes no lock
// data: there it reads the value back instead.
int SaveLockDefaultData(HANDLE printer, SettingsContext* ctx);
// Forces every locked category from its lock data; 1 when all were applied,
// 0 when a needed value is missing (the categories before it stay applied).
int ApplyAdministratorLocks(HANDLE printer, SettingsContext* ctx);
// Sets the special-function switches (fields 1200 to 1215).
void LoadSpecialFunctions(SettingsContext* ctx);
// Empties the custom media: count = maximum, every slot type 1, no name.
void ResetCustomMedia(SettingsContext* ctx);
// The custom media table as a whole; 1 when loaded or written.
int LoadCustomMedia(HANDLE printer, SettingsContext* ctx);
int SaveCustomMedia(HANDLE printer, SettingsContext* ctx);
