// Activate handlers of the control types.
#include "ui64/controls/control_activation.h"
#include "description/evaluator/evaluator.h"
#include "description/option_model/option_model_access.h"
#include "settings/catalogue/catalogue.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "ui64/services/control_lookups.h"

// The condition pointer starts null and gates the disabled check, so a value reported without one
// is never passed to IsOptionValueDisabled. Choice 0 means "none", which lets the loops below run
// on until they get a non-zero id.
uint16_t GetAvailableChoiceId(SettingsContext* ctx, const OptionNode* node, const OptionValue* value) {
  const ValueConstraintEntry* condition = nullptr;
  uint16_t choice = GetValueChoiceId(node, value, &condition);
  if (choice == 0 || (condition && IsOptionValueDisabled(node, choice, ctx))) return 0;
  return choice;
}

// Walks the value list as a ring. With values A, B, C, D and C current, it tries D, then A, B and
// at last C itself. If only C qualifies, C is written again and the result is still 1.
ZOLP_ACTIVATE_HANDLER(SelectNextAvailableChoice) {
  (void)page, (void)message, (void)wParam, (void)lParam;
  if (!control || !control->optionNode) return 0;
  const OptionNode* node = control->optionNode;
  const uint32_t current = GetFieldChoice(ctx, control->field.entry);
  const OptionValue* at = GetNextValueOfListOption(node, nullptr);
  while (at && GetValueChoiceId(node, at, nullptr) != current) at = GetNextValueOfListOption(node, at);
  // A null position asks the list for its first value, so going on without a match would restart
  // at the top instead of after the current choice.
  if (!at) return 0;
  // From the value after the current one to the end, then from the first
  // value round to the current one again.
  uint16_t taken = 0;
  for (const OptionValue* v = GetNextValueOfListOption(node, at); v && !taken; v = GetNextValueOfListOption(node, v))
    taken = GetAvailableChoiceId(ctx, node, v);
  for (const OptionValue* v = GetNextValueOfListOption(node, nullptr); v && !taken; v = GetNextValueOfListOption(node, v)) {
    taken = GetAvailableChoiceId(ctx, node, v);
    // Stops after the current value has been tried, because the values behind it were covered by
    // the first loop.
    if (v == at) break;
  }
  if (!taken) return 0;
  SetFieldChoice(ctx, control->field.entry, taken);
  return 1;
}

namespace {

bool Selectable(const ControlRecord& c) { return (c.state & (kControlHiddenBits | kControlDisabledBits)) == 0; }

PageRecord* PageRow(SettingsContext* ctx, int index) { return static_cast<PageRecord*>(ctx->pages->rows) + index; }

// The radio member to move to in one page's group, or null.
ControlRecord* NextRadioMember(SettingsContext* ctx, PageRecord* page, uint16_t itemId, bool* hasGroup) {
  // Members of a group share the item id as their symbolId, and the field's choice equals the
  // controlId of the selected member. The field is therefore read once, through the first member
  // found.
  ControlRecord* first = nullptr;
  int currentIndex = -1;
  uint32_t current = 0;
  for (int i = 0; i < page->controlCount; ++i) {
    ControlRecord& c = page->controls[i];
    if (c.symbolId != itemId) continue;
    if (!first) {
      first = &c;
      current = GetFieldChoice(ctx, c.field.entry);
    }
    if (c.controlId == current && currentIndex < 0) currentIndex = i;
  }
  *hasGroup = first != nullptr;
  if (!first) return nullptr;
  // Skipped when no member matches the field's choice. With members in rows 3, 5 and 7 and row 5
  // current, the search starts at row 6 and finds row 7; with row 7 current, the next loop wraps
  // to row 3.
  for (int i = currentIndex + 1; currentIndex >= 0 && i < page->controlCount; ++i)
    if (page->controls[i].symbolId == itemId && Selectable(page->controls[i])) return &page->controls[i];
  for (int i = 0; i < page->controlCount; ++i) {
    ControlRecord& c = page->controls[i];
    if (c.symbolId == itemId && Selectable(c) && c.controlId != current) return &c;
  }
  return nullptr;
}

}  // namespace

// Compares addresses, so the record must lie in a page's own controls array; a copy of a record is
// not found.
PageRecord* FindPageOfControl(SettingsContext* ctx, const ControlRecord* control) {
  if (!ctx || !ctx->pages || !control) return nullptr;
  for (int i = 0, n = TableCount(ctx->pages); i < n; ++i) {
    PageRecord* page = PageRow(ctx, i);
    if (page->controlCount > 0 && control >= page->controls && control < page->controls + page->controlCount)
      return page;
  }
  return nullptr;
}

ControlRecord* FindLinkedControl(SettingsContext* ctx, PageRecord* own, int16_t id) {
  ControlRecord* found = own ? FindControlByControlId(ctx, own, uint16_t(id)) : nullptr;
  return found ? found : FindControlByControlId(ctx, nullptr, uint16_t(id));
}

ControlRecord* FindActivationTarget(SettingsContext* ctx, PageRecord* own, int16_t linkedId, PageRecord** targetPage) {
  if (targetPage) *targetPage = nullptr;
  if (!ctx || !ctx->pages || linkedId == 0) return nullptr;
  ControlRecord* target = FindLinkedControl(ctx, own, linkedId);
  for (int i = 0, n = TableCount(ctx->pages); !target && i < n; ++i) {
    bool hasGroup = false;
    target = NextRadioMember(ctx, PageRow(ctx, i), uint16_t(linkedId), &hasGroup);
    // The first page with the group settles the search, even when none of its members can be
    // selected and the target stays null.
    if (hasGroup) break;
  }
  if (target && targetPage) *targetPage = FindPageOfControl(ctx, target);
  return target;
}
