// The standard look of the built-in windows (internal).
#pragma once
#include "winuser.h"

namespace zolp {

// A button of the standard look in its state (BST_CHECKED, BST_PUSHED,
// BST_FOCUS, ...).
void PaintButton(HWND hwnd, UINT state);
void PaintStatic(HWND hwnd);
// The default erasing: dialogs and top-level windows in the button-face
// colour (or the brush a dialog answers to WM_CTLCOLORDLG); 1 when erased.
LRESULT EraseBackground(HWND hwnd, HDC hdc);
// A system colour filled in; a raised or sunken edge of two lines.
void FillSysColour(HDC hdc, RECT r, int sysColour);
void DrawTwoLineEdge(HDC hdc, RECT r, int topLeft, int bottomRight);

}  // namespace zolp
