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

void MeasureText(HDC dc, const WCHAR* text, SIZE* size) {
  if (!size) return;
  *size = SIZE{};
  if (text) {
    GetTextExtentPoint32W(dc, text, lstrlenW(text), size);
    return;
  }
  TEXTMETRICW metrics{};
  if (GetTextMetricsW(dc, &metrics)) *size = SIZE{metrics.tmAveCharWidth, metrics.tmHeight};
}
