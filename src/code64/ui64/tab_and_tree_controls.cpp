/*
 * Placeholder handlers for the tab control and the settings tree view: each ignores its arguments
 * and returns 0, leaving settings and windows untouched.
 */
#include "ui64/tab_and_tree_controls.h"

ZOLP_INIT_HANDLER(InitTabControl) {
  (void)ctx, (void)page, (void)control;
  return 0;
}

ZOLP_MESSAGE_HANDLER(TabControlMessage) {
  (void)ctx, (void)page, (void)control; (void)message, (void)wParam, (void)lParam;
  return 0;
}

ZOLP_INIT_HANDLER(InitSettingsTreeView) {
  (void)ctx, (void)page, (void)control;
  return 0;
}

ZOLP_MESSAGE_HANDLER(SettingsTreeViewMessage) {
  (void)ctx, (void)page, (void)control; (void)message, (void)wParam, (void)lParam;
  return 0;
}
