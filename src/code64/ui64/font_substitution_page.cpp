// The font substitution dialogs. Not built yet: they answer no message.
#include "ui64/module_procedures.h"

int FontSubstitutionMessageProc(SettingsContext*, void*, void*, UINT, WPARAM, LPARAM, void*) { return 0; }
