// The themed tab background behind the pictures of a page, drawn through
// "UxTheme.DLL" when the page shows themed.
#pragma once
#include <windows.h>

struct SettingsContext;
struct PageRecord;
struct ControlRecord;

// The common controls' version from "comctl32.dll"'s DllGetVersion: major x
// 100 + minor; 0 when the library, its export or the call fails.
int GetCommonControlsVersion();
// Draws the tab pane background of the page, as the picture control sees it,
// into `dc` (a bitmap of width x height) when the page is themed: the theme
// library with its four calls, a "Tab" theme for the page's window, a page
// shown in the sheet, not drawing into a given rectangle, an active theme,
// common controls 6 or later, and the background colour the button face.
// False, with nothing drawn, otherwise.
bool DrawThemedPageBackground(SettingsContext* ctx, PageRecord* page, ControlRecord* control, HDC dc, int width,
                              int height, int intoGivenRect);
