// The values of a list option, and their names, for the capability lists.
#include "description/evaluator/evaluator.h"
#include "description/option_model/option_model_access.h"
#include "exclude/support/query_support.h"
#include "persistence/system/resource_strings.h"
#include "settings/context/option_helpers.h"
#include "settings/fields/field_access.h"

namespace {

// Calls visit(choice, field value) for each qualifying value of the field's
// list option; the count, or -1 (no list option, a value without a value
// name, nothing qualifies).
template <class Visit>
int WalkAllowedValues(SettingsContext* ctx, uint16_t fieldId, int flags, Visit visit) {
  const OptionNode* node = GetFieldOptionNode(fieldId, ctx);
  if (!node) return -1;
  uint16_t low = LoadRecord<OptionNode>(node).type & 0xFF;
  if (low != kUiPickOne && low != kUiPickMany) return -1;
  int count = 0;
  for (const OptionValue* v = GetNextValueOfListOption(node, nullptr); v; v = GetNextValueOfListOption(node, v)) {
    uint16_t choice = uint16_t(LoadRecord<OptionValue>(v).choiceId);
    const ValueNameEntry* name = FindValueName(fieldId, choice);
    if (!name) return -1;
    if ((flags & 1) && (IsOptionValueDisabled(node, choice, ctx) || IsOptionValueHidden(node, choice, ctx)))
      continue;
    visit(count, choice, uint32_t(name->hasValue ? name->value : choice));
    ++count;
  }
  return count > 0 ? count : -1;
}

}  // namespace

int EnumAllowedValueIds(SettingsContext* ctx, uint16_t* out, uint16_t fieldId, int flags) {
  return WalkAllowedValues(ctx, fieldId, flags, [&](int i, uint16_t, uint32_t value) {
    if (out) out[i] = uint16_t(value);
  });
}

int EnumAllowedValueIdsCallback(SettingsContext* ctx, uint16_t* out, uint16_t fieldId) {
  return EnumAllowedValueIds(ctx, out, fieldId, 0);
}

int EnumAllowedValueNames(SettingsContext* ctx, WCHAR* out, int slotWidth, uint16_t fieldId, int flags) {
  if (slotWidth <= 0) return -1;
  return WalkAllowedValues(ctx, fieldId, flags, [&](int i, uint16_t choice, uint32_t) {
    if (out) LoadResourceString(ctx, choice, out + size_t(i) * slotWidth, slotWidth, 1);
  });
}

int EnumAllowedValueNamesCallback(SettingsContext* ctx, WCHAR* out, int slotWidth, uint16_t fieldId) {
  return EnumAllowedValueNames(ctx, out, slotWidth, fieldId, 0);
}
