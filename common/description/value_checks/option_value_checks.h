// Whether the printer description offers an option, and the ranges of its
// numeric options.
#pragma once
#include <windows.h>
#include <cstdint>
#include "description/option_model/capability_queries.h"

struct SettingsContext;

// Minimum and maximum of a numeric option; false when the field has none.
bool GetNumericOptionLimits(uint16_t fieldId, SettingsContext* ctx, int32_t* minimum, int32_t* maximum);
