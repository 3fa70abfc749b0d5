// The trays' paper fields of an installed printer kept in an older form: the
// paper's choice in place of its paper code.
#pragma once
#include <windows.h>

struct SettingsContext;

// Each tray paper field that holds a paper's choice takes that paper's code,
// in the context and in the printer's data; the number of fields converted.
int ConvertTrayPapersToCodes(HANDLE printer, SettingsContext* ctx);
