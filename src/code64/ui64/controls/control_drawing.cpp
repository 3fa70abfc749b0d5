// Drawing helpers of the control types.
#include "ui64/controls/control_drawing.h"
#include "persistence/system/resource_strings.h"
#include "settings/context/context.h"
#include "settings/text/wide_text.h"
#include "ui64/controls/control_pending_ids.h"
#include "ui64/controls/picture_drawing.h"

namespace {

// Counts characters without the terminating null; the buffers are declared one element longer.
constexpr int kCaptionChars = 256;

// The quarter pictures of the picture face, by bits 4-5 (left half) and 6-7
// (right half) of the style.
constexpr unsigned kLeftHalfPictures[] = {0, 220, 221, 222};
// Runs in the opposite order to the left table: style 0x50 has index 1 in both fields and picks
// 220 for the left half and 222 for the right. Index 0 draws nothing on that side.
constexpr unsigned kRightHalfPictures[] = {0, 222, 221, 220};
constexpr DWORD kTopLeftFlags = 0x4, kBottomLeftFlags = 0x84, kTopRightFlags = 0x24, kBottomRightFlags = 0xA4;

// LineTo leaves out its end point, so the last pixel at x2, y2 stays undrawn. The old pen is
// selected back so that the caller can delete its own.
void Line(HDC dc, HPEN pen, int x0, int y0, int x1, int y1, int x2, int y2) {
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
  LineTo(dc, x2, y2);
  SelectObject(dc, old);
}

// One ring of the 3D border: top-left lines, then bottom-right lines.
void Ring(HDC dc, const RECT& r, int topLeft, int bottomRight) {
  // The two arguments are system colour indexes such as COLOR_BTNSHADOW, not colour values.
  HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(topLeft));
  HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(bottomRight));
  // For a rectangle 0, 0, 10, 10 the light line goes from (0, 8) up to (0, 0) and along the top to
  // x = 7; the dark one takes the bottom row at y = 9 and the right column at x = 9 up to y = 1.
  if (light) Line(dc, light, r.left, r.bottom - 2, r.left, r.top, r.right - 2, r.top);
  if (dark) Line(dc, dark, r.left, r.bottom - 1, r.right - 1, r.bottom - 1, r.right - 1, r.top);
  if (light) DeleteObject(light);
  if (dark) DeleteObject(dark);
}

void Shrink(RECT& r, int dx, int dy) {
  r.left += dx, r.right -= dx;
  r.top += dy, r.bottom -= dy;
}

void DrawPictureFace(SettingsContext* ctx, PageRecord* page, ControlRecord* control, HDC dc, const RECT& r,
                     UINT style) {
  // An odd size gives the extra pixel to the right or bottom quarter: a width of 101 from 0 splits
  // at 50 into 50 and 51.
  const int mx = (r.left + r.right) / 2, my = (r.top + r.bottom) / 2;
  const RECT tl{r.left, r.top, mx, my}, bl{r.left, my, mx, r.bottom};
  const RECT tr{mx, r.top, r.right, my}, br{mx, my, r.right, r.bottom};
  if (unsigned left = kLeftHalfPictures[(style >> 4) & 3]) {
    DrawLayeredPicture(ctx, page, control, dc, &tl, 0, 0, MAKEINTRESOURCEW(left), kTopLeftFlags, 1);
    DrawLayeredPicture(ctx, page, control, dc, &bl, 0, r.bottom - my, MAKEINTRESOURCEW(left), kBottomLeftFlags, 1);
  }
  if (unsigned right = kRightHalfPictures[(style >> 6) & 3]) {
    DrawLayeredPicture(ctx, page, control, dc, &tr, r.right - mx, 0, MAKEINTRESOURCEW(right), kTopRightFlags, 1);
    DrawLayeredPicture(ctx, page, control, dc, &br, r.right - mx, r.bottom - my, MAKEINTRESOURCEW(right),
                       kBottomRightFlags, 1);
  }
}

// "<" and ">" as a filled triangle in a square of the rectangle's width.
void DrawArrow(HDC dc, const RECT& r, bool left) {
  // The square is centred vertically. A rectangle 0, 0, 10, 30 gives side 10 and top 10, so the
  // left arrow has its corners at (9, 10), (9, 19) and (0, 15).
  const int side = r.right - r.left;
  const int top = (r.top + r.bottom - side) / 2;
  POINT p[3];
  if (left)
    p[0] = {r.right - 1, top}, p[1] = {r.right - 1, top + side - 1}, p[2] = {r.left, top + side / 2};
  else
    p[0] = {r.left, top}, p[1] = {r.left, top + side - 1}, p[2] = {r.right - 1, top + side / 2};
  HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_MENUTEXT));
  HPEN pen = CreatePen(PS_SOLID, 1, GetTextColor(dc));
  HGDIOBJ oldBrush = brush ? SelectObject(dc, brush) : nullptr;
  HGDIOBJ oldPen = pen ? SelectObject(dc, pen) : nullptr;
  Polygon(dc, p, 3);
  // The old objects go back first, since a pen or brush must not be deleted while it is selected
  // into a device context.
  if (oldPen) SelectObject(dc, oldPen);
  if (oldBrush) SelectObject(dc, oldBrush);
  if (pen) DeleteObject(pen);
  if (brush) DeleteObject(brush);
}

// A caption as it is drawn: the '&' that marks its mnemonic taken out ("&&"
// stays one '&').
void ShownCaption(const WCHAR* caption, WCHAR* shown, size_t room) {
  size_t n = 0;
  for (size_t i = 0; caption[i] && n + 1 < room; ++i) {
    // Steps over the mark so that the character after it is copied, whatever it is: "S&ave && go"
    // becomes "Save & go". A single '&' at the very end has nothing to mark and is kept.
    if (caption[i] == u'&' && caption[i + 1]) ++i;
    shown[n++] = caption[i];
  }
  shown[n] = 0;
}

int DrawCaption(SettingsContext* ctx, HWND window, HDC dc, RECT& r) {
  WCHAR caption[kCaptionChars + 1] = {};
  const WORD id = ctx && ctx->workArea ? ctx->workArea->groupLabelStringId : 0;
  // Id 0, which also stands in for a missing context or work area, shows "..."; kNoGroupLabel
  // leaves the caption empty.
  if (id == 0) WideCopy(caption, kCaptionChars, u"...");
  else if (id != kNoGroupLabel) LoadResourceString(ctx, id, caption, kCaptionChars, 0);
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  // The caption is measured as it shows, without its mnemonic mark.
  WCHAR shown[kCaptionChars + 1] = {};
  ShownCaption(caption, shown, kCaptionChars + 1);
  SIZE size{};
  MeasureText(dc, shown, &size);
  // Centres one line of text: a height of 14 in a rectangle from 0 to 20 starts at 3.
  const int top = r.top + ((r.bottom - r.top) - size.cy) / 2;
  RECT text{r.left, top, r.right, top + size.cy};
  if (WideEquals(caption, u"<") || WideEquals(caption, u">")) {
    DrawArrow(dc, r, caption[0] == u'<');
  } else {
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = GetTextColor(dc);
    const UINT format = DT_EXPANDTABS | DT_WORDBREAK | DT_CENTER;
    // The disabled look is a white copy one pixel to the right and down with the grey text over
    // it, so the white one must be drawn first.
    if (!IsWindowEnabled(window)) {
      RECT shadow{text.left + 1, text.top + 1, text.right + 1, text.bottom + 1};
      SetTextColor(dc, RGB(255, 255, 255));
      DrawTextW(dc, caption, -1, &shadow, format);
      SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    }
    DrawTextW(dc, caption, -1, &text, format);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
  }
  if (oldFont) SelectObject(dc, oldFont);
  // The measured text width is returned for the arrows too, although they are drawn as wide as the
  // rectangle.
  return size.cx;
}

}  // namespace

// Shrinks the caller's rectangle in place as the layers are drawn. A focused 3D face loses 1 + 1 +
// 2 = 4 pixels on each side; a focused picture face loses 1 + 4 + 2 = 7 at the left and right and
// 1 + 2 + 2 = 5 at the top and bottom.
int DrawButtonFace(SettingsContext* ctx, PageRecord* page, ControlRecord* control, HWND window, HDC dc, RECT* rect,
                   UINT style, BOOL pressed, BOOL focused) {
  if (!dc || !rect) return 0;
  RECT& r = *rect;
  HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  HGDIOBJ oldBrush = face ? SelectObject(dc, face) : nullptr;
  // The outline uses whatever pen the caller has selected. With focus, the shrink below leaves
  // this outline standing as an outer frame; otherwise the face starts on the same pixels.
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  if (oldBrush) SelectObject(dc, oldBrush);
  if (face) DeleteObject(face);
  if (focused) Shrink(r, 1, 1);
  // The low four bits choose the face, and bits 4-7 matter just for the picture face. Other values
  // keep the plain rectangle.
  switch (style & 0xF) {
    case kButtonFace3D:
      if (pressed) {
        Ring(dc, r, COLOR_BTNSHADOW, COLOR_BTNFACE);
        Shrink(r, 1, 1);
        Ring(dc, r, COLOR_3DDKSHADOW, COLOR_BTNHIGHLIGHT);
      } else {
        Ring(dc, r, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW);
        Shrink(r, 1, 1);
        Ring(dc, r, COLOR_BTNFACE, COLOR_BTNSHADOW);
      }
      break;
    case kButtonFacePictures:
      DrawPictureFace(ctx, page, control, dc, r, style);
      Shrink(r, 4, 2);
      break;
    default: break;
  }
  const int width = window ? DrawCaption(ctx, window, dc, r) : 0;
  if (focused) {
    Shrink(r, 2, 2);
    // DrawFocusRect inverts pixels, so a second call on the same rectangle would erase the frame;
    // the face is filled anew at each call before it is drawn.
    DrawFocusRect(dc, &r);
  }
  return width;
}

// Pen and brush share the colour, so the border does not stand out. The right and bottom edges are
// exclusive, as usual in GDI.
void FillSolidRectangle(HDC dc, const RECT* rect, COLORREF colour) {
  if (!dc || !rect) return;
  HBRUSH brush = CreateSolidBrush(colour);
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ oldBrush = brush ? SelectObject(dc, brush) : nullptr;
  HGDIOBJ oldPen = pen ? SelectObject(dc, pen) : nullptr;
  Rectangle(dc, rect->left, rect->top, rect->right, rect->bottom);
  if (oldPen) SelectObject(dc, oldPen);
  if (oldBrush) SelectObject(dc, oldBrush);
  if (pen) DeleteObject(pen);
  if (brush) DeleteObject(brush);
}

BOOL MeasureText(HDC dc, const WCHAR* text, SIZE* size) {
  if (!size) return FALSE;
  *size = SIZE{};
  // A null text is measured as one character of average width and full font height; an empty one
  // goes through the normal measurement.
  if (text) return GetTextExtentPoint32W(dc, text, int(WideLength(text)), size);
  TEXTMETRICW metrics{};
  if (!GetTextMetricsW(dc, &metrics)) return FALSE;
  size->cx = metrics.tmAveCharWidth;
  size->cy = metrics.tmHeight;
  return TRUE;
}
