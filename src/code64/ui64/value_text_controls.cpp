/*
 * Steps numeric settings from a spin group and passes an owner-drawn button's messages on to the
 * shared subclass procedure. The remaining handlers change nothing, and those with a result return
 * 0.
 */
#include "ui64/value_text_controls.h"
#include <algorithm>
#include "description/description_block.h"
#include "settings/catalogue.h"
#include "settings/control_extra_records.h"
#include "settings/field_access.h"
#include "ui64/control_lookups.h"
#include "ui64/control_window_procedure.h"

ZOLP_UPDATE_HANDLER(UpdateValueText) {
  (void)ctx, (void)page, (void)control;
}

ZOLP_UPDATE_HANDLER(UpdateIconControl) {
  (void)ctx, (void)page, (void)control;
}

ZOLP_INIT_HANDLER(InitOwnerDrawnButton) {
  (void)ctx, (void)page, (void)control;
  return 0;
}

ZOLP_INIT_HANDLER(InitTwoLineButton) {
  (void)ctx, (void)page, (void)control;
  return 0;
}

ZOLP_COMMAND_HANDLER(OwnerDrawnButtonCommand) {
  (void)ctx, (void)page, (void)control; (void)wParam, (void)lParam;
  return 0;
}

ZOLP_MESSAGE_HANDLER(OwnerDrawnButtonMessage) {
  (void)ctx, (void)page, (void)control; (void)message, (void)wParam, (void)lParam;
  return 0;
}

LRESULT CALLBACK OwnerDrawnButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // While the window's user data is zero, messages are answered here and do not reach
  // ControlSubclassProc.
  if (!GetWindowLongPtrW(window, GWLP_USERDATA)) return 0;
  return ControlSubclassProc(window, message, wParam, lParam);
}

// Moves every numeric target listed in the control's extra record by that entry's own step, so one
// click can change several settings. Returns 1 even when no entry applied.
int StepSpinGroup(SettingsContext* ctx, PageRecord* page, ControlRecord* control) {
  constexpr uint16_t kSpinGroupKind = 5;
  const auto* record = reinterpret_cast<const SpinGroupRecord*>(GetControlExtraRecord(control, kSpinGroupKind));
  for (int i = 0; record && record->entries && i < record->entryCount; ++i) {
    const SpinGroupEntry& entry = record->entries[i];
    ControlRecord* target = FindControlByControlId(ctx, page, entry.targetControlId);
    // An entry whose target is missing or has no field or option node is passed over; the later
    // ones still run.
    if (!target || !target->field.entry || !target->optionNode) continue;
    const OptionNode node = LoadRecord<OptionNode>(target->optionNode);
    // Must come before the load below: only a numeric node's valueData is read as a RangeValue.
    if ((BaseUiType(node.type) & 0xFF) != kUiNumeric || !node.valueData) continue;
    const RangeValue range = LoadRecord<RangeValue>(node.valueData);
    // Signed arithmetic, so a negative step counts down.
    int32_t v = int32_t(GetControlChoice(ctx, target)) + entry.step;
    // Stops at the limits instead of wrapping: with a range of 1 to 99, 98 and a step of 5 give
    // 103, stored as 99.
    v = std::max(std::min(v, range.maximum), range.minimum);
    SetControlChoice(ctx, target, uint32_t(v));
  }
  return 1;
}

ZOLP_ACTIVATE_HANDLER(ActivateCheckBox) {
  (void)ctx, (void)page, (void)control; (void)message, (void)wParam, (void)lParam;
  return 0;
}

ZOLP_UPDATE_HANDLER(UpdateCheckBox) {
  (void)ctx, (void)page, (void)control;
}

ZOLP_COMMAND_HANDLER(CheckBoxCommand) {
  (void)ctx, (void)page, (void)control; (void)wParam, (void)lParam;
  return 0;
}

ZOLP_ACTIVATE_HANDLER(ActivateRadioButton) {
  (void)ctx, (void)page, (void)control; (void)message, (void)wParam, (void)lParam;
  return 0;
}

ZOLP_UPDATE_HANDLER(UpdateRadioButton) {
  (void)ctx, (void)page, (void)control;
}

ZOLP_COMMAND_HANDLER(RadioButtonCommand) {
  (void)ctx, (void)page, (void)control; (void)wParam, (void)lParam;
  return 0;
}
