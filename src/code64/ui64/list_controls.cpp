/*
 * Answers the list box and combo box rows, plain and owner-drawn, with handlers that have no
 * effect: the init, command and message handlers return 0, and the update handlers simply return.
 * None of them reads its arguments; the void casts only keep the compiler from warning about
 * unused parameters.
 */
#include "ui64/list_controls.h"

ZOLP_INIT_HANDLER(InitListBox) {
  (void)ctx, (void)page, (void)control;
  return 0;
}

ZOLP_UPDATE_HANDLER(UpdateListBox) {
  (void)ctx, (void)page, (void)control;
}

ZOLP_COMMAND_HANDLER(ListBoxCommand) {
  (void)ctx, (void)page, (void)control; (void)wParam, (void)lParam;
  return 0;
}

ZOLP_INIT_HANDLER(InitComboControl) {
  (void)ctx, (void)page, (void)control;
  return 0;
}

ZOLP_UPDATE_HANDLER(UpdateComboControl) {
  (void)ctx, (void)page, (void)control;
}

ZOLP_COMMAND_HANDLER(HandleComboCommand) {
  (void)ctx, (void)page, (void)control; (void)wParam, (void)lParam;
  return 0;
}

ZOLP_INIT_HANDLER(InitOwnerDrawnList) {
  (void)ctx, (void)page, (void)control;
  return 0;
}

ZOLP_MESSAGE_HANDLER(OwnerDrawnListMessage) {
  (void)ctx, (void)page, (void)control; (void)message, (void)wParam, (void)lParam;
  return 0;
}

ZOLP_UPDATE_HANDLER(UpdateOwnerDrawnCombo) {
  (void)ctx, (void)page, (void)control;
}

ZOLP_MESSAGE_HANDLER(DrawComboItem) {
  (void)ctx, (void)page, (void)control; (void)message, (void)wParam, (void)lParam;
  return 0;
}
