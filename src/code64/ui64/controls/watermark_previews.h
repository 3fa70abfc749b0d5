// Miniatures of the watermark and of the copy-protect pattern and text,
// drawn over the paper picture that the picture buffer holds.
#pragma once
#include <windows.h>
#include <cstdint>

struct SettingsContext;
struct ControlRecord;

// Draws the watermark of the settings over the paper picture of `control`,
// centred on `rect` in a frame of width x height (50 x 69 upright, 68 x 50
// landscape); `dc` is not read. Non-zero when drawn.
int DrawWatermarkPreview(SettingsContext* ctx, ControlRecord* control, int64_t width, int64_t height, HDC dc,
                         const RECT* rect);
// The same for the copy-protect pictures 2931 (pattern) and 2943 (text).
int DrawCopyProtectPreview(SettingsContext* ctx, ControlRecord* control, int64_t width, int64_t height, HDC dc,
                           const RECT* rect);
