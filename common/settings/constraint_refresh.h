// Bringing the settings in line with the option model's rules.
#pragma once

struct SettingsContext;

// Runs the option actions of every field that has an option node, in field
// table order; the number of rows visited.
int RefreshConstraintStates(SettingsContext* ctx);
