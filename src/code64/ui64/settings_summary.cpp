// The settings summary dialogs. Not built yet: they answer no message, and
// the summary text is left as it is.
#include "ui64/settings_summary.h"
#include "ui64/module_procedures.h"

void BuildSettingsSummary(SettingsContext*, PageRecord*, ControlRecord*) {}

int SummaryMessageProc(SettingsContext*, void*, void*, UINT, WPARAM, LPARAM, void*) { return 0; }
