// The common window procedure of the attached controls. Only its last step is
// built yet: every message goes on to the control's own window procedure.
#include "ui64/control_window_procedure.h"
#include "settings/catalogue.h"

namespace {

constexpr int kStyleMask = 0xF;
constexpr int kStyleRaised = 2;

// Moves all four edges inwards, so width and height each lose twice the amount.
void Shrink(RECT& r, int by) { r.left += by, r.top += by, r.right -= by, r.bottom -= by; }

// LineTo leaves out its end pixel: the corner is drawn by the second stroke, and the last point
// stays unpainted.
void Line(HDC dc, int x1, int y1, int x2, int y2, int x3, int y3) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
  LineTo(dc, x3, y3);
}

// One ring of the border: top-left lines in one colour, bottom-right in another.
void Ring(HDC dc, const RECT& r, int topLeft, int bottomRight) {
  // For a rectangle 0, 0, 10, 10 this pen runs from (0,8) up to (0,0) and right to (7,0); the
  // second pen takes row 9 and column 9 up to (9,1).
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(topLeft));
  HGDIOBJ old = SelectObject(dc, pen);
  Line(dc, r.left, r.bottom - 2, r.left, r.top, r.right - 2, r.top);
  // A pen must be out of the device context before it is deleted, so the old one goes back first.
  SelectObject(dc, old);
  DeleteObject(pen);
  pen = CreatePen(PS_SOLID, 1, GetSysColor(bottomRight));
  old = SelectObject(dc, pen);
  Line(dc, r.left, r.bottom - 1, r.right - 1, r.bottom - 1, r.right - 1, r.top);
  SelectObject(dc, old);
  DeleteObject(pen);
}

}  // namespace

LRESULT CALLBACK ControlSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The window's user data must hold its control record, or null. Messages that arrive without a
  // record or a saved procedure get the default handling.
  auto* control = reinterpret_cast<ControlRecord*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (control && control->savedWindowProc)
    return CallWindowProcW(control->savedWindowProc, window, message, wParam, lParam);
  return DefWindowProcW(window, message, wParam, lParam);
}

int DrawButtonFace(SettingsContext* ctx, PageRecord* page, ControlRecord* control, HWND window, HDC dc,
                   const RECT* rect, int style, int pressed, int focused) {
  (void)ctx, (void)page, (void)control, (void)window;
  if (!dc || !rect) return 0;
  RECT r = *rect;
  HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  HGDIOBJ oldBrush = SelectObject(dc, face);
  // Rectangle fills with the brush but outlines with whatever pen the caller left selected.
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  SelectObject(dc, oldBrush);
  DeleteObject(face);
  // Moves the border in by one pixel, so the outline just drawn stays visible round a focused
  // button.
  if (focused) Shrink(r, 1);
  if ((style & kStyleMask) == kStyleRaised) {
    // The outer ring comes first, then the inner one a pixel further in; pressed puts the dark
    // colours at the top left and the light ones at the bottom right.
    if (pressed) Ring(dc, r, COLOR_BTNSHADOW, COLOR_BTNFACE);
    else Ring(dc, r, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW);
    Shrink(r, 1);
    if (pressed) Ring(dc, r, COLOR_3DDKSHADOW, COLOR_BTNHIGHLIGHT);
    else Ring(dc, r, COLOR_BTNFACE, COLOR_BTNSHADOW);
  }
  if (focused) {
    // With style 2 the focus rectangle ends up 4 pixels inside the edge (1 + 1 + 2), otherwise 3.
    // DrawFocusRect inverts pixels, so a second call on the same rectangle would erase it.
    Shrink(r, 2);
    DrawFocusRect(dc, &r);
  }
  return 0;
}

void MeasureText(HDC dc, const WCHAR* text, SIZE* size) {
  if (!size) return;
  *size = SIZE{0, 0};
  if (!dc) return;
  if (text) {
    GetTextExtentPoint32W(dc, text, lstrlenW(text), size);
    return;
  }
  // If the metrics cannot be read, the size stays at the zeros set above.
  TEXTMETRICW metrics{};
  if (GetTextMetricsW(dc, &metrics)) *size = SIZE{metrics.tmAveCharWidth, metrics.tmHeight};
}

void FillSolidRectangle(HDC dc, const RECT* rect, COLORREF colour) {
  if (!dc || !rect) return;
  HBRUSH brush = CreateSolidBrush(colour);
  // The pen takes the fill colour because Rectangle draws its edge with the selected pen; the
  // right and bottom coordinates themselves lie outside the shape.
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
  Rectangle(dc, rect->left, rect->top, rect->right, rect->bottom);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
}
