// Administrator locks as the DEVMODE merge applies them (the lock tests are
// in lock_checks.h).
#pragma once
#include <windows.h>

struct SettingsContext;

// Forces the locked categories' fields to the values the printer data keeps;
// 1 when every locked category was applied.
int ApplyAdministratorLocks(HANDLE printer, SettingsContext* ctx);
