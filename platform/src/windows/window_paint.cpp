// The standard look of the built-in windows: dialog backgrounds in the
// button-face colour, push buttons, check boxes, radio buttons and group
// boxes and static texts (in the colours the parent answers).
#include "window_paint.h"
#include <algorithm>
#include "prsht.h"
#include "window_table.h"

namespace zolp {

// Draws controls from their window records with plain GDI calls. PaintButton and PaintStatic open
// the device context with BeginPaint, pick the look from the style bits and close it with
// EndPaint; the helpers between them draw on that open context and keep no state. Where a parent
// is asked for a brush through a WM_CTLCOLOR message, its answer wins over the button-face colour.
// EraseBackground stands apart and fills the device context it is handed.
void Fill(HDC hdc, RECT r, int sysColour) { FillSysColour(hdc, r, sysColour); }
void Edge(HDC hdc, RECT r, int topLeft, int bottomRight) { DrawTwoLineEdge(hdc, r, topLeft, bottomRight); }

namespace {

// The rectangle is a copy, so DrawTextW cannot change the caller's. Without DT_NOPREFIX in
// `format`, an ampersand in the text underlines the next letter instead of showing.
void Text(HDC hdc, HWND hwnd, RECT r, UINT format) {
  auto w = PeekWindowRecord(hwnd);
  if (!w || w->text.empty()) return;
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  DrawTextW(hdc, w->text.c_str(), int(w->text.size()), &r, format);
}

void PaintPushButton(HDC hdc, HWND hwnd, RECT r, bool isDefault, UINT state) {
  Fill(hdc, r, COLOR_BTNFACE);
  if (isDefault) {
    FrameRect(hdc, &r, GetSysColorBrush(COLOR_3DDKSHADOW));
    // The black frame takes one pixel on each side, so the edges below must move inside it or they
    // would paint over it.
    r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
  if (state & BST_PUSHED) {
    FrameRect(hdc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
    // All four sides move by one, so the face keeps its size and the label and focus frame shift
    // right and down: 0,0,75,23 becomes 1,1,76,24.
    r = {r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
  } else {
    Edge(hdc, r, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW);
    // The second edge sits one pixel inside the first, which gives the raised look its two-step
    // shading.
    Edge(hdc, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, COLOR_3DLIGHT, COLOR_BTNSHADOW);
  }
  Text(hdc, hwnd, r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  if (state & BST_FOCUS) {
    RECT f{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
    DrawFocusRect(hdc, &f);
  }
}

void PaintCheck(HDC hdc, HWND hwnd, RECT r, bool radio, bool checked, bool focused) {
  // The parent gets the device context as well as the control, and a null answer falls back to the
  // button face.
  HBRUSH face = reinterpret_cast<HBRUSH>(SendMessageW(GetParent(hwnd), WM_CTLCOLORBTN, WPARAM(hdc), LPARAM(hwnd)));
  if (face) FillRect(hdc, &r, face);
  else Fill(hdc, r, COLOR_BTNFACE);
  const int box = 13;
  // Centres the box in the height: in a row 20 high the top is (20 - 13) / 2 = 3 and the box
  // covers 3 to 16.
  int top = r.top + (r.bottom - r.top - box) / 2;
  RECT b{r.left, top, r.left + box, top + box};
  HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(BLACK_PEN));
  HGDIOBJ oldBrush = SelectObject(hdc, GetSysColorBrush(COLOR_WINDOW));
  if (radio) Ellipse(hdc, b.left, b.top, b.right, b.bottom);
  else Rectangle(hdc, b.left, b.top, b.right, b.bottom);
  if (checked) {
    SelectObject(hdc, GetStockObject(BLACK_BRUSH));
    if (radio) {
      // Four pixels off each side of the 13 leave a dot 5 across.
      Ellipse(hdc, b.left + 4, b.top + 4, b.right - 4, b.bottom - 4);
    } else {
      POINT tick[3] = {{b.left + 3, b.top + 6}, {b.left + 5, b.top + 9}, {b.left + 10, b.top + 3}};
      HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
      SelectObject(hdc, pen);
      Polyline(hdc, tick, 3);
      // The pen has to leave the device context before it is deleted, as GDI does not free a
      // selected pen properly.
      SelectObject(hdc, GetStockObject(BLACK_PEN));
      DeleteObject(pen);
    }
  }
  SelectObject(hdc, oldBrush);
  SelectObject(hdc, oldPen);
  Text(hdc, hwnd, {r.left + box + 4, r.top, r.right, r.bottom}, DT_SINGLELINE | DT_VCENTER);
  // The focus shows as a dotted frame round the text.
  auto w = PeekWindowRecord(hwnd);
  if (focused && w && !w->text.empty()) {
    // The text as drawn, without its mnemonic mark.
    RECT shown{0, 0, r.right - r.left, r.bottom - r.top};
    // DT_CALCRECT draws nothing; it only shrinks `shown` to the size of the text.
    DrawTextW(hdc, w->text.c_str(), int(w->text.size()), &shown, DT_SINGLELINE | DT_CALCRECT);
    SIZE text{shown.right - shown.left, shown.bottom - shown.top};
    LONG top = r.top + (r.bottom - r.top - text.cy) / 2;
    // The text starts at left + 17, so the frame from left + 15 to left + 19 + width leaves two
    // pixels on both sides; the clamps keep it within the control.
    RECT f{r.left + box + 2, std::max(r.top, top - 1), std::min(r.right, r.left + box + 6 + text.cx),
           std::min(r.bottom, top + text.cy + 1)};
    DrawFocusRect(hdc, &f);
  }
}

void PaintGroupBox(HDC hdc, HWND hwnd, RECT r) {
  SIZE text{};
  auto w = PeekWindowRecord(hwnd);
  // The line height comes from a fixed sample, so the frame starts at the same height even when
  // the box has no caption.
  GetTextExtentPoint32W(hdc, u"Ag", 2, &text);
  RECT frame{r.left, r.top + text.cy / 2, r.right, r.bottom};
  Edge(hdc, frame, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
  if (w && !w->text.empty()) {
    SIZE label{};
    GetTextExtentPoint32W(hdc, w->text.c_str(), int(w->text.size()), &label);
    // Blanks a gap in the top line, two pixels wider than the caption at each end, before the text
    // goes over it.
    Fill(hdc, {r.left + 6, r.top, r.left + 10 + label.cx, r.top + text.cy}, COLOR_BTNFACE);
    Text(hdc, hwnd, {r.left + 8, r.top, r.right, r.top + text.cy}, DT_SINGLELINE);
  }
}

}  // namespace

void PaintButton(HWND hwnd, UINT state) {
  auto w = PeekWindowRecord(hwnd);
  if (!w) return;
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  if (!hdc) return;
  RECT r;
  GetClientRect(hwnd, &r);
  switch (w->style & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
      // An indeterminate box gets the same tick as a checked one.
      PaintCheck(hdc, hwnd, r, false, state & (BST_CHECKED | BST_INDETERMINATE), state & BST_FOCUS);
      break;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: PaintCheck(hdc, hwnd, r, true, state & BST_CHECKED, state & BST_FOCUS); break;
    case BS_GROUPBOX: PaintGroupBox(hdc, hwnd, r); break;
    default: {
      auto parent = PeekWindowRecord(w->parent);
      // A button counts as default by its own style or because the parent's record names it, so
      // the frame can follow the default without a style change.
      PaintPushButton(hdc, hwnd, r, (w->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON || (parent && parent->defaultButton == hwnd),
                      state);
    }
  }
  EndPaint(hwnd, &ps);
}

void PaintStatic(HWND hwnd) {
  auto w = PeekWindowRecord(hwnd);
  if (!w) return;
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  if (!hdc) return;
  RECT r;
  GetClientRect(hwnd, &r);
  HBRUSH brush = reinterpret_cast<HBRUSH>(SendMessageW(w->parent, WM_CTLCOLORSTATIC, WPARAM(hdc), LPARAM(hwnd)));
  if (brush) FillRect(hdc, &r, brush);
  else Fill(hdc, r, COLOR_BTNFACE);
  // The low five bits hold one static type, not separate flags, so they are compared as a whole;
  // types other than centre and right align left.
  UINT align = (w->style & 0x1F) == SS_CENTER ? DT_CENTER : (w->style & 0x1F) == SS_RIGHT ? DT_RIGHT
                                                                                          : DT_LEFT;
  if (!w->text.empty()) {
    // The parent may have set the colours on the device context.
    if (!brush) SetTextColor(hdc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    SetBkMode(hdc, TRANSPARENT);
    DrawTextW(hdc, w->text.c_str(), int(w->text.size()), &r,
              align | DT_WORDBREAK | ((w->style & SS_NOPREFIX) ? DT_NOPREFIX : 0));
  }
  EndPaint(hwnd, &ps);
}

void FillSysColour(HDC hdc, RECT r, int sysColour) { FillRect(hdc, &r, GetSysColorBrush(sysColour)); }

// Four strips one pixel thick. The bottom and right ones come last, so they own the top-right and
// bottom-left corners.
void DrawTwoLineEdge(HDC hdc, RECT r, int topLeft, int bottomRight) {
  FillSysColour(hdc, {r.left, r.top, r.right, r.top + 1}, topLeft);
  FillSysColour(hdc, {r.left, r.top, r.left + 1, r.bottom}, topLeft);
  FillSysColour(hdc, {r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
  FillSysColour(hdc, {r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

LRESULT EraseBackground(HWND hwnd, HDC hdc) {
  auto w = PeekWindowRecord(hwnd);
  if (!w || !hdc) return 0;
  RECT r;
  GetClientRect(hwnd, &r);
  HBRUSH brush = nullptr;
  if (w->isDialog) brush = reinterpret_cast<HBRUSH>(SendMessageW(hwnd, WM_CTLCOLORDLG, WPARAM(hdc), LPARAM(hwnd)));
  if (!brush && (w->isDialog || !w->parent)) brush = GetSysColorBrush(COLOR_BTNFACE);
  // A child that is not a dialog gets no brush here, and 0 tells the caller that nothing was
  // erased.
  if (!brush) return 0;
  FillRect(hdc, &r, brush);
  return 1;
}

}  // namespace zolp
