// The user code where no job-control companion supplies it: the code set
// centrally in printer data, else the user-code INI.
#pragma once

struct SettingsContext;

// 0 for a printer reached through a server; 1 when the centrally set code
// was taken; else the result of LoadUserCode.
int LoadUserCodeForPrinter(SettingsContext* ctx);
// Puts the code in force into zdmUserCode and sends it to the companion; 1.
int RestoreUserCodeFromLogCode(SettingsContext* ctx);
// The user-code provider steps: their switch is off in this build, so each
// returns at once (0, 1, 1, 0).
int UpdateUserCodeProviderFlags(SettingsContext* ctx);
int LoadUserCodeIfEnabledUi(SettingsContext* ctx);
int InitializeUserCodeIfEnabled(SettingsContext* ctx);
int SaveUserCodeIfEnabled(SettingsContext* ctx);
