// The user code where no job-control companion supplies it: the code set
// centrally in printer data, else the user-code INI.
#pragma once

struct SettingsContext;

// 0 for a printer reached through a server; 1 when the centrally set code
// was taken; else the result of LoadUserCode.
int LoadUserCodeForPrinter(SettingsContext* ctx);
// Puts the code in force into zdmUserCode and sends it to the companion; 1.
int RestoreUserCodeFromLogCode(SettingsContext* ctx);
// The code the sheets show: the companion's, or without a companion the one
// kept for the printer (RestoreUserCodeFromLogCode); taken as the sheet's
// starting value, so that only a person's change is written back; 1.
int PullUserCode(SettingsContext* ctx);
// The user-code provider steps: their switch is off in this build, so each
// returns at once (0, 1, 1).
int UpdateUserCodeProviderFlags(SettingsContext* ctx);
int LoadUserCodeIfEnabledUi(SettingsContext* ctx);
int InitializeUserCodeIfEnabled(SettingsContext* ctx);
// The device sheet's write-back: a use switch or code changed in the sheet
// goes to the job-control companion, where every job takes it from, and to
// the user-code INI, where it is restored from without a companion. An
// untouched sheet writes nothing, so a code kept elsewhere stays. 1 when
// written; 0 when nothing changed or a print server supplies the code.
int SaveUserCodeIfEnabled(SettingsContext* ctx);
