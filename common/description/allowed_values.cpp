// The values a settings field may take now: the field values of its pick-one
// option that the constraints leave enabled, in description order. The PJL
// command table's own value lists and conditions replace this when they land.
#include "description/allowed_values.h"
#include <vector>
#include "description/evaluator.h"
#include "description/option_model_access.h"
#include "settings/field_access.h"
#include "settings/option_helpers.h"

int GetCommandValueList(SettingsContext* ctx, uint16_t fieldId, int capacity, int32_t* values, int* count,
                        int skipOff) {
  if (count) *count = 0;
  const OptionNode* node = GetOptionNode(fieldId, ctx);
  if (!node) return 0;
  std::vector<int32_t> found;
  for (const OptionValue* v = GetNextValueOfListOption(node, nullptr); v; v = GetNextValueOfListOption(node, v)) {
    uint16_t choice = uint16_t(LoadRecord<OptionValue>(v).choiceId);
    if (IsOptionValueDisabled(node, choice, ctx)) continue;
    const ValueNameEntry* name = FindValueName(fieldId, choice);
    if (!name || !name->hasValue) continue;
    if (skipOff && name->value == 0) continue;
    found.push_back(int32_t(name->value));
  }
  int n = int(found.size());
  if (count) *count = n;
  if (n == 0) return 0;
  if (!values || capacity < n) return 1;
  for (int i = 0; i < n; ++i) values[i] = found[i];
  return 0;
}

int GetAllowedFieldValues(SettingsContext* ctx, uint16_t fieldId, int capacity, int32_t* values, int* count) {
  return GetCommandValueList(ctx, fieldId, capacity, values, count, 0);
}
