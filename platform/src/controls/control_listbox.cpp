// The list box ("ListBox"): items with data, sorted or in order, a single
// selection, a top index, one column or several (LBS_MULTICOLUMN: items run
// down a column, then on in the next), owner drawing through WM_MEASUREITEM and
// WM_DRAWITEM, the background the parent answers to WM_CTLCOLORLISTBOX, and
// LBN_* notifications for what the user does (never for LB_* messages).
// With WS_VSCROLL (WS_HSCROLL for several columns) it draws a scroll bar
// while its items do not fit (always with LBS_DISABLENOSCROLL) and scrolls
// by the bar, WM_VSCROLL / WM_HSCROLL, the wheel and the keys; the top
// index never passes the place that shows the last item at the end.
#include <algorithm>
#include "control_common.h"
#include "control_list_scroll.h"
#include "windows/window_paint.h"

namespace zolp {

namespace {

struct ListBoxData {
  ListItems list;
  int itemHeight = 13;
  int columnWidth = 90;  // with LBS_MULTICOLUMN
  bool focused = false;
  ListBarMouse bar;
};

bool ListBoxOwnerDrawn(DWORD style) { return (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }

DWORD ListBoxStyle(HWND hwnd) { return DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE)); }

bool MultiColumn(HWND hwnd) { return (ListBoxStyle(hwnd) & LBS_MULTICOLUMN) != 0; }

int RowsIn(const RECT& a, const ListBoxData& d) { return std::max(1, int(a.bottom - a.top) / std::max(d.itemHeight, 1)); }

int ColumnsIn(HWND hwnd, const RECT& a, const ListBoxData& d) {
  return MultiColumn(hwnd) ? std::max(1, int(a.right - a.left) / std::max(d.columnWidth, 1)) : 1;
}

// Whether the bar shows: the list asks for one and its items do not all
// fit the area without it.
bool BarShown(HWND hwnd, const ListBoxData& d) {
  DWORD style = ListBoxStyle(hwnd);
  if (!(style & (MultiColumn(hwnd) ? WS_HSCROLL : WS_VSCROLL))) return false;
  if (style & LBS_DISABLENOSCROLL) return true;
  RECT a = InsideBorder(hwnd);
  return d.list.Count() > RowsIn(a, d) * ColumnsIn(hwnd, a, d);
}

// The area the items fill: the client area inside the border, less the bar.
RECT ItemArea(HWND hwnd, const ListBoxData& d) {
  RECT a = InsideBorder(hwnd);
  if (!BarShown(hwnd, d)) return a;
  RECT bar = ListBarStrip(a, !MultiColumn(hwnd));
  if (MultiColumn(hwnd)) a.bottom = bar.top;
  else a.right = bar.left;
  return a;
}

int RowsPerColumn(HWND hwnd, const ListBoxData& d) { return RowsIn(ItemArea(hwnd, d), d); }

int ColumnWidth(HWND hwnd, const ListBoxData& d) {
  RECT a = ItemArea(hwnd, d);
  return MultiColumn(hwnd) ? std::max(d.columnWidth, 1) : int(a.right - a.left);
}

// How many items show whole.
int VisibleCount(HWND hwnd, const ListBoxData& d) {
  RECT a = ItemArea(hwnd, d);
  return RowsIn(a, d) * ColumnsIn(hwnd, a, d);
}

// What the bar stands for: items, or with several columns whole columns.
ListScroll ScrollOf(HWND hwnd, const ListBoxData& d) {
  ListScroll s;
  s.vertical = !MultiColumn(hwnd);
  if (BarShown(hwnd, d)) s.bar = ListBarStrip(InsideBorder(hwnd), s.vertical);
  int rows = RowsPerColumn(hwnd, d);
  if (s.vertical) {
    s.first = d.list.top, s.shown = rows, s.count = d.list.Count();
  } else {
    s.first = d.list.top / rows, s.shown = ColumnsIn(hwnd, ItemArea(hwnd, d), d);
    s.count = (d.list.Count() + rows - 1) / rows;
  }
  return s;
}

// Sets the top index: several columns scroll by whole columns, and the
// list scrolls no further than its last item needs.
void SetTop(HWND hwnd, ListBoxData& d, int i) {
  ListScroll s = ScrollOf(hwnd, d);
  int step = MultiColumn(hwnd) ? RowsPerColumn(hwnd, d) : 1;
  d.list.top = std::clamp(std::max(i, 0) / step, 0, LastFirst(s)) * step;
}

RECT ItemRect(HWND hwnd, const ListBoxData& d, int i) {
  RECT a = ItemArea(hwnd, d);
  int rows = RowsPerColumn(hwnd, d), k = i - d.list.top;
  int column = MultiColumn(hwnd) ? (k >= 0 ? k / rows : -((-k + rows - 1) / rows)) : 0;
  int row = MultiColumn(hwnd) ? k - column * rows : k;
  int left = a.left + column * ColumnWidth(hwnd, d), top = a.top + row * d.itemHeight;
  return {left, top, MultiColumn(hwnd) ? left + ColumnWidth(hwnd, d) : a.right, top + d.itemHeight};
}

// LB_ITEMFROMPOINT's answer: the nearest item in the low word, 1 in the
// high word when the point lies outside every item.
LRESULT ItemFromPoint(HWND hwnd, const ListBoxData& d, POINT p) {
  RECT a = ItemArea(hwnd, d);
  int n = d.list.Count();
  if (n == 0) return MAKELONG(0, 1);
  int rows = RowsPerColumn(hwnd, d);
  int row = p.y < a.top ? -1 : int(p.y - a.top) / std::max(d.itemHeight, 1);
  int column = MultiColumn(hwnd) && p.x >= a.left ? int(p.x - a.left) / ColumnWidth(hwnd, d) : 0;
  int i = d.list.top + column * (MultiColumn(hwnd) ? rows : 0) + row;
  bool outside = row < 0 || (MultiColumn(hwnd) && row >= rows) || i >= n || p.x < a.left || p.x >= a.right ||
                 p.y >= a.bottom;
  return MAKELONG(std::clamp(i, 0, n - 1), outside ? 1 : 0);
}

void MakeVisible(HWND hwnd, ListBoxData& d, int i) {
  int step = MultiColumn(hwnd) ? RowsPerColumn(hwnd, d) : 1, shown = VisibleCount(hwnd, d);
  if (i < d.list.top) SetTop(hwnd, d, i);
  else if (i >= d.list.top + shown) SetTop(hwnd, d, (i - i % step) - shown + step);
}

// A selection the user made: repaint and tell the parent.
void UserSelect(HWND hwnd, ListBoxData& d, int i) {
  if (!d.list.Valid(i) || i == d.list.selected) return;
  d.list.selected = i;
  MakeVisible(hwnd, d, i);
  InvalidateRect(hwnd, nullptr, TRUE);
  if (GetWindowLongPtrW(hwnd, GWL_STYLE) & LBS_NOTIFY) NotifyCommand(hwnd, LBN_SELCHANGE);
}

void Paint(HWND hwnd, ListBoxData& d) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  if (!hdc) return;
  auto w = PeekWindowRecord(hwnd);
  RECT client{};
  GetClientRect(hwnd, &client);
  FillRect(hdc, &client, ParentBrush(w->parent, hwnd, WM_CTLCOLORLISTBOX, hdc, COLOR_WINDOW));
  PaintBorder(hwnd, hdc);
  RECT area = ItemArea(hwnd, d);
  bool enabled = IsWindowEnabled(hwnd);
  // The focus shows on the selected item, or on the first one shown while
  // nothing is selected.
  int caret = d.list.Valid(d.list.selected) ? d.list.selected : d.list.top;
  for (int i = d.list.top; i < d.list.Count(); ++i) {
    RECT r = ItemRect(hwnd, d, i);
    if (r.top >= area.bottom || r.left >= area.right) break;
    bool selected = i == d.list.selected, focus = d.focused && i == caret;
    if (ListBoxOwnerDrawn(w->style)) {
      DRAWITEMSTRUCT dis{ODT_LISTBOX, UINT(w->id), UINT(i), ODA_DRAWENTIRE, 0, hwnd, hdc, r,
                         d.list.items[size_t(i)].data};
      if (selected) dis.itemState |= ODS_SELECTED;
      if (focus) dis.itemState |= ODS_FOCUS;
      if (!enabled) dis.itemState |= ODS_DISABLED;
      SendMessageW(w->parent, WM_DRAWITEM, WPARAM(w->id), LPARAM(&dis));
    } else {
      DrawCellText(hdc, d.list.items[size_t(i)].text, r, selected, enabled);
      if (focus) DrawFocusRect(hdc, &r);
    }
  }
  if (d.focused && d.list.Count() == 0) {
    // An empty list shows the focus where its first item would stand; an
    // owner-drawn one is asked to draw it for item -1.
    RECT r = ItemRect(hwnd, d, 0);
    if (ListBoxOwnerDrawn(w->style)) {
      DRAWITEMSTRUCT dis{ODT_LISTBOX, UINT(w->id), UINT(-1), ODA_FOCUS, ODS_FOCUS, hwnd, hdc, r, 0};
      SendMessageW(w->parent, WM_DRAWITEM, WPARAM(w->id), LPARAM(&dis));
    } else {
      DrawFocusRect(hdc, &r);
    }
  }
  PaintListBar(hdc, ScrollOf(hwnd, d), enabled);
  EndPaint(hwnd, &ps);
}

LRESULT Key(HWND hwnd, ListBoxData& d, WPARAM key) {
  int n = d.list.Count(), at = d.list.selected, rows = VisibleCount(hwnd, d);
  int across = MultiColumn(hwnd) ? RowsPerColumn(hwnd, d) : 0;
  if (n == 0) return 0;
  switch (key) {
    case VK_UP: at = std::max(at - 1, 0); break;
    case VK_DOWN: at = std::min(at + 1, n - 1); break;
    case VK_LEFT:
      if (!across) return 0;
      at = std::max(at - across, 0);
      break;
    case VK_RIGHT:
      if (!across) return 0;
      at = std::min(at + across, n - 1);
      break;
    case VK_PRIOR: at = std::max(at - rows + 1, 0); break;
    case VK_NEXT: at = std::min(std::max(at, 0) + rows - 1, n - 1); break;
    case VK_HOME: at = 0; break;
    case VK_END: at = n - 1; break;
    default: return 0;
  }
  UserSelect(hwnd, d, at);
  return 0;
}

}  // namespace

LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto w = PeekWindowRecord(hwnd);
  ListBoxData* d = ControlData<ListBoxData>(hwnd);
  if (!w || !d) return 0;
  ListItems& list = d->list;
  auto changed = [hwnd](LRESULT result) { return Repainted(hwnd, result); };
  switch (msg) {
    case WM_CREATE: {
      list.hasStrings = !ListBoxOwnerDrawn(w->style) || (w->style & LBS_HASSTRINGS);
      list.sorted = (w->style & LBS_SORT) != 0;
      d->itemHeight = LineHeight(hwnd);
      if (ListBoxOwnerDrawn(w->style)) d->itemHeight = MeasureItem(hwnd, ODT_LISTBOX, 0, d->itemHeight);
      return 0;
    }
    case LB_GETCURSEL: return list.selected;
    case LB_SETCURSEL: {
      int i = int(wParam);
      list.selected = list.Valid(i) ? i : -1;
      if (list.Valid(i)) MakeVisible(hwnd, *d, i);
      return changed(list.Valid(i) ? i : LB_ERR);
    }
    case LB_GETSEL: return list.Valid(int(wParam)) ? (int(wParam) == list.selected ? 1 : 0) : LB_ERR;
    case LB_SELECTSTRING: {
      int i = list.Find(int(wParam), lParam, false);
      if (i < 0) return LB_ERR;
      list.selected = i;
      MakeVisible(hwnd, *d, i);
      return changed(i);
    }
    case LB_GETTOPINDEX: return list.top;
    case LB_SETTOPINDEX:
      if (!list.Valid(int(wParam)) && !(wParam == 0 && list.Count() == 0)) return LB_ERR;
      SetTop(hwnd, *d, int(wParam));
      return changed(0);
    case WM_VSCROLL:
    case WM_HSCROLL: {
      // The list's own bar: the one its columns scroll by.
      ListScroll s = ScrollOf(hwnd, *d);
      if ((msg == WM_VSCROLL) != s.vertical) return 0;
      int step = s.vertical ? 1 : RowsPerColumn(hwnd, *d);
      int first = ScrollTarget(s, LOWORD(wParam), int(HIWORD(wParam)));
      if (first != s.first) SetTop(hwnd, *d, first * step), InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case WM_MOUSEWHEEL: {
      ListScroll s = ScrollOf(hwnd, *d);
      int step = s.vertical ? 1 : RowsPerColumn(hwnd, *d);
      int first = WheelTarget(s, GET_WHEEL_DELTA_WPARAM(wParam));
      if (first != s.first) SetTop(hwnd, *d, first * step), InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case LB_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r || !list.Valid(int(wParam))) return LB_ERR;
      *r = ItemRect(hwnd, *d, int(wParam));
      return 1;
    }
    case LB_ITEMFROMPOINT: return ItemFromPoint(hwnd, *d, MousePoint(lParam));
    case LB_GETITEMHEIGHT: return d->itemHeight;
    case LB_SETCOLUMNWIDTH:
      d->columnWidth = std::max(int(wParam), 1);
      return changed(0);
    case LB_SETITEMHEIGHT:
      if (lParam <= 0 || lParam > 255) return LB_ERR;
      d->itemHeight = int(lParam);
      return changed(0);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (!IsWindowEnabled(hwnd)) return 0;
      if (PressListBar(hwnd, ScrollOf(hwnd, *d), MousePoint(lParam), d->bar)) return 0;
      SetFocus(hwnd);
      LRESULT hit = ItemFromPoint(hwnd, *d, MousePoint(lParam));
      if (HIWORD(hit)) return 0;
      UserSelect(hwnd, *d, LOWORD(hit));
      if (msg == WM_LBUTTONDBLCLK && (w->style & LBS_NOTIFY)) NotifyCommand(hwnd, LBN_DBLCLK);
      return 0;
    }
    case WM_MOUSEMOVE: MoveListThumb(hwnd, ScrollOf(hwnd, *d), MousePoint(lParam), d->bar); return 0;
    case WM_LBUTTONUP: d->bar.released = true; return 0;
    case WM_DESTROY:
      d->bar.released = true;
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_KEYDOWN: return Key(hwnd, *d, wParam);
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      d->focused = msg == WM_SETFOCUS;
      InvalidateRect(hwnd, nullptr, TRUE);
      if (w->style & LBS_NOTIFY) NotifyCommand(hwnd, d->focused ? LBN_SETFOCUS : LBN_KILLFOCUS);
      return 0;
    case WM_PAINT: Paint(hwnd, *d); return 0;
    case WM_ERASEBKGND: return 1;
    default: {
      static const ListItems::ItemMessages codes = {LB_ADDSTRING, LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT,
                                                    LB_GETCOUNT, LB_GETTEXT, LB_GETTEXTLEN, LB_GETITEMDATA,
                                                    LB_SETITEMDATA, LB_FINDSTRING, LB_FINDSTRINGEXACT};
      LRESULT result = 0;
      if (!list.Answer(codes, msg, wParam, lParam, result)) return DefWindowProcW(hwnd, msg, wParam, lParam);
      if (!ListItems::Changes(codes, msg)) return result;
      // Fewer items may leave the top past the last place it can take.
      SetTop(hwnd, *d, list.top);
      return changed(result);
    }
  }
}

}  // namespace zolp

namespace zolp {

bool ListBoxScroll(HWND list, ListScroll* out) {
  auto w = PeekWindowRecord(list);
  if (!w || FoldClassName(w->className) != u"listbox") return false;
  ListBoxData* d = ControlData<ListBoxData>(list);
  if (!d) return false;
  *out = ScrollOf(list, *d);
  return true;
}

}  // namespace zolp
