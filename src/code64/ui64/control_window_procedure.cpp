#include "ui64/control_window_procedure.h"

LRESULT CALLBACK ControlSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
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
