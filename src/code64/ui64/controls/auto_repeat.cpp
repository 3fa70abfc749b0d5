// The auto-repeat loop.
#include "ui64/controls/auto_repeat.h"
#include "settings/catalogue/catalogue.h"
#include "settings/catalogue/control_extra_records.h"
#include "ui64/controls/value_text_controls.h"
#include "ui64/services/control_lookups.h"
#include "ui64/sheets/page_procedure.h"

namespace {

constexpr uint16_t kSpinGroupKind = 5;

void Step(const ControlCall& call) {
  StepSpinGroup(call.ctx, call.page, call.control);
  // The message is posted, not sent, so it is handled when the repeat loop next dispatches, while
  // the button is still held.
  if (HWND page = GetPageWindow(call.page)) PostMessageW(page, WM_PAINT, 0, 0);
}

}  // namespace

// A null control gives false; both the type and the extra record must match.
bool IsAutoRepeatButton(const ControlRecord* control) {
  return control && control->controlType == kControlType_OwnerDrawnButton &&
         GetControlExtraRecord(control, kSpinGroupKind) != nullptr;
}

LRESULT RunAutoRepeat(const ControlCall& call) {
  Step(call);
  // Without a timer the press still counts as the single step already made.
  if (!SetTimer(call.window, kAutoRepeatTimer, kAutoRepeatPeriod, nullptr)) return 0;
  int skip = kAutoRepeatSkippedTicks;
  // Starts true, and a key press never changes it, so the pointer's position does not matter then.
  bool inside = true;
  const bool fromKey = call.wParam == kAutoRepeatFromKey;
  MSG msg{};
  // Waiting for the next message (not polling) keeps the thread idle while
  // the button is held; a quit request ends the loop and is passed on.
  for (;;) {
    // GetMessageW gives 0 for the quit message and takes it off the queue, so it is posted again
    // with its exit code for the outer loop.
    if (!GetMessageW(&msg, nullptr, 0, 0)) {
      KillTimer(call.window, kAutoRepeatTimer);
      PostQuitMessage(int(msg.wParam));
      return 0;
    }
    if (msg.message == kAutoRepeatMessage) break;
    if (msg.message == WM_MOUSEMOVE && !fromKey) {
      // The casts keep the sign: a pointer 5 pixels left of the window arrives as 0xFFFB and must
      // become -5, not 65531.
      POINT p{int16_t(LOWORD(msg.lParam)), int16_t(HIWORD(msg.lParam))};
      // The coordinates are relative to the window that got the message, while the control lookup
      // is given screen coordinates.
      ClientToScreen(msg.hwnd, &p);
      inside = FindControlAtPoint(call.page, p.x, p.y) == call.control;
    } else if (msg.message == WM_TIMER && msg.hwnd == call.window && msg.wParam == kAutoRepeatTimer) {
      // Skipped ticks count down even with the pointer outside. With three to skip, the fourth
      // tick is the first to step; later ticks outside the button do nothing, and stepping resumes
      // when the pointer returns.
      if (skip > 0) --skip;
      else if (inside) Step(call);
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  KillTimer(call.window, kAutoRepeatTimer);
  return 0;
}
