/*
 * Placeholder handlers for the check list and the preset list: each ignores its arguments and
 * returns 0, so no window, field or setting is touched.
 */
#include "ui64/check_and_preset_lists.h"

ZOLP_MESSAGE_HANDLER(CheckListMessage) {
  (void)ctx, (void)page, (void)control; (void)message, (void)wParam, (void)lParam;
  return 0;
}

ZOLP_INIT_HANDLER(InitPresetList) {
  (void)ctx, (void)page, (void)control;
  return 0;
}

ZOLP_COMMAND_HANDLER(PresetListCommand) {
  (void)ctx, (void)page, (void)control; (void)wParam, (void)lParam;
  return 0;
}

ZOLP_MESSAGE_HANDLER(PresetListMessage) {
  (void)ctx, (void)page, (void)control; (void)message, (void)wParam, (void)lParam;
  return 0;
}
