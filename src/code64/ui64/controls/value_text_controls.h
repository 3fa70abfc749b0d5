// Value texts, buttons, check boxes, radio buttons and icons, and the step of
// the auto-repeat buttons.
#pragma once
#include "ui64/controls/control_handlers.h"

// The clear margin around an owner-drawn button's caption, each side.
inline constexpr int kButtonCaptionMargin = 8;

ZOLP_UPDATE_HANDLER(UpdateValueText);
ZOLP_UPDATE_HANDLER(UpdateIconControl);
ZOLP_INIT_HANDLER(InitOwnerDrawnButton);
ZOLP_INIT_HANDLER(InitTwoLineButton);
ZOLP_COMMAND_HANDLER(OwnerDrawnButtonCommand);
ZOLP_MESSAGE_HANDLER(OwnerDrawnButtonMessage);
// Once the button has a control record every message goes to the common
// control window procedure; before, the answer is 0.
LRESULT CALLBACK OwnerDrawnButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
ZOLP_ACTIVATE_HANDLER(ActivateCheckBox);
ZOLP_UPDATE_HANDLER(UpdateCheckBox);
ZOLP_COMMAND_HANDLER(CheckBoxCommand);
ZOLP_ACTIVATE_HANDLER(ActivateRadioButton);
ZOLP_UPDATE_HANDLER(UpdateRadioButton);
ZOLP_COMMAND_HANDLER(RadioButtonCommand);
// Steps every control of the button's spin group by its own step, within its
// option's range; the rules are not evaluated and the caller repaints. 1.
int StepSpinGroup(SettingsContext* ctx, PageRecord* page, ControlRecord* control);
