// The user code of a printer from the user-code INI "KQ00C170.ini".
#pragma once

struct SettingsContext;

// Sets zdmLogCodeUse, zdmLogCode, zdmDllLogCode and zdmUserCodeFIX from the
// INI, writing its missing keys; 1, or 0 without memory.
int LoadUserCode(SettingsContext* ctx);
// 1 without loading for a printer reached through a server that supplies the
// code (zdmServerLogCode); else LoadUserCode.
int LoadLocalUserCode(SettingsContext* ctx);
// LoadLocalUserCode when the library's user-code switch is on, else 1.
int LoadUserCodeIfEnabled(SettingsContext* ctx);
