// Tooltips of the controls and the context help of the pages.
#pragma once
#include <windows.h>

struct SettingsContext;
struct ControlRecord;

// Arms the tooltip of a control at (x, y) of the page's client area (item:
// a combo's item index, -1 for its selection); with no control it takes a
// shown tooltip away. Arming is not built yet: only the removal runs.
void ShowTooltip(SettingsContext* ctx, ControlRecord* control, HWND pageWindow, int x, int y, int item);
// Takes a shown tooltip away when no control is given (a pending one is left
// to its timer); with a control, re-arming for it is not built yet and only
// the removal runs.
void HideTooltip(SettingsContext* ctx, ControlRecord* control, HWND pageWindow, int x, int y);
// Paints the popup's text once the show timer has fired over the target.
void TooltipTimerFired(SettingsContext* ctx);
// Opens the help of the control whose window is `target`: WM_HELP for F1,
// any other message for the context menu and its help command.
void ShowContextHelp(HWND pageWindow, HWND target, UINT message);
