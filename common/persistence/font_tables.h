// Font tables kept in printer data and referred to by the settings record.
#pragma once
#include <windows.h>

struct SettingsContext;

// Frees the three font arrays of the current record and sets their fields to
// 0; 1 (nothing when the context has no settings record).
int FreeFontTables(SettingsContext* ctx);
// The device-font, option-font and substitution lists written to printer
// data (flags: 1 from the model, 2 only when changed, 0x100 the default
// table); 1 when written. Before a user table (no 0x100) is written, the
// library's hook removes the previous one.
int SaveDeviceFonts(HANDLE printer, SettingsContext* ctx, DWORD flags);
int SaveOptionFonts(HANDLE printer, SettingsContext* ctx, DWORD flags);
int SaveFontTables(HANDLE printer, SettingsContext* ctx, DWORD flags);
