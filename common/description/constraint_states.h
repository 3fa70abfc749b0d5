// The action lists of every option, run over a context's settings.
#pragma once

struct SettingsContext;

// For each field of the context's table, in order, runs its option node's
// actions; the number of field entries.
int RefreshConstraintStates(SettingsContext* ctx);
