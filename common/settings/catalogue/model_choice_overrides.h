// The model's choice-override table: a choice that stands in for another while
// a condition field is non-zero.
#pragma once
#include <cstdint>

struct ModelChoiceOverride {
  uint16_t choiceId;  // 0 ends the table
  uint16_t substituteId;
  uint16_t conditionField;  // the substitute applies while this field is non-zero
};

// The table of this build; it has no rows.
const ModelChoiceOverride* GetModelChoiceOverrideTable();
