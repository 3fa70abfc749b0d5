/*
 * Supplies the init, update, command and message handlers of text and numeric edits as
 * placeholders: those that return a value return 0, and none reads or changes the context, page or
 * control it is given.
 */
#include "ui64/edit_controls.h"

ZOLP_INIT_HANDLER(InitTextEdit) {
  (void)ctx, (void)page, (void)control;
  return 0;
}

ZOLP_UPDATE_HANDLER(UpdateTextEdit) {
  (void)ctx, (void)page, (void)control;
}

ZOLP_COMMAND_HANDLER(TextEditCommand) {
  (void)ctx, (void)page, (void)control; (void)wParam, (void)lParam;
  return 0;
}

ZOLP_INIT_HANDLER(InitNumericEdit) {
  (void)ctx, (void)page, (void)control;
  return 0;
}

ZOLP_UPDATE_HANDLER(UpdateNumericEdit) {
  (void)ctx, (void)page, (void)control;
}

ZOLP_COMMAND_HANDLER(NumericEditCommand) {
  (void)ctx, (void)page, (void)control; (void)wParam, (void)lParam;
  return 0;
}

ZOLP_MESSAGE_HANDLER(NumericEditMessage) {
  (void)ctx, (void)page, (void)control; (void)message, (void)wParam, (void)lParam;
  return 0;
}
