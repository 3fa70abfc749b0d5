// Numeric settings on bars: horizontal scroll bars, sliders (scroll bars the
// framework paints with minus and plus buttons), spin controls beside a
// numeric edit (in display units for lengths) and the trackbar.
#pragma once
#include "ui64/controls/control_handlers.h"

ZOLP_INIT_HANDLER(InitSpinControl);
ZOLP_UPDATE_HANDLER(UpdateSpinControl);
ZOLP_MESSAGE_HANDLER(SpinControlMessage);
ZOLP_INIT_HANDLER(InitScrollBarControl);
ZOLP_UPDATE_HANDLER(UpdateScrollBarControl);
// For WM_LBUTTONDOWN of a slider `page` is a window slot (HWND*): the pressed
// arrow's popup is stored there for the caller to destroy, or null.
ZOLP_MESSAGE_HANDLER(ScrollBarControlMessage);
ZOLP_UPDATE_HANDLER(UpdateSliderControl);
ZOLP_INIT_HANDLER(InitTrackbarControl);
ZOLP_UPDATE_HANDLER(UpdateTrackbarControl);
ZOLP_MESSAGE_HANDLER(TrackbarControlMessage);

// The width of a scroll bar's arrow button.
int GetScrollArrowWidth();
// Paints a slider into its window's paint device context (GetControlPaintDC):
// the track picture, the minus and plus buttons and the thumb; `reversed`
// puts the plus on the left.
void PaintSlider(SettingsContext* ctx, PageRecord* page, ControlRecord* control, int reversed);
void PaintSliderForward(SettingsContext* ctx, PageRecord* page, ControlRecord* control);
void PaintSliderReversed(SettingsContext* ctx, PageRecord* page, ControlRecord* control);
