// The list view ("SysListView32") in report view: columns with widths, rows
// with the texts of each column, parameters and states, owner-drawn rows
// (LVS_OWNERDRAWFIXED) through WM_DRAWITEM to the parent, and a header row.
// Every change of a row's state, by a message or by the user, is asked with
// LVN_ITEMCHANGING (a non-zero answer refuses it) and told with
// LVN_ITEMCHANGED; a click selects the row under the mouse and deselects
// the others. Rows that do not fit scroll by a bar along the right edge
// (none with LVS_NOSCROLL), WM_VSCROLL, LVM_SCROLL, the wheel and the keys.
#include <algorithm>
#include "control_common.h"
#include "control_list_scroll.h"
#include "windows/window_paint.h"

namespace zolp {

namespace {

struct Column {
  std::u16string text;
  int width = 50;
  int format = LVCFMT_LEFT;
};

struct Row {
  std::vector<std::u16string> texts;  // by column
  LPARAM param = 0;
  UINT state = 0;
  int image = 0;
};

struct ListViewData {
  std::vector<Column> columns;
  std::vector<Row> rows;
  int top = 0;
  int rowHeight = 16;
  DWORD extended = 0;
  ListBarMouse bar;
};

bool Valid(const ListViewData& d, int i) { return i >= 0 && i < int(d.rows.size()); }

DWORD ListViewStyle(HWND hwnd) { return DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE)); }

int HeaderHeight(HWND hwnd, const ListViewData& d) { return ListViewStyle(hwnd) & LVS_NOCOLUMNHEADER ? 0 : d.rowHeight + 4; }

int RowsIn(HWND hwnd, const ListViewData& d, const RECT& a) {
  return std::max(1, int(a.bottom - a.top - HeaderHeight(hwnd, d)) / d.rowHeight);
}

bool BarShown(HWND hwnd, const ListViewData& d) {
  return !(ListViewStyle(hwnd) & LVS_NOSCROLL) && int(d.rows.size()) > RowsIn(hwnd, d, InsideBorder(hwnd));
}

// The area of the header and the rows: inside the border, less the bar.
RECT Area(HWND hwnd, const ListViewData& d) {
  RECT a = InsideBorder(hwnd);
  if (BarShown(hwnd, d)) a.right = ListBarStrip(a, true).left;
  return a;
}

RECT RowRect(HWND hwnd, const ListViewData& d, int i) {
  RECT a = Area(hwnd, d);
  int top = a.top + HeaderHeight(hwnd, d) + (i - d.top) * d.rowHeight;
  int width = 0;
  for (const Column& c : d.columns) width += c.width;
  return {a.left, top, a.left + std::max(width, 0), top + d.rowHeight};
}

int PerPage(HWND hwnd, const ListViewData& d) { return RowsIn(hwnd, d, Area(hwnd, d)); }

ListScroll ScrollOf(HWND hwnd, const ListViewData& d) {
  ListScroll s;
  if (BarShown(hwnd, d)) s.bar = ListBarStrip(InsideBorder(hwnd), true);
  s.first = d.top, s.shown = PerPage(hwnd, d), s.count = int(d.rows.size());
  return s;
}

// The first row shown, never past the place that shows the last row at
// the bottom; repaints when it moved.
void SetTop(HWND hwnd, ListViewData& d, int top) {
  int to = std::clamp(top, 0, LastFirst(ScrollOf(hwnd, d)));
  if (to == d.top) return;
  d.top = to;
  InvalidateRect(hwnd, nullptr, TRUE);
}

int RowAt(HWND hwnd, const ListViewData& d, POINT p) {
  RECT a = Area(hwnd, d);
  int y = p.y - a.top - HeaderHeight(hwnd, d);
  if (y < 0 || p.x < a.left) return -1;
  int i = d.top + y / d.rowHeight;
  RECT r = RowRect(hwnd, d, i);
  return Valid(d, i) && p.x < r.right ? i : -1;
}

// Changes a row's state bits under `mask`; false when the parent refused.
bool ChangeState(HWND hwnd, ListViewData& d, int i, UINT state, UINT mask) {
  Row& row = d.rows[size_t(i)];
  UINT old = row.state, now = (old & ~mask) | (state & mask);
  if (now == old) return true;
  NMLISTVIEW nm{};
  nm.iItem = i;
  nm.uNewState = now;
  nm.uOldState = old;
  nm.uChanged = LVIF_STATE;
  nm.lParam = row.param;
  if (NotifyParent(hwnd, nm.hdr, LVN_ITEMCHANGING)) return false;
  if (!Valid(d, i)) return false;
  d.rows[size_t(i)].state = now;
  InvalidateRect(hwnd, nullptr, TRUE);
  NotifyParent(hwnd, nm.hdr, LVN_ITEMCHANGED);
  return true;
}

// A state change with the rules of the control: one focused row, and one
// selected row in a single-selection list; others are cleared first.
bool SetState(HWND hwnd, ListViewData& d, int i, UINT state, UINT mask) {
  UINT exclusive = LVIS_FOCUSED | (ListViewStyle(hwnd) & LVS_SINGLESEL ? LVIS_SELECTED : 0);
  UINT taking = state & mask & exclusive;
  if (taking)
    for (int k = 0; k < int(d.rows.size()); ++k)
      if (k != i && (d.rows[size_t(k)].state & taking)) ChangeState(hwnd, d, k, 0, taking);
  return Valid(d, i) && ChangeState(hwnd, d, i, state, mask);
}

void CopyText(const std::u16string& text, LPWSTR out, int size) {
  if (!out || size <= 0) return;
  size_t n = std::min(text.size(), size_t(size - 1));
  std::copy_n(text.data(), n, out);
  out[n] = 0;
}

std::u16string& TextOf(ListViewData& d, Row& row, int column) {
  if (row.texts.size() < std::max<size_t>(d.columns.size(), size_t(column) + 1))
    row.texts.resize(std::max<size_t>(d.columns.size(), size_t(column) + 1));
  return row.texts[size_t(column)];
}

bool SetItem(HWND hwnd, ListViewData& d, const LVITEMW* item) {
  if (!item || !Valid(d, item->iItem) || item->iSubItem < 0) return false;
  Row& row = d.rows[size_t(item->iItem)];
  if ((item->mask & LVIF_TEXT) && item->pszText) TextOf(d, row, item->iSubItem) = item->pszText;
  if (item->iSubItem == 0) {
    if (item->mask & LVIF_PARAM) row.param = item->lParam;
    if (item->mask & LVIF_IMAGE) row.image = item->iImage;
    if (item->mask & LVIF_STATE) SetState(hwnd, d, item->iItem, item->state, item->stateMask);
  }
  InvalidateRect(hwnd, nullptr, TRUE);
  return true;
}

int NextItem(const ListViewData& d, int start, UINT flags) {
  if (flags & LVNI_ABOVE) return Valid(d, start - 1) ? start - 1 : -1;
  if (flags & LVNI_BELOW) return Valid(d, start + 1) ? start + 1 : -1;
  UINT want = flags & (LVNI_SELECTED | LVNI_FOCUSED);
  for (int i = std::max(start + 1, 0); i < int(d.rows.size()); ++i)
    if ((d.rows[size_t(i)].state & want) == want) return i;
  return -1;
}

void DeleteRow(HWND hwnd, ListViewData& d, int i, bool tell) {
  if (tell) {
    NMLISTVIEW nm{};
    nm.iItem = i;
    nm.lParam = d.rows[size_t(i)].param;
    NotifyParent(hwnd, nm.hdr, LVN_DELETEITEM);
  }
  if (Valid(d, i)) d.rows.erase(d.rows.begin() + i);
  SetTop(hwnd, d, d.top);
}

void Paint(HWND hwnd, ListViewData& d) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  if (!hdc) return;
  auto w = PeekWindowRecord(hwnd);
  RECT client{};
  GetClientRect(hwnd, &client);
  FillSysColour(hdc, client, COLOR_WINDOW);
  PaintBorder(hwnd, hdc);
  RECT a = Area(hwnd, d);
  int header = HeaderHeight(hwnd, d);
  bool enabled = IsWindowEnabled(hwnd);
  if (header) {
    int x = a.left;
    for (const Column& c : d.columns) {
      RECT cell{x, a.top, x + c.width, a.top + header};
      FillSysColour(hdc, cell, COLOR_BTNFACE);
      DrawTwoLineEdge(hdc, cell, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
      SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
      DrawCellText(hdc, c.text, {cell.left + 2, cell.top, cell.right - 2, cell.bottom}, false, enabled);
      x += c.width;
    }
  }
  for (int i = d.top; i < int(d.rows.size()); ++i) {
    RECT r = RowRect(hwnd, d, i);
    if (r.top >= a.bottom) break;
    const Row& row = d.rows[size_t(i)];
    bool selected = (row.state & LVIS_SELECTED) != 0;
    if (w->style & LVS_OWNERDRAWFIXED) {
      DRAWITEMSTRUCT dis{ODT_LISTVIEW, UINT(w->id), UINT(i), ODA_DRAWENTIRE, 0, hwnd, hdc, r, ULONG_PTR(row.param)};
      if (selected) dis.itemState |= ODS_SELECTED;
      if (row.state & LVIS_FOCUSED) dis.itemState |= ODS_FOCUS;
      if (!enabled) dis.itemState |= ODS_DISABLED;
      SendMessageW(w->parent, WM_DRAWITEM, WPARAM(w->id), LPARAM(&dis));
      continue;
    }
    int x = r.left;
    for (size_t c = 0; c < d.columns.size(); ++c) {
      RECT cell{x, r.top, x + d.columns[c].width, r.bottom};
      bool highlight = selected && (c == 0 || (d.extended & LVS_EX_FULLROWSELECT));
      UINT align = d.columns[c].format == LVCFMT_RIGHT ? DT_RIGHT : d.columns[c].format == LVCFMT_CENTER ? DT_CENTER
                                                                                                         : DT_LEFT;
      SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
      DrawCellText(hdc, c < row.texts.size() ? row.texts[c] : u"", cell, highlight, enabled, align);
      x = cell.right;
    }
  }
  PaintListBar(hdc, ScrollOf(hwnd, d), enabled);
  EndPaint(hwnd, &ps);
}

void Click(HWND hwnd, ListViewData& d, POINT p, bool twice) {
  if (!IsWindowEnabled(hwnd)) return;
  if (PressListBar(hwnd, ScrollOf(hwnd, d), p, d.bar)) return;
  SetFocus(hwnd);
  int i = RowAt(hwnd, d, p);
  for (int k = 0; k < int(d.rows.size()); ++k)
    if (k != i && (d.rows[size_t(k)].state & LVIS_SELECTED)) ChangeState(hwnd, d, k, 0, LVIS_SELECTED);
  if (i >= 0) SetState(hwnd, d, i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  NMHDR header{};
  NotifyParent(hwnd, header, twice ? NM_DBLCLK : NM_CLICK);
}

}  // namespace

LRESULT CALLBACK ListViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto w = PeekWindowRecord(hwnd);
  ListViewData* d = ControlData<ListViewData>(hwnd);
  if (!w || !d) return 0;
  auto changed = [hwnd](LRESULT result) { return Repainted(hwnd, result); };
  switch (msg) {
    case WM_CREATE:
      d->rowHeight = std::max(LineHeight(hwnd) + 3, 16);
      if (w->style & LVS_OWNERDRAWFIXED) d->rowHeight = MeasureItem(hwnd, ODT_LISTVIEW, 0, d->rowHeight);
      return 0;
    case LVM_INSERTCOLUMNW: {
      auto* c = reinterpret_cast<const LVCOLUMNW*>(lParam);
      if (!c) return -1;
      int at = std::clamp(int(wParam), 0, int(d->columns.size()));
      Column column;
      if ((c->mask & LVCF_TEXT) && c->pszText) column.text = c->pszText;
      if (c->mask & LVCF_WIDTH) column.width = c->cx;
      if (c->mask & LVCF_FMT) column.format = c->fmt & 3;
      d->columns.insert(d->columns.begin() + at, column);
      for (Row& row : d->rows)
        if (row.texts.size() > size_t(at)) row.texts.insert(row.texts.begin() + at, u"");
      return changed(at);
    }
    case LVM_DELETECOLUMN: {
      int at = int(wParam);
      if (at < 0 || at >= int(d->columns.size())) return FALSE;
      d->columns.erase(d->columns.begin() + at);
      for (Row& row : d->rows)
        if (row.texts.size() > size_t(at)) row.texts.erase(row.texts.begin() + at);
      return changed(TRUE);
    }
    case LVM_GETCOLUMNW: {
      auto* c = reinterpret_cast<LVCOLUMNW*>(lParam);
      if (!c || wParam >= d->columns.size()) return FALSE;
      const Column& column = d->columns[wParam];
      if (c->mask & LVCF_TEXT) CopyText(column.text, c->pszText, c->cchTextMax);
      if (c->mask & LVCF_WIDTH) c->cx = column.width;
      if (c->mask & LVCF_FMT) c->fmt = column.format;
      return TRUE;
    }
    case LVM_GETCOLUMNWIDTH: return wParam < d->columns.size() ? d->columns[wParam].width : 0;
    case LVM_SETCOLUMNWIDTH:
      if (wParam >= d->columns.size()) return FALSE;
      d->columns[wParam].width = std::max(int(SHORT(LOWORD(lParam))), 0);
      return changed(TRUE);
    case LVM_INSERTITEMW: {
      auto* item = reinterpret_cast<const LVITEMW*>(lParam);
      if (!item || item->iSubItem != 0) return -1;
      int at = std::clamp(item->iItem, 0, int(d->rows.size()));
      Row row;
      if ((item->mask & LVIF_TEXT) && item->pszText) row.texts.push_back(item->pszText);
      if (item->mask & LVIF_PARAM) row.param = item->lParam;
      if (item->mask & LVIF_IMAGE) row.image = item->iImage;
      d->rows.insert(d->rows.begin() + at, row);
      NMLISTVIEW nm{};
      nm.iItem = at;
      NotifyParent(hwnd, nm.hdr, LVN_INSERTITEM);
      if ((item->mask & LVIF_STATE) && Valid(*d, at)) SetState(hwnd, *d, at, item->state, item->stateMask);
      return changed(at);
    }
    case LVM_SETITEMW: return SetItem(hwnd, *d, reinterpret_cast<const LVITEMW*>(lParam)) ? TRUE : FALSE;
    case LVM_GETITEMW: {
      auto* item = reinterpret_cast<LVITEMW*>(lParam);
      if (!item || !Valid(*d, item->iItem) || item->iSubItem < 0) return FALSE;
      Row& row = d->rows[size_t(item->iItem)];
      if (item->mask & LVIF_TEXT) CopyText(TextOf(*d, row, item->iSubItem), item->pszText, item->cchTextMax);
      if (item->mask & LVIF_PARAM) item->lParam = row.param;
      if (item->mask & LVIF_IMAGE) item->iImage = row.image;
      if (item->mask & LVIF_STATE) item->state = row.state & item->stateMask;
      return TRUE;
    }
    case LVM_GETITEMTEXTW: {
      auto* item = reinterpret_cast<LVITEMW*>(lParam);
      if (!item || !Valid(*d, int(wParam)) || item->iSubItem < 0) return 0;
      const std::u16string& text = TextOf(*d, d->rows[wParam], item->iSubItem);
      CopyText(text, item->pszText, item->cchTextMax);
      return item->pszText && item->cchTextMax > 0 ? LRESULT(std::min<size_t>(text.size(), size_t(item->cchTextMax - 1))) : 0;
    }
    case LVM_SETITEMTEXTW: {
      auto* item = reinterpret_cast<const LVITEMW*>(lParam);
      if (!item || !Valid(*d, int(wParam)) || item->iSubItem < 0) return FALSE;
      TextOf(*d, d->rows[wParam], item->iSubItem) = item->pszText ? item->pszText : u"";
      return changed(TRUE);
    }
    case LVM_SETITEMSTATE: {
      auto* item = reinterpret_cast<const LVITEMW*>(lParam);
      if (!item) return FALSE;
      if (int(wParam) == -1) {
        for (int i = 0; i < int(d->rows.size()); ++i) ChangeState(hwnd, *d, i, item->state, item->stateMask);
        return TRUE;
      }
      return Valid(*d, int(wParam)) && SetState(hwnd, *d, int(wParam), item->state, item->stateMask);
    }
    case LVM_GETITEMSTATE: return Valid(*d, int(wParam)) ? LRESULT(d->rows[wParam].state & UINT(lParam)) : 0;
    case LVM_GETNEXTITEM: return NextItem(*d, int(wParam), UINT(lParam));
    case LVM_GETITEMCOUNT: return LRESULT(d->rows.size());
    case LVM_GETSELECTEDCOUNT:
      return std::count_if(d->rows.begin(), d->rows.end(), [](const Row& r) { return (r.state & LVIS_SELECTED) != 0; });
    case LVM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r || !Valid(*d, int(wParam))) return FALSE;
      LONG code = r->left;
      RECT row = RowRect(hwnd, *d, int(wParam));
      int first = d->columns.empty() ? row.right - row.left : d->columns[0].width;
      if (code == LVIR_ICON) row.right = row.left;
      else if (code == LVIR_LABEL) row.right = row.left + first;
      *r = row;
      return TRUE;
    }
    case LVM_DELETEITEM:
      if (!Valid(*d, int(wParam))) return FALSE;
      DeleteRow(hwnd, *d, int(wParam), true);
      return changed(TRUE);
    case LVM_DELETEALLITEMS: {
      NMLISTVIEW nm{};
      nm.iItem = -1;
      // Unless the parent answers that it needs no more, each row is told.
      bool quiet = NotifyParent(hwnd, nm.hdr, LVN_DELETEALLITEMS) != 0;
      while (!d->rows.empty()) DeleteRow(hwnd, *d, 0, !quiet);
      d->top = 0;
      return changed(TRUE);
    }
    case LVM_GETTOPINDEX: return d->top;
    case LVM_GETCOUNTPERPAGE: return PerPage(hwnd, *d);
    case LVM_ENSUREVISIBLE: {
      int i = int(wParam);
      if (!Valid(*d, i)) return FALSE;
      if (i < d->top) SetTop(hwnd, *d, i);
      else if (i >= d->top + PerPage(hwnd, *d)) SetTop(hwnd, *d, i - PerPage(hwnd, *d) + 1);
      return TRUE;
    }
    case LVM_SCROLL:
      // Pixels down, rounded to whole rows as report view scrolls.
      if (int dy = int(lParam); dy) SetTop(hwnd, *d, d->top + (dy + (dy > 0 ? d->rowHeight - 1 : 1 - d->rowHeight)) / d->rowHeight);
      return TRUE;
    case WM_VSCROLL: {
      ListScroll s = ScrollOf(hwnd, *d);
      SetTop(hwnd, *d, ScrollTarget(s, LOWORD(wParam), int(HIWORD(wParam))));
      return 0;
    }
    case WM_MOUSEWHEEL: SetTop(hwnd, *d, WheelTarget(ScrollOf(hwnd, *d), GET_WHEEL_DELTA_WPARAM(wParam))); return 0;
    case WM_MOUSEMOVE: MoveListThumb(hwnd, ScrollOf(hwnd, *d), MousePoint(lParam), d->bar); return 0;
    case WM_LBUTTONUP: d->bar.released = true; return 0;
    case WM_DESTROY:
      d->bar.released = true;
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case LVM_HITTEST: {
      auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
      if (!info) return -1;
      info->iItem = RowAt(hwnd, *d, info->pt);
      info->iSubItem = 0;
      info->flags = info->iItem < 0 ? LVHT_NOWHERE : LVHT_ONITEMLABEL;
      return info->iItem;
    }
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      DWORD old = d->extended, mask = wParam ? DWORD(wParam) : 0xFFFFFFFF;
      d->extended = (old & ~mask) | (DWORD(lParam) & mask);
      return changed(LRESULT(old));
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return LRESULT(d->extended);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: Click(hwnd, *d, MousePoint(lParam), msg == WM_LBUTTONDBLCLK); return 0;
    case WM_KEYDOWN: {
      int n = int(d->rows.size()), at = NextItem(*d, -1, LVNI_FOCUSED);
      int page = PerPage(hwnd, *d), from = std::max(at, 0), to = 0;
      switch (wParam) {
        case VK_UP: to = at - 1; break;
        case VK_DOWN: to = at + 1; break;
        case VK_PRIOR: to = from - page + 1; break;
        case VK_NEXT: to = from + page - 1; break;
        case VK_HOME: to = 0; break;
        case VK_END: to = n - 1; break;
        default: return 0;
      }
      if (n == 0) return 0;
      to = std::clamp(to, 0, n - 1);
      for (int k = 0; k < n; ++k)
        if (k != to && (d->rows[size_t(k)].state & LVIS_SELECTED)) ChangeState(hwnd, *d, k, 0, LVIS_SELECTED);
      SetState(hwnd, *d, to, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      SendMessageW(hwnd, LVM_ENSUREVISIBLE, WPARAM(to), FALSE);
      return 0;
    }
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_PAINT: Paint(hwnd, *d); return 0;
    case WM_ERASEBKGND: return 1;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace zolp

namespace zolp {

bool ListViewScroll(HWND list, ListScroll* out) {
  auto w = PeekWindowRecord(list);
  if (!w || FoldClassName(w->className) != u"syslistview32") return false;
  ListViewData* d = ControlData<ListViewData>(list);
  if (!d) return false;
  *out = ScrollOf(list, *d);
  return true;
}

}  // namespace zolp
