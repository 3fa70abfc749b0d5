// Font tables kept in printer data and referred to by the settings record.
#pragma once
#include <windows.h>

struct SettingsContext;

// Frees the three font arrays of the current record and sets their fields to
// 0; 1 (nothing when the context has no settings record).
int FreeFontTables(SettingsContext* ctx);

// Seeds and loads the device-font, option-font and substitution tables of the
// printer into the current record; 1 when all three loaders report 1.
int LoadFontTableSet(HANDLE printer, SettingsContext* ctx);
