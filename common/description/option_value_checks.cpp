// Option and value checks against the option model.
#include "description/option_value_checks.h"
#include "description/evaluator.h"
#include "description/option_model_access.h"
#include "settings/field_access.h"
#include "settings/field_ids.h"
#include "settings/option_helpers.h"

namespace {

// The node offers the choice among its values.
bool ListOffersChoice(const OptionNode* node, uint32_t choice) {
  // Choices are matched on their low 16 bits only, so higher bits in either number make no
  // difference.
  for (const OptionValue* v = GetNextValueOfListOption(node, nullptr); v; v = GetNextValueOfListOption(node, v))
    if (uint16_t(LoadRecord<OptionValue>(v).choiceId) == uint16_t(choice)) return true;
  return false;
}

}  // namespace

// Answers 1 for selectable and 0 for not; 2 means the field has no descriptor, and 3 means there
// is no node or its type is unknown. Callers must therefore compare with 1 and not just test for
// nonzero.
int IsOptionValueSelectable(uint16_t fieldId, uint32_t value, SettingsContext* ctx) {
  FieldEntry* entry = FindFieldDescriptor(ctx, fieldId);
  if (!entry) return 2;
  const OptionNode* node = GetOptionNode(fieldId, ctx);
  if (!node) return 3;
  auto record = LoadRecord<OptionNode>(node);
  if (record.type & kUiTypeUnknown) return 3;
  // Choice 0 asks about the option as a whole, so a disabled option refuses every value before its
  // type matters.
  if (IsOptionValueDisabled(node, 0, ctx)) return 0;
  uint16_t low = record.type & 0xFF;
  if (low == kUiPickOne || low == kUiPickMany) {
    // List nodes are keyed by choice id, not by field value, so the value has to be converted
    // before the list is searched.
    uint32_t choice = FieldValueToChoice(ctx, entry, value);
    if (!ListOffersChoice(node, choice)) return 0;
    return IsOptionValueDisabled(node, uint16_t(choice), ctx) ? 0 : 1;
  }
  if (low == kUiBoolean) return value <= 1 ? 1 : 0;
  if (low == kUiNumeric) {
    int32_t minimum = 0, maximum = 0;
    if (!GetNumericOptionLimits(fieldId, ctx, &minimum, &maximum)) return 0;
    // The comparison is signed: 0xFFFFFFFF counts as -1 and passes for a range of -10 to 10.
    return int32_t(value) >= minimum && int32_t(value) <= maximum ? 1 : 0;
  }
  return 1;
}

// Takes an item id, not a field id. Id 0 and ids without a node count as not disabled.
int IsOptionDisabled(SettingsContext* ctx, uint16_t optionId) {
  if (optionId == 0) return 0;
  const OptionNode* node = GetOptionNodeByItemId(optionId, ctx);
  return node ? IsOptionValueDisabled(node, 0, ctx) : 0;
}

int IsOptionPresent(SettingsContext* ctx, void*, uint16_t fieldId) { return FindOptionNode(fieldId, ctx) ? 1 : 0; }

int IsDuplexUnitInstalled(SettingsContext* ctx) { return GetOptionValue(ctx, kField_zdmSourceOptionTypeDuplex) != 0; }

// Either output pointer may be null, and neither output is written when the result is false.
bool GetNumericOptionLimits(uint16_t fieldId, SettingsContext* ctx, int32_t* minimum, int32_t* maximum) {
  const OptionNode* node = GetOptionNode(fieldId, ctx);
  if (!node) return false;
  auto record = LoadRecord<OptionNode>(node);
  if ((record.type & 0xFF) != kUiNumeric || !record.valueData) return false;
  auto range = LoadRecord<RangeValue>(record.valueData);
  if (minimum) *minimum = range.minimum;
  if (maximum) *maximum = range.maximum;
  return true;
}

// X is written before Y is looked up, so a result of 0 can leave the X range filled in.
int GetShiftMarginRanges(SettingsContext* ctx, int32_t* minX, int32_t* maxX, int32_t* minY, int32_t* maxY) {
  if (!GetNumericOptionLimits(kField_zdmShiftMarginX, ctx, minX, maxX)) return 0;
  if (!GetNumericOptionLimits(kField_zdmShiftMarginY, ctx, minY, maxY)) return 0;
  return 1;
}
