// Picture controls. Not wired yet: each handler does nothing.
#pragma once
#include "ui64/control_handlers.h"

ZOLP_UPDATE_HANDLER(InvalidatePictureControl);

// Paints the control's picture: into its window, or with a device context
// into that context inside the rectangle.
void PaintPicture(SettingsContext* ctx, PageRecord* page, ControlRecord* control, HDC dc, const RECT* rect);
