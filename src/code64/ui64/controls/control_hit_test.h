// Where the pointer is over a control: the hot test that shows the hand
// cursor, the trays of the printer illustration, the ends of a slider, and
// the tooltip point.
#pragma once
#include "ui64/controls/control_window_procedure.h"

struct HotSpotEntry;

// The printer illustration and the extensions picture, whose hot spots pick
// trays.
bool IsTrayIllustration(const ControlRecord* control);
// A screen point relative to the control's window: x from the right edge
// (negative) for the extensions picture, else from the left; y from the top.
POINT PointInControl(const ControlRecord* control, POINT screen);
// The hot-spot row of combo `comboId`'s tray table under the relative point,
// when that combo is on the page and not disabled; null otherwise.
const HotSpotEntry* HitTrayCombo(SettingsContext* ctx, PageRecord* page, uint16_t comboId, POINT relative,
                                 RECT* region);
// True when the slider's position is at the end of its option's range on the
// side of the arrow under the screen point.
bool IsSliderArrowAtEnd(SettingsContext* ctx, ControlRecord* control, POINT screen);
// WM_NCHITTEST of a control (lParam the screen point).
LRESULT HandleControlHitTest(const ControlCall& call);
