// The input-tray controls of the device option page. Not built yet: they
// answer no message.
#include "ui64/module_procedures.h"

int InputTrayMessageProc(SettingsContext*, void*, void*, UINT, WPARAM, LPARAM, void*) { return 0; }
