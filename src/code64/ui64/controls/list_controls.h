// List boxes and combo boxes, plain (42, 43) and owner-drawn (47, 48): the
// handlers of their control-type rows.
#pragma once
#include "description/evaluator/evaluator.h"
#include "description/option_model/option_model_access.h"
#include "settings/catalogue/catalogue.h"
#include "ui64/controls/control_handlers.h"
#include "ui64/services/control_lookups.h"

// Flag-word bit of the owner-drawn lists that show a picture beside each item.
inline constexpr uint32_t kControlPictureList = 0x8000000;

// The choices of the control's option that a list offers, in order, into
// `out` (at most `capacity` of them); how many.
int GetOfferedChoices(SettingsContext* ctx, const ControlRecord* control, uint16_t* out, int capacity);

// Selects the list box's first item whose data is `data`; nothing when none
// has it.
void SelectListItemByData(HWND list, uint32_t data);

ZOLP_INIT_HANDLER(InitListBox);
ZOLP_UPDATE_HANDLER(UpdateListBox);
ZOLP_COMMAND_HANDLER(ListBoxCommand);
ZOLP_INIT_HANDLER(InitComboControl);
ZOLP_UPDATE_HANDLER(UpdateComboControl);
ZOLP_COMMAND_HANDLER(HandleComboCommand);
ZOLP_INIT_HANDLER(InitOwnerDrawnList);
ZOLP_MESSAGE_HANDLER(OwnerDrawnListMessage);
ZOLP_UPDATE_HANDLER(UpdateOwnerDrawnCombo);
ZOLP_MESSAGE_HANDLER(DrawComboItem);

// Every value of the control's option that may be listed, in order: the walk
// ends at choice 0, and a value whose disable condition holds is left out.
template <typename Visit>
void ForEachOfferedValue(SettingsContext* ctx, const ControlRecord* control, Visit visit) {
  const OptionNode* node = control->optionNode;
  if (!node) return;
  for (const void* value = LoadRecord<OptionNode>(node).valueData; value;
       value = GetNextValueOfListOption(node, static_cast<const OptionValue*>(value))) {
    const ValueConstraintEntry* condition = nullptr;
    const uint16_t choice = GetValueChoiceId(node, value, &condition);
    if (choice == 0) return;
    if (condition && IsOptionValueDisabled(node, choice, ctx)) continue;
    visit(choice);
  }
}
