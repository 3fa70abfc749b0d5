// Loading a DEVMODE into a context's settings and the settings derived from
// it.
#pragma once
#include <windows.h>

struct SettingsContext;

// Copies a DEVMODE's public part and, when it carries this driver's private
// part, that too into the settings record, keeping the record's own size and
// version members; 1 when copied, 0 for a missing or malformed DEVMODE.
int DevmodeToSettings(SettingsContext* ctx, const DEVMODEW* devmode, DWORD flags);
// Replaces the settings with the model's default settings.
int BuildModelDefaultSettings(SettingsContext* ctx);
