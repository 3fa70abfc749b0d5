// Constraint state of the controls.
#include "ui64/services/constraint_state.h"
#include "description/block/description_block.h"
#include "description/evaluator/actions.h"
#include "description/evaluator/evaluator.h"
#include "persistence/modules/general_module.h"
#include "settings/context/context.h"
#include "settings/context/feature_modules.h"
#include "settings/context/module_events.h"
#include "settings/fields/field_access.h"
#include "ui64/sheets/page_procedure.h"

namespace {

// Condition code is checked when the description is loaded; the scan still
// stops after this many cells.
constexpr int kMaxScannedCells = 4096;

// The low byte of the type holds the kind of control. Only the list kinds have conditions for
// single choices, so for other options the callers stop at the option-wide test.
bool IsListOption(const OptionNode* node) {
  const uint16_t type = LoadRecord<OptionNode>(node).type & 0xFF;
  return type == kUiPickOne || type == kUiPickMany;
}

// Null means either no node or an option without constraints; callers treat both as unconstrained.
const ConstraintSet* SetOf(const OptionNode* node) { return node ? LoadRecord<OptionNode>(node).constraints : nullptr; }

// Whether the code pushes a field whose changed bits are exactly 1.
bool RefersToChangedField(const ConstraintCell* code, SettingsContext* ctx) {
  for (int i = 0; code && i < kMaxScannedCells; ++i, ++code) {
    const ConstraintCell cell = LoadRecord<ConstraintCell>(code);
    // The end may be marked by the cell's kind or by an operator cell with the end value; both
    // must stop the scan.
    if (cell.kind == kOperatorEnd || (cell.kind == kCellOperator && cell.value == kOperatorEnd)) return false;
    if (cell.kind != kCellField) continue;
    const FieldEntry* field = FindFieldDescriptor(ctx, cell.value);
    // Both low bits are compared, so a state of 3 does not count as changed, while 1 and 5 do.
    if (field && (field->state & 3) == 1) return true;
  }
  return false;
}

// The option's own condition of the kind, then each per-value entry's.
bool AnyConditionRefersToChange(const OptionNode* node, bool hide, SettingsContext* ctx) {
  const ConstraintSet* at = SetOf(node);
  if (!at) return false;
  const ConstraintSet set = LoadRecord<ConstraintSet>(at);
  // `hide` selects which kind of condition is searched, here and in the per-value entries, so a
  // change that concerns only the other kind causes no refresh.
  if (RefersToChangedField(hide ? set.hide : set.disable, ctx)) return true;
  for (const ValueConstraintEntry* e = set.values; e;) {
    const ValueConstraintEntry entry = LoadRecord<ValueConstraintEntry>(e);
    if (RefersToChangedField(hide ? entry.hide : entry.disable, ctx)) return true;
    e = entry.next;
  }
  return false;
}

uint16_t StateBits(uint16_t state, uint16_t mask) { return state & mask; }

// A condition's answer as the state bits of its kind (1 in the lower bit).
uint16_t AsBits(int condition, uint16_t mask) { return condition ? uint16_t(mask & (mask >> 1)) : 0; }

}  // namespace

// The option as a whole is asked first, as choice 0, and a disabled option disables all its
// choices. Without a node nothing constrains the control, so the answer is 0.
int IsOptionChoiceDisabled(SettingsContext* ctx, const OptionNode* node, uint16_t choice) {
  if (!node) return 0;
  if (choice == kAlwaysDisabledChoice) return 1;
  int disabled = IsOptionValueDisabled(node, 0, ctx);
  if (!disabled && IsListOption(node)) disabled = IsOptionValueDisabled(node, choice, ctx);
  return disabled ? 1 : 0;
}

// The answer of the hide conditions is carried in kControlDisabledBits, that of the disable
// conditions in kControlHiddenBits. Each comparison has to use the same mask as the computation it
// checks. Modules are asked before the option's own conditions and can overrule them.
uint16_t ComputeControlHiddenState(SettingsContext* ctx, PageRecord* page, ControlRecord* control) {
  if (!control) return 0;
  // The modules see the record as {control, page, state, settled}; one that
  // settles the state writes it into the state word given, which then
  // becomes the control's.
  uint16_t state = control->state;
  FontControlEvent event{control, page ? &page->pageId : nullptr, &state, 0};
  BroadcastModuleEvent(ctx, kModuleEventControlState, &event);
  const OptionNode* node = control->optionNode;
  if (event.out) {
    // The module decided: the state it wrote is the control's.
    control->state = state;
    return StateBits(state, kControlDisabledBits);
  }
  // With no option to evaluate, the control's present bits are the answer.
  if (!node) return StateBits(state, kControlDisabledBits);
  int hidden = IsOptionValueHidden(node, 0, ctx);
  if (!hidden && IsListOption(node)) hidden = IsOptionValueHidden(node, control->controlId, ctx);
  // AsBits keeps the lower bit of a two-bit mask: for binary 1100 it gives 1100 & 0110 = 0100.
  return AsBits(hidden, kControlDisabledBits);
}

int NeedsHiddenStateRefresh(SettingsContext* ctx, PageRecord* page, ControlRecord* control) {
  if (!control) return 0;
  if (ComputeControlHiddenState(ctx, page, control) != StateBits(control->state, kControlDisabledBits))
    return 1;
  // Even with an unchanged result, a condition that mentions a changed field asks for a refresh.
  return AnyConditionRefersToChange(control->optionNode, true, ctx) ? 1 : 0;
}

// Works like the hidden check, but modules are not consulted and the control's state is not
// written.
int NeedsDisabledStateRefresh(SettingsContext* ctx, ControlRecord* control) {
  if (!control) return 0;
  const OptionNode* node = control->optionNode;
  const uint16_t computed = AsBits(IsOptionChoiceDisabled(ctx, node, control->controlId), kControlHiddenBits);
  if (computed != StateBits(control->state, kControlHiddenBits)) return 1;
  return AnyConditionRefersToChange(node, false, ctx) ? 1 : 0;
}

// The first source present decides alone: the information condition of the control's own value,
// then the option-wide one, then the switch field. A false condition therefore does not fall
// through to the next source.
int IsAlternateInfoMessageActive(SettingsContext* ctx, const ControlRecord* control) {
  if (!control || !control->altInfoStringId) return 0;
  const OptionNode* node = control->optionNode;
  if (const ConstraintSet* at = SetOf(node)) {
    const ValueConstraintEntry* e = FindConstraintValueEntry(at, control->controlId);
    if (e && LoadRecord<ValueConstraintEntry>(e).information) return EvaluateInfoCondition(node, control->controlId, ctx) ? 1 : 0;
    if (LoadRecord<ConstraintSet>(at).information) return EvaluateInfoCondition(node, 0, ctx) ? 1 : 0;
  }
  if (uint16_t field = control->switchField) return GetOptionValue(ctx, field) != 0 ? 1 : 0;
  return 0;
}

// Choice 0 means the option-wide condition. A choice without an entry of its own gives 0 and does
// not fall back to that condition.
int EvaluateInfoCondition(const OptionNode* node, uint16_t choice, SettingsContext* ctx) {
  const ConstraintSet* at = SetOf(node);
  if (!at) return 0;
  if (choice == 0) return EvaluateConstraintExpression(LoadRecord<ConstraintSet>(at).information, ctx);
  const ValueConstraintEntry* e = FindConstraintValueEntry(at, choice);
  return e ? EvaluateConstraintExpression(LoadRecord<ValueConstraintEntry>(e).information, ctx) : 0;
}

const AlertRecord* FindTriggeredAlert(const AlertRecord* alerts, SettingsContext* ctx) {
  for (const AlertRecord* a = alerts; a;) {
    const AlertRecord alert = LoadRecord<AlertRecord>(a);
    // The first alert in list order wins. The list's own pointer is returned, not the local copy,
    // which ends with the loop pass.
    if (EvaluateConstraintExpression(alert.condition, ctx)) return a;
    a = alert.next;
  }
  return nullptr;
}

int ApplyAlertAnswer(const OptionNode*, const AlertRecord* alert, int answer, SettingsContext* ctx) {
  if (!alert) return 0;
  for (const AlertAnswer* at = LoadRecord<AlertRecord>(alert).answers; at;) {
    const AlertAnswer entry = LoadRecord<AlertAnswer>(at);
    if (entry.buttonSymbolId == answer) {
      // The rules of the matching button run before the focus moves, and their result is returned
      // even if the page has no window or lacks the control. An answer that matches no button
      // changes nothing and gives 0.
      const int result = ApplyConstraintActions(entry.rules, ctx);
      HWND page = GetPageWindow(FindPageById(ctx, entry.pageId));
      if (HWND control = page ? GetDlgItem(page, entry.controlId) : nullptr) SetFocus(control);
      return result;
    }
    at = entry.next;
  }
  return 0;
}
