// Option and value checks against the option model.
#include "description/value_checks/option_value_checks.h"
#include "description/evaluator/evaluator.h"
#include "description/option_model/option_model_access.h"
#include "settings/context/option_helpers.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"

// Reads a numeric option's limits from its node in the option model; a missing node, another type
// or absent value data gives false and leaves both outputs untouched, and either output pointer
// may be null.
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
