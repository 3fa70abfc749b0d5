// Constraint refresh over the field table.
#include "settings/constraint_refresh.h"
#include "description/actions.h"
#include "description/option_model_access.h"
#include "settings/context.h"

// Walks the field table once and applies the option actions of the rows that have an option node.
int RefreshConstraintStates(SettingsContext* ctx) {
  if (!ctx || !ctx->fields) return 0;
  int rows = TableCount(ctx->fields);
  const FieldEntry* entries = static_cast<const FieldEntry*>(ctx->fields->rows);
  for (int i = 0; i < rows; ++i) {
    if (entries[i].id == 0) continue;
    if (const OptionNode* node = GetOptionNodeOfFieldRow(ctx, i)) ApplyOptionActions(node, ctx);
  }
  // Counts the whole table, including rows skipped for a zero id.
  return rows;
}
