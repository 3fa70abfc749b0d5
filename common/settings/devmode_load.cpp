// Loading a DEVMODE. The load's steps come with the DEVMODE construction;
// until then the settings record stays as it is.
#include "settings/devmode_load.h"

int DevmodeToSettings(SettingsContext*, const DEVMODEW*, DWORD) { return 1; }
