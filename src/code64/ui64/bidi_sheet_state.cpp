// Bidirectional state of the sheets.
#include "ui64/bidi_sheet_state.h"
#include "persistence/bidi_settings.h"

// The constant answer holds for every context, null included, because the argument is not read.
int IsBidiExFlagOrPrinterDataReadOnly(SettingsContext*) { return 1; }
void RefreshBidiStateOnOpen(SettingsContext*, HWND) {}
void ApplyBidiDefaultTrays(SettingsContext*) {}
// The one function here with an effect: it stores 1 through the INI writer.
void SetBidiExFlag(SettingsContext* ctx) { WriteBidiExFlagToIni(ctx, 1); }
int RequestDeviceQuery(SettingsContext*, HWND) { return 0; }
void SaveDefaultRstFieldRanges(SettingsContext*) {}
