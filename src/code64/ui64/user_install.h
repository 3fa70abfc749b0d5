// The per-user first use of a printer and the installation inputs that the
// entry points run before they read settings.
#pragma once
#include <windows.h>

struct SettingsContext;

// The per-user first-use check: 1 when the user's settings are usable. This
// build keeps no per-user copies yet, so the machine's settings are used as
// they are.
int CheckUserInstall(HANDLE printer);
// Follows a renamed printer's stored settings: nothing to follow yet.
void HandleRenamedPrinter(SettingsContext* ctx);
