// The static binding of some fields to the page and control that show them.
#pragma once
#include <cstdint>

struct FieldPageBinding {
  uint16_t fieldId;
  uint16_t pageId;
  uint16_t controlId;
};

const FieldPageBinding* GetFieldPageBindings();
int GetFieldPageBindingCount();
// The binding row of the field, or null.
const FieldPageBinding* FindFieldPageControl(uint16_t fieldId);
