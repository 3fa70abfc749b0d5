// The printer-data settings store: a printer's stored settings in printer
// data and the user-settings INI.
#pragma once

#include <windows.h>

struct SettingsContext;

// Modes of a save pass.
constexpr DWORD kSaveDeviceConfiguration = 1;
constexpr DWORD kSaveForce = 0x80000000;

// Loads everything for a new context, then merges a settings copy that the
// bidirectional communication left in the bidi INI file; 1.
int InitPrinterState(SettingsContext* ctx);
// Saves the stored fields of a block to printer data; 1.
int SaveSettingsToPrinterData(HANDLE printer, SettingsContext* ctx, int block, DWORD flags);
// Loads the INI-kept fields of a block (-1: all blocks) into the context; in
// mode 2 (the chapter pass) the option modules choose the fields through
// event 5 and the chosen ones become INI fields under their field names.
// Raises event 18 with {block, mode}; 1.
int LoadSettingsFieldClass(HANDLE printer, SettingsContext* ctx, int block, int mode);
