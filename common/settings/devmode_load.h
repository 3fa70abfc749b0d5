// Loading a caller's DEVMODE into a context's settings.
#pragma once
#include <windows.h>

struct SettingsContext;

// Load flags of DevmodeToSettings.
inline constexpr DWORD kLoadModify = 0x8;
inline constexpr DWORD kLoadFromSettingsFile = 0x10000000;

// Loads the DEVMODE (read only; may be null: the settings record is applied
// again) into the context's settings; 0 when it cannot be done, else 1.
int DevmodeToSettings(SettingsContext* ctx, const DEVMODEW* devmode, DWORD flags);
