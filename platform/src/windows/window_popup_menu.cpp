// Popup menus on the screen: TrackPopupMenu shows the menu as a popup window
// ("#32768") owned by the owner's top-level window and waits for a choice.
// The wait is a blocking point of the test driver: script steps choose an
// item (or the script running out dismisses the menu). The choice is
// returned (TPM_RETURNCMD) or posted to the owner as WM_COMMAND.
#include <algorithm>
#include "process/last_error.h"
#include "window_menu.h"
#include "window_paint.h"
#include "window_table.h"

namespace zolp {

namespace {

// Runs one popup menu at a time around a record on the stack of TrackPopupMenuEx, which the rest
// reaches through Current(). While RunModalLevel waits, the window procedure, ChooseInOpenMenu and
// DismissOpenMenu report back by writing `chosen` and `ended` into that record. An ended menu with
// `chosen` still 0 was dismissed. The pointer must be cleared before TrackPopupMenuEx returns,
// since the record dies with it.
struct OpenMenu {
  HMENU menu = nullptr;
  HWND window = nullptr;
  bool ended = false;
  UINT chosen = 0;
  int hover = -1;
};

// Returns the pointer by reference so that TrackPopupMenuEx can set and clear it; null means that
// no menu is open.
OpenMenu*& Current() {
  static OpenMenu* open = nullptr;
  return open;
}

// Measuring, hit testing and painting share these heights, so a row is hit where it is drawn. The
// text offset leaves a margin for the tick.
constexpr int kItemHeight = 20, kSeparatorHeight = 8, kTextLeft = 24;

// Drops each mark and keeps the character after it: "&Open" gives "Open", "R&&D" gives "R&D", and
// a lone ampersand at the end stays.
std::u16string WithoutMarks(const std::u16string& text) {
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    out.push_back(text[i]);
  }
  return out;
}

int ItemHeight(const MenuItem& item) { return item.flags & MF_SEPARATOR ? kSeparatorHeight : kItemHeight; }

// An item that opens a submenu is no choice in itself, so it neither highlights nor ends the menu.
bool Choosable(const MenuItem& item) { return !(item.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED | MF_POPUP)); }

SIZE MenuSize(HWND owner, const Menu& m) {
  HDC hdc = GetDC(owner);
  // Starts at the least width and the two-pixel borders above and below: two commands and a
  // separator make 4 + 20 + 20 + 8 = 52 high.
  SIZE size{80, 4};
  for (const MenuItem& item : m.items) {
    SIZE s{};
    std::u16string text = WithoutMarks(item.text);
    if (hdc && !text.empty()) GetTextExtentPoint32W(hdc, text.c_str(), int(text.size()), &s);
    size.cx = std::max<LONG>(size.cx, s.cx + kTextLeft + 24);
    size.cy += ItemHeight(item);
  }
  if (hdc) ReleaseDC(owner, hdc);
  return size;
}

// Walks down from the top border. With a command and then a separator, y = 25 lies in 22 to 30 and
// gives 1. Separators and disabled items are returned too, so callers must test Choosable; -1
// means a border or outside.
int ItemAt(const Menu& m, int y) {
  int top = 2;
  for (size_t i = 0; i < m.items.size(); ++i) {
    int h = ItemHeight(m.items[i]);
    if (y >= top && y < top + h) return int(i);
    top += h;
  }
  return -1;
}

void Paint(HWND hwnd, OpenMenu& open) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  if (!hdc) return;
  RECT r{};
  GetClientRect(hwnd, &r);
  FillSysColour(hdc, r, COLOR_MENU);
  DrawTwoLineEdge(hdc, r, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW);
  auto m = FindMenu(open.menu);
  int top = 2;
  SetBkMode(hdc, TRANSPARENT);
  for (size_t i = 0; m && i < m->items.size(); ++i) {
    const MenuItem& item = m->items[i];
    RECT row{2, top, r.right - 2, top + ItemHeight(item)};
    // Moved on before the separator's `continue`, or the rows after it would be drawn over it.
    top = row.bottom;
    if (item.flags & MF_SEPARATOR) {
      int y = (row.top + row.bottom) / 2;
      DrawTwoLineEdge(hdc, {row.left + 1, y - 1, row.right - 1, y + 1}, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
      continue;
    }
    // The hover index may rest on a separator or a disabled item, which must not light up.
    bool hot = int(i) == open.hover && Choosable(item);
    if (hot) FillSysColour(hdc, row, COLOR_HIGHLIGHT);
    int colour = item.flags & (MF_GRAYED | MF_DISABLED) ? COLOR_GRAYTEXT : hot ? COLOR_HIGHLIGHTTEXT
                                                                               : COLOR_MENUTEXT;
    SetTextColor(hdc, GetSysColor(colour));
    if (item.flags & MF_CHECKED) {
      // A tick in the margin.
      int x = row.left + 6, y = (row.top + row.bottom) / 2;
      POINT tick[3] = {{x, y}, {x + 3, y + 3}, {x + 9, y - 3}};
      HPEN pen = CreatePen(PS_SOLID, 2, GetSysColor(colour));
      HGDIOBJ old = SelectObject(hdc, pen);
      Polyline(hdc, tick, 3);
      SelectObject(hdc, old);
      DeleteObject(pen);
    }
    RECT text{row.left + kTextLeft, row.top, row.right - 4, row.bottom};
    std::u16string shown = WithoutMarks(item.text);
    // The marks are already gone, so DT_NOPREFIX keeps an ampersand that is left from being read
    // as a new one.
    DrawTextW(hdc, shown.c_str(), int(shown.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (item.sub) {
      int x = row.right - 10, y = (row.top + row.bottom) / 2;
      POINT arrow[3] = {{x, y - 4}, {x, y + 4}, {x + 4, y}};
      // Without a pen the polygon has no outline, and the arrow shows in the item's colour alone.
      HGDIOBJ pen = SelectObject(hdc, GetStockObject(NULL_PEN));
      HGDIOBJ brush = SelectObject(hdc, GetSysColorBrush(colour));
      Polygon(hdc, arrow, 3);
      SelectObject(hdc, brush);
      SelectObject(hdc, pen);
    }
  }
  EndPaint(hwnd, &ps);
}

// An enabled command of the menu or its submenus by id or text.
const MenuItem* FindChoice(HMENU menu, UINT id, const std::u16string* text, int depth = 0) {
  // The depth limit ends the search if a submenu leads back to a menu above it.
  auto m = FindMenu(menu);
  if (!m || depth > 16) return nullptr;
  for (const MenuItem& item : m->items) {
    if (item.sub) {
      if (const MenuItem* found = FindChoice(item.sub, id, text, depth + 1)) return found;
      continue;
    }
    if (item.flags & MF_SEPARATOR) continue;
    // A given text takes precedence over the id and matches with or without its marks. Disabled
    // items are found as well, which lets ChooseInOpenMenu tell them from missing ones.
    if (text ? (item.text == *text || WithoutMarks(item.text) == *text) : item.id == id) return &item;
  }
  return nullptr;
}

}  // namespace

LRESULT CALLBACK PopupMenuProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  OpenMenu* open = Current();
  // Messages sent during CreateWindowExW arrive before the record knows its window, so they take
  // the default path.
  if (!open || open->window != hwnd) return DefWindowProcW(hwnd, msg, wParam, lParam);
  auto m = FindMenu(open->menu);
  switch (msg) {
    case WM_PAINT: Paint(hwnd, *open); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_MOUSEMOVE: {
      int i = m ? ItemAt(*m, SHORT(HIWORD(lParam))) : -1;
      // Repaints only when the pointer reaches another row, not on every move.
      if (i != open->hover) {
        open->hover = i;
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
      int i = m ? ItemAt(*m, SHORT(HIWORD(lParam))) : -1;
      // A release on a border, a separator or a disabled item leaves the menu open.
      if (i >= 0 && Choosable(m->items[size_t(i)])) {
        open->chosen = m->items[size_t(i)].id;
        open->ended = true;
      }
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) open->ended = true;
      return 0;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

// Searches submenus too, although only the top menu is on the screen. `error` may be null and is
// written only on failure.
bool ChooseInOpenMenu(UINT id, const std::u16string* text, std::string* error) {
  OpenMenu* open = Current();
  if (!open || open->ended) {
    if (error) *error = "no popup menu is open";
    return false;
  }
  const MenuItem* item = FindChoice(open->menu, id, text);
  if (!item || !Choosable(*item)) {
    if (error) *error = item ? "the menu item is disabled" : "the menu has no such item";
    return false;
  }
  open->chosen = item->id;
  open->ended = true;
  return true;
}

bool DismissOpenMenu() {
  OpenMenu* open = Current();
  if (!open || open->ended) return false;
  open->ended = true;
  return true;
}

}  // namespace zolp

using namespace zolp;

extern "C" {

WINBASEAPI BOOL WINAPI TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS) {
  auto m = FindMenu(menu);
  if (!m) return Fail(1401 /* ERROR_INVALID_MENU_HANDLE */);
  if (!FindWindowRecord(owner)) return FALSE;
  if (Current()) return Fail(1446 /* ERROR_POPUP_ALREADY_ACTIVE */);
  SendMessageW(owner, WM_ENTERMENULOOP, TRUE, 0);
  // The owner may still change the items here, so the menu is measured afterwards.
  SendMessageW(owner, WM_INITMENUPOPUP, WPARAM(menu), MAKELONG(0, FALSE));
  SIZE size = MenuSize(owner, *m);
  // The point names the edge or centre asked for: with x = 300 and a width of 100, right alignment
  // starts at 200 and centring at 250.
  if (flags & TPM_RIGHTALIGN) x -= size.cx;
  else if (flags & TPM_CENTERALIGN) x -= size.cx / 2;
  if (flags & TPM_BOTTOMALIGN) y -= size.cy;
  else if (flags & TPM_VCENTERALIGN) y -= size.cy / 2;
  OpenMenu open;
  open.menu = menu;
  Current() = &open;
  open.window = CreateWindowExW(0, u"#32768", u"", WS_POPUP | WS_BORDER, x, y, size.cx, size.cy, owner, nullptr,
                                nullptr, nullptr);
  if (open.window) {
    // Shown without activation, so the owner's window stays the active one.
    ShowWindow(open.window, SW_SHOWNOACTIVATE);
    LogUiEvent("menu", "open");
    RunModalLevel(BlockingKind::Menu, open.window, open.ended);
    DestroyWindow(open.window);
  }
  // Cleared after the window is destroyed but before the owner hears of the end, so the owner can
  // open another menu from its handler.
  Current() = nullptr;
  // The owner may have been destroyed during the wait, so it is checked again before each use.
  if (IsWindow(owner)) SendMessageW(owner, WM_EXITMENULOOP, TRUE, 0);
  // The handle keeps its value after DestroyWindow, so null here means that the window was never
  // created.
  if (!open.window) return FALSE;
  // A dismissed menu returns 0 here, the same value as a failure.
  if (flags & TPM_RETURNCMD) return BOOL(open.chosen);
  // Posted rather than sent, so the command runs after this call has returned; a zero high word
  // marks it as coming from a menu.
  if (open.chosen && !(flags & TPM_NONOTIFY) && IsWindow(owner)) PostMessageW(owner, WM_COMMAND, MAKELONG(open.chosen, 0), 0);
  return TRUE;
}

WINBASEAPI BOOL WINAPI TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

// Only marks the menu as ended; TrackPopupMenuEx still does the cleaning up when its wait returns.
WINBASEAPI BOOL WINAPI EndMenu(void) { return DismissOpenMenu() ? TRUE : FALSE; }

}  // extern "C"
