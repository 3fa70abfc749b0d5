// Refreshing the settings that the option model's actions derive.
#include "description/constraint_states.h"
#include "description/actions.h"
#include "description/option_model_access.h"
#include "settings/context.h"

int RefreshConstraintStates(SettingsContext* ctx) {
  if (!ctx || !ctx->fields) return 0;
  int count = TableCount(ctx->fields);
  for (int row = 0; row < count; ++row)
    if (const OptionNode* node = GetOptionNodeOfFieldRow(ctx, row)) ApplyOptionActions(node, ctx);
  return count;
}
