// Thin option-model helpers and sort availability.
#include "description/option_model/option_model_helpers.h"
#include "description/evaluator/evaluator.h"
#include "description/option_model/option_model_access.h"
#include "settings/catalogue/build_features.h"
#include "settings/context/option_helpers.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/library/global_memory.h"
#include "settings/pjl/pjl_allowed_values.h"

// Adapts option-model, field and allowed-value lookups to small calls on a context. Item queries
// first find the node by symbol id, while the sort query fetches the allowed values of the sort
// field and judges the list.
const OptionNode* FindItemOptionNode(SettingsContext* ctx, uint16_t itemId) {
  return FindOptionNodeByItemId(itemId, ctx);
}

int IsOptionDisabled(SettingsContext* ctx, uint16_t itemId) {
  // Item id 0 stops here, because the chain search would accept a node whose symbol id is 0.
  if (!itemId) return 0;
  const OptionNode* node = FindItemOptionNode(ctx, itemId);
  return node ? IsOptionValueDisabled(node, 0, ctx) : 0;
}

uint32_t GetCustomFunctionBit(SettingsContext* ctx, uint16_t fieldId) {
  if (fieldId < kField_wdmCustomFunc0 || fieldId > kField_wdmCustomFunc31) return 0;
  return uint32_t(GetOptionValue(ctx, fieldId));
}

int IsFeatureSwitch15On() { return IsBuildFeatureEnabled(15); }

int IsSortTypeAvailable(SettingsContext* ctx) {
  int count = 0;
  // The first call passes no buffer and must answer 1 with the needed count; any other result
  // means no sorting.
  if (GetAllowedFieldValues(ctx, kField_zdmSortType, 0, nullptr, &count) != 1 || count <= 0) return 0;
  auto* values = static_cast<int32_t*>(AllocZeroed(sizeof(int32_t) * size_t(count)));
  if (!values) return 0;
  int got = 0;
  int available = 0;
  // The list {0} gives 0, while {3} and {0, 1} give 1.
  if (GetAllowedFieldValues(ctx, kField_zdmSortType, count, values, &got) == 0 && got > 0)
    available = !(got == 1 && values[0] == 0);
  FreeZeroed(values);
  return available;
}

int IsSortAvailable(SettingsContext* ctx) { return IsSortTypeAvailable(ctx); }

// The first argument is ignored.
void SetBidiOptionValue(int, uint16_t fieldId, uint32_t value, SettingsContext* ctx) {
  SetOptionValue(ctx, fieldId, value);
}
