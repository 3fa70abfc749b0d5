// Activate handlers of the control types.
#include "ui64/control_activation.h"
#include "description/evaluator.h"
#include "description/option_model_access.h"
#include "settings/catalogue.h"
#include "settings/context.h"
#include "settings/field_access.h"
#include "ui64/control_lookups.h"

// Gives 0 both for a value without a choice id and for a disabled one. The lookup also hands back
// the value's condition, and the disable test runs only when there is one.
uint16_t GetAvailableChoiceId(SettingsContext* ctx, const OptionNode* node, const OptionValue* value) {
  const ValueConstraintEntry* condition = nullptr;
  uint16_t choice = GetValueChoiceId(node, value, &condition);
  if (choice == 0 || (condition && IsOptionValueDisabled(node, choice, ctx))) return 0;
  return choice;
}

ZOLP_ACTIVATE_HANDLER(SelectNextAvailableChoice) {
  (void)page, (void)message, (void)wParam, (void)lParam;
  if (!control || !control->optionNode) return 0;
  const OptionNode* node = control->optionNode;
  const uint32_t current = GetFieldChoice(ctx, control->field.entry);
  const OptionValue* at = GetNextValueOfListOption(node, nullptr);
  while (at && GetValueChoiceId(node, at, nullptr) != current) at = GetNextValueOfListOption(node, at);
  // The walk needs the current value as its starting point, so a field holding a choice outside
  // the list is left as it is.
  if (!at) return 0;
  // From the value after the current one to the end, then from the first
  // value round to the current one again.
  uint16_t taken = 0;
  // With values A, B, C and B current, this loop tries C and the next tries A, then B.
  for (const OptionValue* v = GetNextValueOfListOption(node, at); v && !taken; v = GetNextValueOfListOption(node, v))
    taken = GetAvailableChoiceId(ctx, node, v);
  for (const OptionValue* v = GetNextValueOfListOption(node, nullptr); v && !taken; v = GetNextValueOfListOption(node, v)) {
    taken = GetAvailableChoiceId(ctx, node, v);
    // The test comes after the try, so the current value itself is the last candidate; if only it
    // qualifies, it is written again and the result is 1.
    if (v == at) break;
  }
  if (!taken) return 0;
  SetFieldChoice(ctx, control->field.entry, taken);
  return 1;
}
