// When the user-interface library writes the font tables to printer data.
#pragma once
#include <windows.h>

struct SettingsContext;

// The device-font, option-font and substitution lists from the model (flag 1)
// or only where changed (flag 2); 1.
int SaveFontTablesFromModel(HANDLE printer, SettingsContext* ctx);
int SaveFontTablesChanged(HANDLE printer, SettingsContext* ctx);
// The printer-level settings (class 2), then the lists; 1 when both succeed.
int SaveSettingsAndFontTables(HANDLE printer, SettingsContext* ctx);
int SaveDeviceSheetPrinterData(HANDLE printer, SettingsContext* ctx);
// Seeds the default table from the model when "DefFontTableNum" is missing;
// 1, or the writer's result.
int SaveDefaultFontTablesIfMissing(HANDLE printer, SettingsContext* ctx);
// Deletes the values of the last user table written; 1.
int DeleteFontTables(HANDLE printer);
// The font substitution page's reset: the default table ("DefFontTableNum",
// "TTFontDefTable%d", "DevFontDefTable%d") becomes the table of the settings;
// empty when there is none. 1, or 0 when a default table could not be loaded
// (the table is then empty). The common LoadFontSubstitutionTable loads the
// table in force.
int LoadDefaultFontSubstitutionTable(HANDLE printer, SettingsContext* ctx);
