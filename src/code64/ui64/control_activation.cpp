#include "ui64/control_activation.h"

ZOLP_ACTIVATE_HANDLER(SelectNextAvailableChoice) {
  (void)ctx, (void)page, (void)control; (void)message, (void)wParam, (void)lParam;
  return 0;
}
