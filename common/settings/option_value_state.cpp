// The state of a value against its option: whether the option offers it and
// whether the constraints disable or hide it.
#include "settings/option_value_state.h"

#include "description/evaluator.h"
#include "description/option_model_access.h"
#include "settings/field_access.h"
#include "settings/field_ids.h"

namespace {
// The option's value record whose choice id is `choice`, or null.
const OptionValue* FindValueOfChoice(const OptionNode* node, uint32_t choice) {
  OptionNode record = LoadRecord<OptionNode>(node);
  if (!(record.type & (kUiPickOne | kUiPickMany))) return nullptr;
  for (const void* v = record.valueData; v;) {
    OptionValue value = LoadRecord<OptionValue>(v);
    if (uint16_t(value.choiceId) == uint16_t(choice)) return static_cast<const OptionValue*>(v);
    v = value.next;
  }
  return nullptr;
}
}  // namespace

int GetOptionValueState(FieldEntry* entry, uint16_t fieldId, uint32_t value, SettingsContext* ctx) {
  if (!entry) entry = FindFieldDescriptor(ctx, fieldId);
  const OptionNode* node = GetOptionNode(fieldId, ctx);
  if (!entry || !node) return kValueInvalid;
  OptionNode record = LoadRecord<OptionNode>(node);
  uint16_t type = BaseUiType(record.type);
  if (type == kUiNumeric) {
    if (!record.valueData) return kValueInvalid;
    RangeValue range = LoadRecord<RangeValue>(record.valueData);
    return int32_t(value) >= range.minimum && int32_t(value) <= range.maximum ? kValueValid : kValueInvalid;
  }
  if (type == kUiBoolean || type == kUiString) return kValueValid;
  uint32_t choice = FieldValueToChoice(ctx, entry, value);
  if (!FindValueOfChoice(node, choice)) return kValueInvalid;
  if (IsOptionValueDisabled(node, uint16_t(choice), ctx)) return kValueDisabled;
  if (IsOptionValueHidden(node, uint16_t(choice), ctx)) return kValueHidden;
  return kValueValid;
}

int IsOptionValueAcceptable(FieldEntry* entry, uint16_t fieldId, uint32_t value, SettingsContext* ctx) {
  int state = GetOptionValueState(entry, fieldId, value, ctx);
  return state == kValueValid || state == kValueHidden;
}

// The quality files are settings files, which are not read yet: nothing is
// applied.
int ApplySelectedQualityList(SettingsContext*) { return 0; }

int GetWatermarkId(SettingsContext* ctx) {
  return GetOptionValue(ctx, kField_zdmFuncSelectWaterMark) ? int(GetOptionValue(ctx, kField_zdmWmID)) : -1;
}

int GetUserMacroIndex(SettingsContext* ctx) {
  if (GetOptionValue(ctx, kField_zdmUseUserMacro) != 1) return -1;
  return int(GetOptionChoice(ctx, kField_zdmUserPrintMacro)) - 135;
}
