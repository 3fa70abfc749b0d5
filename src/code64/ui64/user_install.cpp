// Per-user first use and installation inputs. The installation steps that
// fill these in come with the printer installation; until then each leaves
// the settings as loaded.
#include "ui64/user_install.h"

int CheckUserInstall(HANDLE) { return 1; }
void HandleRenamedPrinter(SettingsContext*) {}
