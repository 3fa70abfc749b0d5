// The values a settings field may take now.
#pragma once
#include <cstdint>

struct SettingsContext;

// Stores the count (0 first); 0 copied or nothing to report, 1 when values
// exist but no array is given or the capacity is too small, -1 without memory.
// With skipOff set the off value (0) is not counted.
int GetCommandValueList(SettingsContext* ctx, uint16_t fieldId, int capacity, int32_t* values, int* count,
                        int skipOff);
// GetCommandValueList without skipping the off value.
int GetAllowedFieldValues(SettingsContext* ctx, uint16_t fieldId, int capacity, int32_t* values, int* count);
