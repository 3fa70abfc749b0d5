// Picture controls: the current value of their option shown as layered
// pictures.
#pragma once
#include "ui64/control_handlers.h"

// Invalidates the control's window without erasing; its window procedure
// repaints it.
ZOLP_UPDATE_HANDLER(InvalidatePictureControl);
// Paints the control's picture layers: a pick-one option without a linked
// control shows its current value, any other every value that is not
// disabled. Without `dc` into the control's window, with one into `rect` of
// it. Nothing without an option that has values.
void PaintPicture(SettingsContext* ctx, PageRecord* page, ControlRecord* control, HDC dc, const RECT* rect);
