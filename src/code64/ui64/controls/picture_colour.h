// The colour adjustments of the illustration: brightness, contrast,
// saturation and the red, green and blue balance previewed on the palette
// of a picture.
#pragma once
#include <windows.h>
#include "settings/context/context.h"

// The colour (0x00BBGGRR) as the adjustments show it; with `grey` set (a
// monochrome model) its grey level in all three channels.
DWORD AdjustColour(const PictureAdjustments& adjustments, DWORD colour, int grey);
// AdjustColour with the adjustments of the context's picture state.
DWORD AdjustPictureColor(SettingsContext* ctx, DWORD colour, int grey);
