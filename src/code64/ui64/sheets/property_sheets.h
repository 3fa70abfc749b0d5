// The two sheet callbacks of the common property-sheet interface and the
// pages they add.
#pragma once
#include <windows.h>
#include <compstui.h>

struct SettingsContext;
struct PageRecord;

// Device settings of the printer.
LONG CALLBACK DevicePropertySheets(PROPSHEETUI_INFO* info, LPARAM lParam);
// Printing preferences and per-document settings; a null info pointer runs
// NoUiDocumentProperties on the DOCUMENTPROPERTYHEADER in lParam.
LONG CALLBACK DocumentPropertySheets(PROPSHEETUI_INFO* info, LPARAM lParam);
// Whether a sheet of the mask's kind (1 document, 2 device) shows the page:
// its flags share a bit with the mask and its symbol is not disabled.
bool SheetShowsPage(SettingsContext* ctx, const PageRecord* page, WORD mask);
// One page per page record the sheet shows (SheetShowsPage), in table order;
// the number of pages the sheet took.
int CreateSheetPages(SettingsContext* ctx, WORD mask);

inline constexpr WORD kSheetIconId = 64082;
