// The colour-matching and user-quality controls and dialogs. Not built yet:
// they answer no message.
#include "ui64/module_procedures.h"

int ColorProfileModuleMessageProc(SettingsContext*, void*, void*, UINT, WPARAM, LPARAM, void*) { return 0; }
