// The installed-option check table of the device option page: which settings
// field each entry of the option list switches, what switching it on or off
// also sets, and which entries need one of several others.
#pragma once
#include <cstddef>
#include <cstdint>

// A field and a value; field 0 ends a list. In a requires-one-of list the
// value is an option choice id and the field only marks that the item exists.
struct OptionFieldValue {
  uint16_t fieldId;
  uint16_t pad;
  int32_t value;
};
static_assert(sizeof(OptionFieldValue) == 8);

struct OptionCheckRow {
  uint16_t choiceId;  // item data of the option list; 0 ends the table
  uint16_t pad0;
  uint16_t fieldId;  // the field that holds the option
  uint16_t pad1;
  int32_t value;           // the field's value while the option is on
  uint16_t secondFieldId;  // 0 = none; else it must hold secondValue too
  uint16_t pad2;
  int32_t secondValue;
  uint32_t pad3;
  const OptionFieldValue* barring;  // while this field has this value the entry is grey and fixed
  const OptionFieldValue* requiresOneOf;
  const OptionFieldValue* switchOn;   // set, in order, when the user switches the entry on
  const OptionFieldValue* switchOff;  // set, in order, when the user switches it off
  uint32_t relistTrays;               // non-zero: toggling changes which trays exist
  uint32_t repaint;                   // non-zero: toggling repaints the option list
};
static_assert(sizeof(OptionCheckRow) == 64 && offsetof(OptionCheckRow, secondFieldId) == 12 &&
              offsetof(OptionCheckRow, barring) == 24 && offsetof(OptionCheckRow, switchOff) == 48 &&
              offsetof(OptionCheckRow, relistTrays) == 56);

// The table of a model; this build has one table for every model code.
const OptionCheckRow* GetOptionCheckTable(uint32_t modelCode);
// The row of an option choice id in the model's table, or null.
const OptionCheckRow* FindOptionCheckRow(uint32_t choiceId, uint32_t modelCode);
