// Spin controls, scroll bars, sliders and trackbars. Not wired yet: each handler does nothing,
// and the slider paints nothing.
#pragma once
#include "ui64/control_handlers.h"

ZOLP_INIT_HANDLER(InitSpinControl);
ZOLP_UPDATE_HANDLER(UpdateSpinControl);
ZOLP_MESSAGE_HANDLER(SpinControlMessage);
ZOLP_INIT_HANDLER(InitScrollBarControl);
ZOLP_UPDATE_HANDLER(UpdateScrollBarControl);
ZOLP_MESSAGE_HANDLER(ScrollBarControlMessage);
ZOLP_UPDATE_HANDLER(UpdateSliderControl);
ZOLP_INIT_HANDLER(InitTrackbarControl);
ZOLP_UPDATE_HANDLER(UpdateTrackbarControl);
ZOLP_MESSAGE_HANDLER(TrackbarControlMessage);
// Paints a slider, its position running left to right or reversed.
void PaintSliderForward(SettingsContext* ctx, PageRecord* page, ControlRecord* control);
void PaintSliderReversed(SettingsContext* ctx, PageRecord* page, ControlRecord* control);
