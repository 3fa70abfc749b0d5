// The settings summary dialogs. Not built yet: they answer no message.
#include "ui64/module_procedures.h"

int SummaryMessageProc(SettingsContext*, void*, void*, UINT, WPARAM, LPARAM, void*) { return 0; }
