// The tab control ("SysTabControl32"): rows of tabs with texts and
// parameters, the current tab, and the display area inside a frame of 4
// pixels under the rows (28 pixels from the top for one row). Tabs that do
// not fit the control's width wrap into further rows (shared evenly and
// filling each row in a multi-line strip); the row of the current tab is the
// one next to the display area, as the system's multi-line tabs have it. A click on another tab asks the parent with
// TCN_SELCHANGING (a non-zero answer keeps the tab) and then tells it
// TCN_SELCHANGE; TCM_SETCURSEL notifies nothing. A click takes the focus;
// with it, the current tab shows a focus rectangle and the arrow keys choose
// the tab before or after (not round the ends), asking and telling as a
// click does.
#include <algorithm>
#include "control_common.h"
#include "windows/window_paint.h"

namespace zolp {

namespace {

struct TabData {
  struct Tab {
    std::u16string text;
    LPARAM param = 0;
    int image = -1;
  };
  std::vector<Tab> tabs;
  int selected = -1;
};

constexpr int kRowTop = 2, kRowHeight = 24, kFrame = 4;

bool Valid(const TabData& d, int i) { return i >= 0 && i < int(d.tabs.size()); }

// Where each tab lies: side by side from the left, each as wide as its text
// and a margin, a new row started where the next would pass the right edge.
// A multi-line strip then shares its tabs evenly among the rows it needs (in
// their order, the first rows taking one more where they do not divide) and,
// unless TCS_RAGGEDRIGHT, widens the tabs of each row to fill it, as the
// system's multi-line tabs do: no tab is left alone on a row.
struct TabLayout {
  std::vector<RECT> rects;
  int rows = 1;
};

// Row of each tab, a new row started where the next tab would pass `right`.
std::vector<int> FlowRows(const std::vector<int>& widths, int right) {
  std::vector<int> rowOf;
  int x = 2, row = 0;
  for (int width : widths) {
    if (x > 2 && x + width > right) ++row, x = 2;
    rowOf.push_back(row);
    x += width;
  }
  return rowOf;
}

// The same tabs in `rows` rows of even counts, or nothing when one such row
// would pass `right`.
std::vector<int> EvenRows(const std::vector<int>& widths, int rows, int right) {
  const int count = int(widths.size()), base = count / rows, longer = count % rows;
  std::vector<int> rowOf;
  int x = 2;
  for (int row = 0; row < rows; ++row, x = 2)
    for (int k = 0; k < base + (row < longer ? 1 : 0); ++k) {
      x += widths[rowOf.size()];
      if (x > right) return {};
      rowOf.push_back(row);
    }
  return rowOf;
}

TabLayout Layout(HWND hwnd, const TabData& d) {
  TabLayout out;
  RECT client{};
  GetClientRect(hwnd, &client);
  const int right = client.right - 2;
  HDC hdc = GetDC(hwnd);
  std::vector<int> widths;
  for (const TabData::Tab& tab : d.tabs) {
    SIZE s{};
    if (hdc && !tab.text.empty()) GetTextExtentPoint32W(hdc, tab.text.c_str(), int(tab.text.size()), &s);
    widths.push_back(std::max<int>(s.cx + 16, 40));
  }
  if (hdc) ReleaseDC(hwnd, hdc);
  std::vector<int> rowOf = FlowRows(widths, right);
  out.rows = rowOf.empty() ? 1 : rowOf.back() + 1;
  const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
  if ((style & TCS_MULTILINE) && out.rows > 1) {
    std::vector<int> even = EvenRows(widths, out.rows, right);
    if (!even.empty()) rowOf = even;
  }
  const bool fill = (style & TCS_MULTILINE) && !(style & TCS_RAGGEDRIGHT) && out.rows > 1;
  for (size_t first = 0; first < widths.size();) {
    size_t last = first;
    int used = 0;
    for (; last < widths.size() && rowOf[last] == rowOf[first]; ++last) used += widths[last];
    // The room left on the row goes to its tabs, a pixel more to the first ones.
    const int room = fill ? std::max(0, right - 2 - used) : 0, tabs = int(last - first);
    int x = 2;
    for (size_t i = first; i < last; ++i) {
      const int k = int(i - first), width = widths[i] + room / tabs + (k < room % tabs ? 1 : 0);
      out.rects.push_back({x, 0, x + width, 0});
      x += width;
    }
    first = last;
  }
  // The current tab's row comes last, next to the display area; the rows
  // after it move up, those before it follow them.
  int current = Valid(d, d.selected) ? rowOf[size_t(d.selected)] : out.rows - 1;
  for (size_t i = 0; i < out.rects.size(); ++i) {
    int shown = (rowOf[i] - current - 1 + 2 * out.rows) % out.rows;
    out.rects[i].top = kRowTop + shown * kRowHeight;
    out.rects[i].bottom = out.rects[i].top + kRowHeight;
  }
  return out;
}

RECT TabRect(HWND hwnd, const TabData& d, int i) {
  TabLayout layout = Layout(hwnd, d);
  return Valid(d, i) ? layout.rects[size_t(i)] : RECT{};
}

int HitTest(HWND hwnd, const TabData& d, POINT p) {
  TabLayout layout = Layout(hwnd, d);
  for (int i = 0; i < int(d.tabs.size()); ++i) {
    const RECT& r = layout.rects[size_t(i)];
    if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return i;
  }
  return -1;
}

void ReadItem(TabData::Tab& tab, const TCITEMW* item) {
  if ((item->mask & TCIF_TEXT) && item->pszText) tab.text = item->pszText;
  if (item->mask & TCIF_PARAM) tab.param = item->lParam;
  if (item->mask & TCIF_IMAGE) tab.image = item->iImage;
}

// The pane's frame as the tabs meet it.
RECT PaneOf(HWND hwnd) {
  RECT pane{};
  GetClientRect(hwnd, &pane);
  SendMessageW(hwnd, TCM_ADJUSTRECT, FALSE, LPARAM(&pane));
  return pane;
}

// Draws tab `i` alone, with the focus rectangle on the current tab while the
// strip has the focus.
void DrawTab(HWND hwnd, const TabData& d, const TabLayout& layout, const RECT& pane, HDC hdc, int i) {
  RECT t = layout.rects[size_t(i)];
  bool current = i == d.selected;
  // The current tab stands out and joins the pane; the others end at their row.
  RECT box = current ? RECT{t.left - 2, t.top - 2, t.right + 2, pane.top - 1}
                     : RECT{t.left, t.top, t.right, std::min<LONG>(t.bottom, pane.top - 2)};
  FillSysColour(hdc, box, COLOR_BTNFACE);
  FillSysColour(hdc, {box.left, box.top, box.right, box.top + 1}, COLOR_BTNHIGHLIGHT);
  FillSysColour(hdc, {box.left, box.top, box.left + 1, box.bottom}, COLOR_BTNHIGHLIGHT);
  FillSysColour(hdc, {box.right - 1, box.top, box.right, box.bottom}, COLOR_BTNSHADOW);
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  const std::u16string& text = d.tabs[size_t(i)].text;
  DrawTextW(hdc, text.c_str(), int(text.size()), &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (current && GetFocus() == hwnd) {
    RECT focus{box.left + 3, box.top + 3, box.right - 3, box.bottom - 2};
    DrawFocusRect(hdc, &focus);
  }
}

void Paint(HWND hwnd, TabData& d) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  if (!hdc) return;
  RECT r{};
  GetClientRect(hwnd, &r);
  FillSysColour(hdc, r, COLOR_BTNFACE);
  RECT pane = PaneOf(hwnd);
  DrawTwoLineEdge(hdc, {pane.left - 2, pane.top - 2, pane.right + 2, pane.bottom + 2}, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
  TabLayout layout = Layout(hwnd, d);
  for (int i = 0; i < int(d.tabs.size()); ++i) DrawTab(hwnd, d, layout, pane, hdc, i);
  EndPaint(hwnd, &ps);
}

// The focus coming or going redraws the current tab alone: the strip lies
// under the pages, and painting it whole would cover the page shown.
void RedrawCurrentTab(HWND hwnd, const TabData& d) {
  if (!Valid(d, d.selected) || !IsWindowVisible(hwnd)) return;
  HDC hdc = GetDC(hwnd);
  if (!hdc) return;
  DrawTab(hwnd, d, Layout(hwnd, d), PaneOf(hwnd), hdc, d.selected);
  ReleaseDC(hwnd, hdc);
}

// Makes tab `i` the current one as a user's choice: TCN_SELCHANGING first
// (a non-zero answer keeps the tab), then TCN_SELCHANGE.
void Choose(HWND hwnd, TabData& d, int i) {
  if (!IsWindowEnabled(hwnd) || !Valid(d, i) || i == d.selected) return;
  NMHDR header{};
  if (NotifyParent(hwnd, header, TCN_SELCHANGING)) return;
  if (!IsWindow(hwnd) || !Valid(d, i)) return;
  d.selected = i;
  InvalidateRect(hwnd, nullptr, TRUE);
  NotifyParent(hwnd, header, TCN_SELCHANGE);
}

}  // namespace

LRESULT CALLBACK TabControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto w = PeekWindowRecord(hwnd);
  TabData* d = ControlData<TabData>(hwnd);
  if (!w || !d) return 0;
  auto changed = [hwnd](LRESULT result) { return Repainted(hwnd, result); };
  switch (msg) {
    case TCM_ADJUSTRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return 0;
      int s = wParam ? -1 : 1;
      int rows = Layout(hwnd, *d).rows;
      r->left += s * kFrame, r->right -= s * kFrame, r->top += s * (kRowTop + rows * kRowHeight + 2),
          r->bottom -= s * kFrame;
      return 0;
    }
    case TCM_INSERTITEMW: {
      auto* item = reinterpret_cast<const TCITEMW*>(lParam);
      if (!item) return -1;
      int at = std::clamp(int(wParam), 0, int(d->tabs.size()));
      TabData::Tab tab;
      ReadItem(tab, item);
      d->tabs.insert(d->tabs.begin() + at, tab);
      if (d->selected < 0) d->selected = 0;
      else if (at <= d->selected && d->tabs.size() > 1) ++d->selected;
      return changed(at);
    }
    case TCM_SETITEMW: {
      auto* item = reinterpret_cast<const TCITEMW*>(lParam);
      if (!item || !Valid(*d, int(wParam))) return FALSE;
      ReadItem(d->tabs[wParam], item);
      return changed(TRUE);
    }
    case TCM_GETITEMW: {
      auto* item = reinterpret_cast<TCITEMW*>(lParam);
      if (!item || !Valid(*d, int(wParam))) return FALSE;
      const TabData::Tab& tab = d->tabs[wParam];
      if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0) {
        size_t n = std::min(tab.text.size(), size_t(item->cchTextMax - 1));
        std::copy_n(tab.text.data(), n, item->pszText);
        item->pszText[n] = 0;
      }
      if (item->mask & TCIF_PARAM) item->lParam = tab.param;
      if (item->mask & TCIF_IMAGE) item->iImage = tab.image;
      return TRUE;
    }
    case TCM_DELETEITEM: {
      int i = int(wParam);
      if (!Valid(*d, i)) return FALSE;
      d->tabs.erase(d->tabs.begin() + i);
      if (d->selected == i) d->selected = -1;
      else if (d->selected > i) --d->selected;
      return changed(TRUE);
    }
    case TCM_DELETEALLITEMS:
      d->tabs.clear();
      d->selected = -1;
      return changed(TRUE);
    case TCM_GETITEMCOUNT: return LRESULT(d->tabs.size());
    case TCM_GETCURSEL:
    case TCM_GETCURFOCUS: return d->selected;
    case TCM_SETCURSEL: {
      if (!Valid(*d, int(wParam))) return -1;
      int old = d->selected;
      d->selected = int(wParam);
      return changed(old);
    }
    case TCM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r || !Valid(*d, int(wParam))) return FALSE;
      *r = TabRect(hwnd, *d, int(wParam));
      return TRUE;
    }
    case TCM_HITTEST: {
      auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
      if (!info) return -1;
      int i = HitTest(hwnd, *d, info->pt);
      info->flags = i < 0 ? TCHT_NOWHERE : TCHT_ONITEMLABEL;
      return i;
    }
    case WM_LBUTTONDOWN: {
      int i = HitTest(hwnd, *d, MousePoint(lParam));
      if (!IsWindowEnabled(hwnd) || i < 0) return 0;
      if (GetFocus() != hwnd) SetFocus(hwnd);
      if (IsWindow(hwnd)) Choose(hwnd, *d, i);
      return 0;
    }
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_KEYDOWN:
      if (wParam == VK_LEFT || wParam == VK_UP) Choose(hwnd, *d, d->selected - 1);
      else if (wParam == VK_RIGHT || wParam == VK_DOWN) Choose(hwnd, *d, d->selected + 1);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: RedrawCurrentTab(hwnd, *d); return 0;
    case WM_PAINT: Paint(hwnd, *d); return 0;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace zolp
