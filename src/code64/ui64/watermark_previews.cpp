/*
 * Placeholder previews for watermark and copy protection: both draw nothing and return 0.
 */
#include "ui64/watermark_previews.h"

int DrawWatermarkPreview(SettingsContext*, ControlRecord*, int64_t, int64_t, HDC, const RECT*) { return 0; }
int DrawCopyProtectPreview(SettingsContext*, ControlRecord*, int64_t, int64_t, HDC, const RECT*) { return 0; }
