// Administrator locks and authentication data kept in printer data.
#pragma once
#include <windows.h>
#include <cstdint>

struct SettingsContext;

// Writes the lock data value of every field whose group is locked; 1 when
// every needed value was written, 0 at the first failure.
int WriteLockData(HANDLE printer, SettingsContext* ctx);
// One byte of printer data: "zdmLock000InfoBit" for 10418, "zdmLock001InfoBit"
// for 10426; 0 for other ids, a null out byte or a failed read.
int ReadLockInfoBits(HANDLE printer, BYTE* bits, uint16_t fieldId);
// The 4-byte printer data "AuthenticationMode"; 1 when read.
int ReadAuthenticationMode(HANDLE printer, DWORD* mode);
// Of the wanted bits: 0 user name entered, 1 password entered, 2 network key
// entered in secure mode; 0 while authentication is off.
uint16_t GetAuthenticationEntryMask(SettingsContext* ctx, uint16_t wanted);
// zdmLockInfoLockInfo, 0 or 1.
int GetLockInfoField(SettingsContext* ctx);
