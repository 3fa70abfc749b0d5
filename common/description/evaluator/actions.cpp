// Applying action rules: conditions in order, field actions through the
// field's value map, a page action ends the run.
#include "description/evaluator/actions.h"
#include "description/evaluator/evaluator.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"

namespace {

constexpr uint16_t kTargetPage = 1;

// Runs one rule's actions; true when a page action ended them (its target in *page).
bool RunActions(const ActionEntry* actions, SettingsContext* ctx, uint16_t* page) {
  for (const ActionEntry* a = actions; a; a = LoadRecord<ActionEntry>(a).next) {
    auto action = LoadRecord<ActionEntry>(a);
    if (action.targetKind == kTargetPage) {
      *page = action.targetId;
      return true;
    }
    SetOptionChoiceOrResourceText(ctx, action.targetId, uint64_t(uint32_t(action.value)));
  }
  return false;
}

}  // namespace

uint16_t ApplyConstraintActions(const ActionRule* rules, SettingsContext* ctx) {
  const ConstraintCell* previous = nullptr;
  bool previousFalse = false;
  for (const ActionRule* r = rules; r; r = LoadRecord<ActionRule>(r).next) {
    auto rule = LoadRecord<ActionRule>(r);
    // A condition that was false for the rule before is still false: the
    // actions it guarded did not run. One that was true is asked again,
    // since those actions may have changed the settings.
    if (rule.condition && rule.condition == previous && previousFalse) continue;
    bool holds = !rule.condition || EvaluateConstraintExpression(rule.condition, ctx) != 0;
    previous = rule.condition;
    previousFalse = !holds;
    if (!holds) continue;
    uint16_t page = 0;
    if (RunActions(rule.actions, ctx, &page)) return page;
  }
  return 0;
}

uint16_t ApplyOptionActions(const OptionNode* node, SettingsContext* ctx) {
  const ConstraintSet* set = node ? LoadRecord<OptionNode>(node).constraints : nullptr;
  return set ? ApplyConstraintActions(LoadRecord<ConstraintSet>(set).rules, ctx) : 0;
}

uint16_t ApplyItemActions(uint16_t symbolId, uint32_t, SettingsContext* ctx) {
  const ConstraintSet* set = FindItemConstraintSet(symbolId, ctx);
  return set ? ApplyConstraintActions(LoadRecord<ConstraintSet>(set).rules, ctx) : 0;
}
