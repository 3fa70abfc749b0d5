// The printer's bidirectional configuration as the sheets take it over.
#pragma once
#include <windows.h>

struct SettingsContext;

// 1 when the printer's configuration was already taken over or printer
// data cannot be written. Until the state is read, every printer counts as
// taken over, so the sheets never apply the printer's default trays.
int IsBidiExFlagOrPrinterDataReadOnly(SettingsContext* ctx);
// Refreshes the bidirectional state when a sheet opens: nothing yet.
void RefreshBidiStateOnOpen(SettingsContext* ctx, HWND parent);
// Copies the printer's default trays into the settings: nothing yet.
void ApplyBidiDefaultTrays(SettingsContext* ctx);
// Records that the printer's configuration has been taken over.
void SetBidiExFlag(SettingsContext* ctx);
// Asks the job-type module to query the printer: no answer yet (0).
int RequestDeviceQuery(SettingsContext* ctx, HWND window);
// Writes the model's "DefaultRst" settings file: none is written yet.
void SaveDefaultRstFieldRanges(SettingsContext* ctx);
