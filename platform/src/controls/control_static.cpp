// The "Static" class: texts (left, centred, right), bitmaps and icons set
// with STM_SETIMAGE, and owner-drawn statics. A static lets the mouse
// through to what lies under it unless it has SS_NOTIFY; then a click is
// STN_CLICKED and a double click STN_DBLCLK.
#include "windows/window_paint.h"
#include "windows/window_table.h"

namespace zolp {

namespace {

// Holds only the handle; whether it is a bitmap or an icon follows from the window's style. The
// control never deletes it.
struct StaticState {
  HANDLE image = nullptr;
};

// The type is a number held in the low style bits, not a set of flags, so it has to be masked out
// and compared as a whole.
UINT TypeOf(const Window& w) { return w.style & SS_TYPEMASK; }

// The image type a static of this type shows, or -1.
int ImageTypeOf(UINT type) { return type == SS_BITMAP ? IMAGE_BITMAP : type == SS_ICON ? IMAGE_ICON
                                                                                       : -1; }

// Gives 0 by 0 when there is no image or it cannot be measured. An icon is measured by its colour
// bitmap.
SIZE ImageSize(UINT type, HANDLE image) {
  BITMAP bm{};
  HBITMAP bitmap = static_cast<HBITMAP>(image);
  ICONINFO info{};
  if (type == SS_ICON && GetIconInfo(static_cast<HICON>(image), &info)) bitmap = info.hbmColor;
  if (!bitmap || !GetObjectW(bitmap, sizeof bm, &bm)) return {0, 0};
  return {bm.bmWidth, bm.bmHeight};
}

void PaintImage(HWND hwnd, const Window& w, const StaticState& s) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  if (!hdc) return;
  RECT r;
  GetClientRect(hwnd, &r);
  // The parent may choose the background brush; without one the button face colour is used.
  HBRUSH brush = reinterpret_cast<HBRUSH>(SendMessageW(w.parent, WM_CTLCOLORSTATIC, WPARAM(hdc), LPARAM(hwnd)));
  if (brush) FillRect(hdc, &r, brush);
  else FillSysColour(hdc, r, COLOR_BTNFACE);
  SIZE size = ImageSize(TypeOf(w), s.image);
  int x = 0, y = 0;
  // An image larger than the control gets a negative origin and loses the same amount on both
  // sides: 48 pixels in a width of 32 start at -8.
  if (w.style & SS_CENTERIMAGE) x = (r.right - size.cx) / 2, y = (r.bottom - size.cy) / 2;
  if (s.image && TypeOf(w) == SS_ICON) {
    DrawIcon(hdc, x, y, static_cast<HICON>(s.image));
  } else if (s.image) {
    HDC source = CreateCompatibleDC(hdc);
    HGDIOBJ old = SelectObject(source, s.image);
    BitBlt(hdc, x, y, size.cx, size.cy, source, 0, 0, SRCCOPY);
    // The bitmap must leave the memory DC before that is deleted, since a bitmap can be selected
    // into only one DC at a time.
    SelectObject(source, old);
    DeleteDC(source);
  }
  if (w.style & WS_BORDER) FrameRect(hdc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EndPaint(hwnd, &ps);
}

void PaintOwnerStatic(HWND hwnd, const Window& w) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  if (!hdc) return;
  DRAWITEMSTRUCT d{};
  d.CtlType = ODT_STATIC;
  d.CtlID = UINT(w.id);
  d.itemAction = ODA_DRAWENTIRE;
  d.itemState = (w.style & WS_DISABLED) ? ODS_DISABLED : 0;
  d.hwndItem = hwnd;
  d.hDC = hdc;
  GetClientRect(hwnd, &d.rcItem);
  // The parent does all the drawing, and does it before EndPaint, while the DC is still valid.
  // Without a parent nothing is drawn.
  if (w.parent) SendMessageW(w.parent, WM_DRAWITEM, WPARAM(w.id), LPARAM(&d));
  EndPaint(hwnd, &ps);
}

}  // namespace

LRESULT CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto w = PeekWindowRecord(hwnd);
  if (!w) return 0;
  auto* s = ControlData<StaticState>(hwnd);
  UINT type = TypeOf(*w);
  switch (msg) {
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_NCHITTEST:
      // Makes the system look for a window of the same thread underneath, so clicks on a label
      // reach what it covers.
      if (!(w->style & SS_NOTIFY)) return HTTRANSPARENT;
      break;
    case WM_LBUTTONDOWN:
      if (w->style & SS_NOTIFY) NotifyCommand(hwnd, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (w->style & SS_NOTIFY) NotifyCommand(hwnd, STN_DBLCLK);
      return 0;
    case STM_SETIMAGE:
    case STM_SETICON: {
      int imageType = msg == STM_SETICON ? IMAGE_ICON : int(wParam);
      // STM_SETICON carries the handle in wParam, while STM_SETIMAGE has the type there and the
      // handle in lParam.
      HANDLE image = reinterpret_cast<HANDLE>(msg == STM_SETICON ? wParam : WPARAM(lParam));
      // An image of a kind this static does not show is refused, and the one it has stays.
      if (imageType != ImageTypeOf(type)) return 0;
      HANDLE old = s->image;
      s->image = image;
      // The control takes the image's size unless it keeps its own.
      SIZE size = ImageSize(type, image);
      // The top left corner stays in place and the right and bottom edges move. Clearing the
      // image, or setting one that cannot be measured, leaves the size alone.
      if (image && size.cx > 0 && !(w->style & (SS_REALSIZECONTROL | SS_CENTERIMAGE))) {
        w->rect.right = w->rect.left + size.cx;
        w->rect.bottom = w->rect.top + size.cy;
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      // The previous handle goes back to the caller, who can then free it.
      return LRESULT(old);
    }
    case STM_GETIMAGE: return int(wParam) == ImageTypeOf(type) ? LRESULT(s->image) : 0;
    case STM_GETICON: return type == SS_ICON ? LRESULT(s->image) : 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_PAINT:
      if (type == SS_BITMAP || type == SS_ICON) PaintImage(hwnd, *w, *s);
      else if (type == SS_OWNERDRAW) PaintOwnerStatic(hwnd, *w);
      else PaintStatic(hwnd);
      return 0;
    default: break;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace zolp
