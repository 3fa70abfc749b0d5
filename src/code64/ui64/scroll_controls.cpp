/*
 * Supplies the init, update and message handlers of the spin, scroll bar, slider and trackbar
 * controls, along with two slider painters. The init and message handlers return 0 and the rest
 * return at once, so context, page and control stay untouched. The casts to void mark the
 * parameters as deliberately unused.
 */
#include "ui64/scroll_controls.h"

ZOLP_INIT_HANDLER(InitSpinControl) {
  (void)ctx, (void)page, (void)control;
  return 0;
}

ZOLP_UPDATE_HANDLER(UpdateSpinControl) {
  (void)ctx, (void)page, (void)control;
}

// The result is 0 whatever the message, so a caller cannot tell one message from another by it.
ZOLP_MESSAGE_HANDLER(SpinControlMessage) {
  (void)ctx, (void)page, (void)control; (void)message, (void)wParam, (void)lParam;
  return 0;
}

ZOLP_INIT_HANDLER(InitScrollBarControl) {
  (void)ctx, (void)page, (void)control;
  return 0;
}

ZOLP_UPDATE_HANDLER(UpdateScrollBarControl) {
  (void)ctx, (void)page, (void)control;
}

ZOLP_MESSAGE_HANDLER(ScrollBarControlMessage) {
  (void)ctx, (void)page, (void)control; (void)message, (void)wParam, (void)lParam;
  return 0;
}

ZOLP_UPDATE_HANDLER(UpdateSliderControl) {
  (void)ctx, (void)page, (void)control;
}

ZOLP_INIT_HANDLER(InitTrackbarControl) {
  (void)ctx, (void)page, (void)control;
  return 0;
}

ZOLP_UPDATE_HANDLER(UpdateTrackbarControl) {
  (void)ctx, (void)page, (void)control;
}

ZOLP_MESSAGE_HANDLER(TrackbarControlMessage) {
  (void)ctx, (void)page, (void)control; (void)message, (void)wParam, (void)lParam;
  return 0;
}

void PaintSliderForward(SettingsContext* ctx, PageRecord* page, ControlRecord* control) {
  (void)ctx, (void)page, (void)control;
}

void PaintSliderReversed(SettingsContext* ctx, PageRecord* page, ControlRecord* control) {
  (void)ctx, (void)page, (void)control;
}
