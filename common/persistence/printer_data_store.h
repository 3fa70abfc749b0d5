// The printer-data settings store: a printer's stored settings in printer
// data and the user-settings INI.
#pragma once
#include <windows.h>

struct SettingsContext;

// Loads everything for a new context (a library variant's own build when it
// has one); 1.
int InitPrinterState(SettingsContext* ctx);
// Loads the stored fields of the selected blocks (1: blocks 3 and 1; 2: block
// 2 and the font tables; -1: all); 1.
int LoadSettingsByClass(HANDLE printer, int selector, SettingsContext* ctx);
// Loads the INI-kept fields of a block (-1: all blocks) into the context; in
// mode 2 (the chapter pass) the option modules choose the fields through
// event 5 and the chosen ones become INI fields under their field names.
// Raises event 18 with {block, mode}; 1.
int LoadSettingsFieldClass(HANDLE printer, SettingsContext* ctx, int block, int mode);
