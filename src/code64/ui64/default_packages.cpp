// Default settings packages. The preset refresh needs the sub-dialogs of the
// sheets; until they exist no refresh is offered or accepted.
#include "ui64/default_packages.h"

int RunPresetRefresh(SettingsContext*, int) { return 0; }
