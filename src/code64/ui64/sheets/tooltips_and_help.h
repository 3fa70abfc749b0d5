// Tooltips of the controls and the context help of the pages.
#pragma once
#include <windows.h>

// The page timer that shows a control's tooltip after the hover delay.
inline constexpr UINT_PTR kTooltipTimer = 1;
// The gap between a control and the tooltip shown below it.
inline constexpr int kTooltipGap = 4;

struct SettingsContext;
struct ControlRecord;

// Arms the tooltip of the control at the page point (x, y): a popup made
// hidden and timer 1 (1000 ms) on the page. `item` is a combo's item, -1 for
// its selection. Nothing while the same control and part already have it.
// Without a control a shown tooltip goes (a pending one is left to its timer).
void ShowTooltip(SettingsContext* ctx, ControlRecord* control, HWND pageWindow, int x, int y, int item);
// ShowTooltip with item -1.
void HideTooltip(SettingsContext* ctx, ControlRecord* control, HWND pageWindow, int x, int y);
// Takes the tooltip away whether it is shown or still waits for its timer:
// once a control has changed, the text armed before would tell of the old
// value.
void DropTooltip(SettingsContext* ctx, HWND pageWindow);
// Arms the tooltip of a greyed control from its page: the pointer over a
// greyed control reaches the page, not the control, yet its tooltip is
// armed at the same point as a live one's (`screen` the pointer).
void ShowTooltipOfGreyedControl(SettingsContext* ctx, ControlRecord* control, HWND pageWindow, POINT screen);
// Paints the popup's text once the show timer has fired over the target.
void TooltipTimerFired(SettingsContext* ctx);
// Opens the help of the control whose window is `target`: WM_HELP for F1,
// any other message for the context menu and its help command.
void ShowContextHelp(HWND pageWindow, HWND target, UINT message);
