// What the built-in list and bar controls share: notifications, colours,
// text, the mouse-tracking loop and the items of list and combo boxes.
#include "control_common.h"
#include <algorithm>
#include <cstring>
#include "text/wide_case.h"
#include "windows/window_paint.h"

namespace zolp {

// Fills in the common header and returns the parent's answer, or 0 without a parent. The header is
// passed by address, so it may be the first member of a larger notification structure, and what
// the parent writes there reaches the caller.
LRESULT NotifyParent(HWND control, NMHDR& header, UINT code) {
  auto w = PeekWindowRecord(control);
  if (!w || !w->parent) return 0;
  header.hwndFrom = control;
  header.idFrom = w->id;
  header.code = code;
  return SendMessageW(w->parent, WM_NOTIFY, WPARAM(w->id), LPARAM(&header));
}

void NotifyScroll(HWND control, bool vertical, WORD code, int position) {
  HWND parent = GetParent(control);
  // The position shares a 32-bit value with the code and keeps only its low 16 bits: 70000 arrives
  // as 4464.
  if (parent) SendMessageW(parent, vertical ? WM_VSCROLL : WM_HSCROLL, MAKELONG(code, WORD(position)), LPARAM(control));
}

// Lets the parent choose the background through a WM_CTLCOLOR message, and falls back to a system
// brush if there is no parent or it answers 0. System colour brushes belong to the system and must
// not be deleted.
HBRUSH ParentBrush(HWND parent, HWND control, UINT message, HDC hdc, int fallbackColour) {
  auto brush = parent ? reinterpret_cast<HBRUSH>(SendMessageW(parent, message, WPARAM(hdc), LPARAM(control))) : nullptr;
  return brush ? brush : GetSysColorBrush(fallbackColour);
}

RECT InsideBorder(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  // The border is drawn inside the client area by PaintBorder, so content has to keep one pixel
  // away on each side. Both functions test the same style bit.
  if (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_BORDER) r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  return r;
}

void PaintBorder(HWND hwnd, HDC hdc) {
  RECT r{};
  GetClientRect(hwnd, &r);
  if (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_BORDER) FrameRect(hdc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
}

void PaintArrowButton(HDC hdc, RECT b, Arrow arrow, bool enabled) {
  FillSysColour(hdc, b, COLOR_BTNFACE);
  DrawTwoLineEdge(hdc, b, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW);
  int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
  // s is half the arrow's base and h half its height, taken from the shorter side: a button of 16
  // by 15 gives s = 3 and h = 2. The minimum of 2 keeps the arrow visible on tiny buttons.
  int s = std::max<int>(2, int(std::min(b.right - b.left, b.bottom - b.top)) / 4), h = s / 2 + 1;
  POINT tip[3];
  switch (arrow) {
    case Arrow::Up: tip[0] = {cx - s, cy + h}, tip[1] = {cx + s, cy + h}, tip[2] = {cx, cy - h}; break;
    case Arrow::Down: tip[0] = {cx - s, cy - h}, tip[1] = {cx + s, cy - h}, tip[2] = {cx, cy + h}; break;
    case Arrow::Left: tip[0] = {cx + h, cy - s}, tip[1] = {cx + h, cy + s}, tip[2] = {cx - h, cy}; break;
    case Arrow::Right: tip[0] = {cx - h, cy - s}, tip[1] = {cx - h, cy + s}, tip[2] = {cx + h, cy}; break;
  }
  // Without a pen the polygon is only filled; an outline would make the arrow larger.
  HGDIOBJ pen = SelectObject(hdc, GetStockObject(NULL_PEN));
  HGDIOBJ brush = SelectObject(hdc, GetSysColorBrush(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  Polygon(hdc, tip, 3);
  SelectObject(hdc, brush);
  SelectObject(hdc, pen);
}

int LineHeight(HWND hwnd) {
  HDC hdc = GetDC(hwnd);
  TEXTMETRICW tm{};
  // 13 stands in when the font can't be measured, and the result is never below 8, so callers get
  // a usable row height.
  int h = hdc && GetTextMetricsW(hdc, &tm) ? tm.tmHeight : 13;
  if (hdc) ReleaseDC(hwnd, hdc);
  return std::max(h, 8);
}

// The halves are signed: 0xFFFF means -1, as happens when the mouse is captured and moves left of
// or above the window.
POINT MousePoint(LPARAM lParam) { return {LONG(SHORT(LOWORD(lParam))), LONG(SHORT(HIWORD(lParam)))}; }

void DrawCellText(HDC hdc, const std::u16string& text, RECT r, bool selected, bool enabled, UINT format) {
  // Filled before the test for empty text, so that a selected row without text still shows its
  // highlight.
  if (selected) FillSysColour(hdc, r, COLOR_HIGHLIGHT);
  if (text.empty()) return;
  SetBkMode(hdc, TRANSPARENT);
  COLORREF old = GetTextColor(hdc);
  // Disabled wins over selected. The colour is put back at the end because the caller goes on
  // using the same device context.
  if (!enabled) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
  else if (selected) SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  RECT t{r.left + 2, r.top, r.right - 2, r.bottom};
  DrawTextW(hdc, text.c_str(), int(text.size()), &t, format | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  SetTextColor(hdc, old);
}

// Compares without regard to case. With prefix set, a must begin with b, so "Open" matches "op"
// and an empty b matches everything.
bool SameText(const std::u16string& a, const std::u16string& b, bool prefix) {
  if (prefix ? a.size() < b.size() : a.size() != b.size()) return false;
  for (size_t i = 0; i < b.size(); ++i)
    if (UpperCase(a[i]) != UpperCase(b[i])) return false;
  return true;
}

// A strict order, as std::upper_bound requires: "abc" and "ABC" are neither less than the other,
// and a shorter text comes before a longer one it begins.
bool TextLess(const std::u16string& a, const std::u16string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    char16_t x = UpperCase(a[i]), y = UpperCase(b[i]);
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

// Runs a nested message loop that watches released by reference, so the flag must outlive the
// call. If it is already set no loop is started.
bool TrackMouse(HWND control, const bool& released) {
  return released || RunModalLevel(BlockingKind::Tracking, control, released);
}

bool BarMessage(HWND bar, UINT msg, bool& released, LRESULT& result) {
  switch (msg) {
    case WM_GETDLGCODE: result = DLGC_WANTARROWS; return true;
    case WM_DESTROY:
      // Ends a tracking loop that is watching this flag, which would otherwise go on for a window
      // being destroyed.
      released = true;
      result = 0;
      return true;
    case WM_ENABLE: result = Repainted(bar, 0); return true;
    case WM_ERASEBKGND: result = 1; return true;
    default: return false;
  }
}

namespace {

// The same message parameter is either a string pointer or plain data, depending on the list. A
// null string gives an empty text.
ListItems::Item MakeItem(bool hasStrings, LPARAM value) {
  ListItems::Item item;
  if (!hasStrings) item.data = ULONG_PTR(value);
  else if (value) item.text = reinterpret_cast<LPCWSTR>(value);
  return item;
}

}  // namespace

int ListItems::Add(LPARAM value) {
  Item item = MakeItem(hasStrings, value);
  auto at = items.end();
  if (sorted && hasStrings)
    at = std::upper_bound(items.begin(), items.end(), item, [](const Item& a, const Item& b) { return TextLess(a.text, b.text); });
  int index = int(at - items.begin());
  items.insert(at, std::move(item));
  // Keeps the same item selected after the shift: inserting at 1 turns a selection of 2 into 3. No
  // selection (-1) is below every index and stays. In a sorted list an equal text goes after those
  // already there.
  if (selected >= index) ++selected;
  return index;
}

int ListItems::Insert(int at, LPARAM value) {
  // -1 appends, and Count() is allowed as the place after the last item. The sort order is not
  // consulted here, unlike in Add.
  if (at == -1) at = Count();
  if (at < 0 || at > Count()) return -1;
  items.insert(items.begin() + at, MakeItem(hasStrings, value));
  if (selected >= at) ++selected;
  return at;
}

int ListItems::Erase(int at) {
  if (!Valid(at)) return -1;
  items.erase(items.begin() + at);
  if (selected == at) selected = -1;
  else if (selected > at) --selected;
  // Removing items near the end could leave the scroll position past the last one.
  top = std::clamp(top, 0, std::max(Count() - 1, 0));
  return Count();
}

void ListItems::Clear() {
  items.clear();
  selected = -1;
  top = 0;
}

int ListItems::Find(int after, LPARAM value, bool exact) const {
  int n = Count();
  if (n == 0) return -1;
  // The search begins after the given item and wraps round, reaching that item last: with 4 items
  // and after = 2 the order is 3, 0, 1, 2. An index out of range starts at 0.
  int start = after < 0 || after >= n ? 0 : after + 1;
  std::u16string text = hasStrings && value ? reinterpret_cast<LPCWSTR>(value) : u"";
  for (int k = 0; k < n; ++k) {
    int i = (start + k) % n;
    if (hasStrings ? SameText(items[size_t(i)].text, text, !exact) : items[size_t(i)].data == ULONG_PTR(value))
      return i;
  }
  return -1;
}

// No buffer size is passed, so the caller must provide room for TextLength(i) characters and the
// terminator. The result doesn't count the terminator.
int ListItems::CopyText(int i, LPWSTR out) const {
  if (!Valid(i) || !out) return -1;
  const Item& item = items[size_t(i)];
  if (!hasStrings) {
    // Without strings the caller's buffer receives the item's data.
    std::memcpy(out, &item.data, sizeof item.data);
    return int(sizeof item.data / sizeof(WCHAR));
  }
  std::copy(item.text.begin(), item.text.end(), out);
  out[item.text.size()] = 0;
  return int(item.text.size());
}

int ListItems::TextLength(int i) const {
  if (!Valid(i)) return -1;
  return hasStrings ? int(items[size_t(i)].text.size()) : int(sizeof(ULONG_PTR) / sizeof(WCHAR));
}

// Serves controls whose message numbers differ but whose item operations are the same; the
// caller's table says which number means what. Returns false for a message not in the table,
// leaving result untouched, while a failed operation returns true with -1 in result.
bool ListItems::Answer(const ItemMessages& codes, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  int i = int(wParam);
  if (msg == codes.add) result = Add(lParam);
  else if (msg == codes.insert) result = Insert(i, lParam);
  else if (msg == codes.erase) result = Erase(i);
  else if (msg == codes.reset) Clear(), result = 0;
  else if (msg == codes.count) result = Count();
  else if (msg == codes.getText) result = CopyText(i, reinterpret_cast<LPWSTR>(lParam));
  else if (msg == codes.getTextLength) result = TextLength(i);
  else if (msg == codes.getData) result = Valid(i) ? LRESULT(items[size_t(i)].data) : -1;
  else if (msg == codes.setData) result = Valid(i) ? (items[size_t(i)].data = ULONG_PTR(lParam), TRUE) : -1;
  else if (msg == codes.find || msg == codes.findExact) result = Find(i, lParam, msg == codes.findExact);
  else return false;
  return true;
}

int MeasureItem(HWND control, UINT controlType, int item, int height) {
  auto w = PeekWindowRecord(control);
  if (!w) return height;
  RECT r{};
  GetClientRect(control, &r);
  // The proposed height is filled in beforehand, so a parent that ignores the message leaves it
  // standing; an answer of 0 falls back to it as well. Item -1, a combo's field, is sent as
  // 0xFFFFFFFF.
  MEASUREITEMSTRUCT mis{controlType, UINT(w->id), UINT(item), UINT(r.right), UINT(height), 0};
  SendMessageW(w->parent, WM_MEASUREITEM, WPARAM(w->id), LPARAM(&mis));
  return mis.itemHeight > 0 ? int(mis.itemHeight) : height;
}

}  // namespace zolp
