// The actions of one field's option.
#include "settings/field_actions.h"
#include "description/actions.h"
#include "description/option_model_access.h"

uint16_t ApplyFieldActions(SettingsContext* ctx, uint16_t fieldId) {
  const OptionNode* node = FindOptionNode(fieldId, ctx);
  return node ? ApplyOptionActions(node, ctx) : 0;
}
