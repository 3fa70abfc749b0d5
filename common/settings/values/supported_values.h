// The supported-value table: for each field that has a row, the values it can
// hold; and the indexed value lists of fixed groups of values and field ids.
#pragma once
#include <cstdint>

struct OptionValueList {
  uint16_t fieldId;  // 0 ends the table; 0xFFFF in the indexed lists
  uint16_t zero;
  uint32_t count;
  const int32_t* values;
};
static_assert(sizeof(OptionValueList) == 16);

// Indexed lists by their use.
constexpr int kIndexedDuplexEdgeOne = 0;
constexpr int kIndexedDuplexEdgeTwo = 1;
constexpr int kIndexedFontListFields = 2;
constexpr int kIndexedFileFilterOne = 3;
constexpr int kIndexedFileFilterTwo = 4;
constexpr int kIndexedNonConfigurationFields = 5;
constexpr int kIndexedInputOptionFields = 6;
constexpr int kIndexedOutputOptionFields = 7;
constexpr int kIndexedTrayFields = 8;
constexpr int kIndexedDuplexTo17 = 9;
constexpr int kIndexedDuplexTo20 = 10;
constexpr int kIndexedDuplexTo19 = 11;
constexpr int kIndexedDuplexTo22 = 12;
constexpr int kIndexedListCount = 13;

// The field's row, or none. The table ends with a row whose field id is 0.
const OptionValueList* FindOptionValueList(uint16_t fieldId);
const OptionValueList* GetOptionValueTable();
// The indexed list, none for 13 and above.
const OptionValueList* GetIndexedValueList(int index);
// 1 when the value is in the field's row; 0 otherwise or without a row.
int IsValueInOptionList(uint16_t fieldId, int32_t value);
int IsValueInOptionListByIndex(int index, int32_t value);
// A linear scan of the row's values; 0 for no row.
int IsValueInList(const OptionValueList* row, int32_t value);
