// The printer's own section of the user-settings INI and the chapter limits
// kept there.
#pragma once
#include <windows.h>

struct SettingsContext;

// The INI section of the context's user settings: the printer name.
WCHAR* GetSettingsSectionName(SettingsContext* ctx);
// Reads wdmChapterMax and wdmChapterTrayMax from the printer section of the
// user-settings INI under their keys (default 0).
void LoadChapterLimits(SettingsContext* ctx);
