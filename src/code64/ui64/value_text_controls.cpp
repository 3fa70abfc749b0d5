#include "ui64/value_text_controls.h"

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
  return DefWindowProcW(window, message, wParam, lParam);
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
