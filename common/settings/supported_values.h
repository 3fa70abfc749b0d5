// The values that each field supports.
#pragma once
#include <cstdint>

// 1 when the value is in the field's supported-value row, 0 otherwise (also
// when the field has no row).
int IsValueInOptionList(uint16_t fieldId, int32_t value);
