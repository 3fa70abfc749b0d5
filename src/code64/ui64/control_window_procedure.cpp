// The common window procedure of the attached controls. Only its last step is
// built yet: every message goes on to the control's own window procedure.
#include "ui64/control_window_procedure.h"
#include "settings/catalogue.h"

LRESULT CALLBACK ControlSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* control = reinterpret_cast<ControlRecord*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (control && control->savedWindowProc)
    return CallWindowProcW(control->savedWindowProc, window, message, wParam, lParam);
  return DefWindowProcW(window, message, wParam, lParam);
}
