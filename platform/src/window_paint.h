// The standard look of the built-in windows (internal).
#pragma once
#include "winuser.h"

namespace zolp {

void PaintButton(HWND hwnd);
void PaintStatic(HWND hwnd);
void PaintTabControl(HWND hwnd);
// The default erasing: dialogs and top-level windows in the button-face
// colour (or the brush a dialog answers to WM_CTLCOLORDLG); 1 when erased.
LRESULT EraseBackground(HWND hwnd, HDC hdc);

}  // namespace zolp
