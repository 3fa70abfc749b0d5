// The custom paper size controls and dialogs. Not built yet: no command and
// no message is answered (the common row answers no command either).
#include "ui64/module_procedures.h"

int CustomPaperModuleCommand(SettingsContext*, uint16_t, void*) { return 0; }
int CustomPaperModuleMessageProc(SettingsContext*, void*, void*, UINT, WPARAM, LPARAM, void*) { return 0; }
