// The printer's configuration asked over bidirectional communication.
#pragma once

struct SettingsContext;

// Asks the printer and stores its answer; 1 on success, 0 on failure.
int RefreshBidiStatus(SettingsContext* ctx);
