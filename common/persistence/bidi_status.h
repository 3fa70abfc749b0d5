// The printer's configuration asked over bidirectional communication.
#pragma once

struct SettingsContext;
struct SettingsRecord;

// Asks the printer for its status into the settings being edited; 1 on
// success, 0 on failure.
int RefreshBidiStatusWithSettings(SettingsContext* ctx, SettingsRecord* settings);
