// The options a printer may have installed, as the device option page lists
// them: which field holds each, and what switching one on or off sets.
#pragma once
#include <cstddef>
#include <cstdint>

// A field and a value; field 0 ends a list. In a requires-one-of list the
// value is an option choice id and the field only marks the entry.
struct OptionFieldValue {
  uint16_t fieldId;
  uint16_t pad;
  int32_t value;
};
static_assert(sizeof(OptionFieldValue) == 8);

// One installed option. It is on while its field (and the second field, when
// there is one) holds the value.
struct OptionCheckRow {
  uint16_t choiceId;  // the option's choice id; 0 ends the table
  uint16_t pad0;
  uint16_t fieldId;
  uint16_t pad1;
  int32_t value;
  uint16_t secondFieldId;  // 0: none
  uint16_t pad2;
  int32_t secondValue;
  uint32_t pad3;
  const OptionFieldValue* barring;        // while it holds, the entry is grey and fixed
  const OptionFieldValue* requiresOneOf;  // option choice ids
  const OptionFieldValue* switchOn;       // set when the user switches it on
  const OptionFieldValue* switchOff;      // set when the user switches it off
  uint32_t relistTrays;                   // toggling changes which trays exist
  uint32_t repaint;                       // toggling repaints the option list
};
static_assert(sizeof(OptionCheckRow) == 64 && offsetof(OptionCheckRow, secondFieldId) == 12 &&
              offsetof(OptionCheckRow, barring) == 24 && offsetof(OptionCheckRow, relistTrays) == 56);

// The table of the model code, ended by a zero row. Every model code of this
// build has the same table.
const OptionCheckRow* GetOptionCheckTable(uint32_t modelCode);
