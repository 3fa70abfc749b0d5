// The printer-data settings store: a printer's stored settings in printer
// data and the user-settings INI.
#pragma once

struct SettingsContext;

// Loads everything for a new context; 1.
int InitPrinterState(SettingsContext* ctx);
