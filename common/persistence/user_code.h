// The user code of the DEVMODE merge.
#pragma once

struct SettingsContext;

// Loads the user code when the library's user-code switch is on; 1.
int LoadUserCodeIfEnabled(SettingsContext* ctx);
