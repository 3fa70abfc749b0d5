// Administrator locks as the DEVMODE merge applies them.
#pragma once
#include <windows.h>

struct SettingsContext;

// 1 when the print type is locked (zdmLock000InfoBitPrintType), else 0.
int IsPrintTypeLocked(const SettingsContext* ctx);
// Forces the locked categories' fields to the values the printer data keeps;
// 1 when every locked category was applied.
int ApplyAdministratorLocks(HANDLE printer, SettingsContext* ctx);
