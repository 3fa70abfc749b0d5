// Whether the printer description offers an option, and the ranges of its
// numeric options.
#pragma once
#include "description/capability_queries.h"
#include <windows.h>
#include <cstdint>

struct SettingsContext;

// 1 when the compiled description has an option node for the field.
int IsOptionPresent(SettingsContext* ctx, void* ignored, uint16_t fieldId);
// Minimum and maximum of a numeric option; false when the field has none.
bool GetNumericOptionLimits(uint16_t fieldId, SettingsContext* ctx, int32_t* minimum, int32_t* maximum);
// Ranges of the shift margins (96, 97) in 1200-dpi dots; 0 when an option is
// missing or not numeric.
int GetShiftMarginRanges(SettingsContext* ctx, int32_t* minX, int32_t* maxX, int32_t* minY, int32_t* maxY);
