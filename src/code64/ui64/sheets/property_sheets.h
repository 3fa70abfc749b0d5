// The two sheet callbacks of the common property-sheet interface and the
// pages they add.
#pragma once
#include <windows.h>
#include <compstui.h>

struct SettingsContext;

// Device settings of the printer.
LONG CALLBACK DevicePropertySheets(PROPSHEETUI_INFO* info, LPARAM lParam);
// Printing preferences and per-document settings; a null info pointer runs
// NoUiDocumentProperties on the DOCUMENTPROPERTYHEADER in lParam.
LONG CALLBACK DocumentPropertySheets(PROPSHEETUI_INFO* info, LPARAM lParam);
// One page per page record whose flags share a bit with the mask (1
// document, 2 device) and whose symbol is not disabled, in table order;
// the number of pages the sheet took.
int CreateSheetPages(SettingsContext* ctx, WORD mask);

inline constexpr WORD kSheetIconId = 64082;
