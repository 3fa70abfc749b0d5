// The tab control ("SysTabControl32"): a row of tabs with texts and
// parameters, the current tab, and the display area inside a frame of 4
// pixels under the row (28 pixels from the top). A click on another tab
// asks the parent with TCN_SELCHANGING (a non-zero answer keeps the tab)
// and then tells it TCN_SELCHANGE; TCM_SETCURSEL notifies nothing.
#include <algorithm>
#include "control_common.h"
#include "window_paint.h"

namespace zolp {

namespace {

// Keeps one control's tabs in a TabData, which the window procedure fetches anew for each message.
// Nothing about positions is stored: painting, hit tests and TCM_GETITEMRECT all measure the row
// through TabRect, so what is drawn and what is clicked agree. Messages that change tabs or the
// selection go through Repainted, while a mouse click invalidates the window itself between its
// two notices. The selected index is -1 when no tab is current, and inserting or deleting has to
// shift it with the tabs.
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

// The tabs side by side from the left, each as wide as its text and a margin.
RECT TabRect(HWND hwnd, const TabData& d, int i) {
  HDC hdc = GetDC(hwnd);
  int x = 2;
  RECT r{};
  for (int k = 0; k <= i && k < int(d.tabs.size()); ++k) {
    SIZE s{};
    const std::u16string& t = d.tabs[size_t(k)].text;
    if (hdc && !t.empty()) GetTextExtentPoint32W(hdc, t.c_str(), int(t.size()), &s);
    // A text 50 pixels wide gives a tab of 66, so the first tab spans x 2 to 68 and the next
    // starts at 68. Texts up to 24 pixels, empty texts and a missing device context all give the
    // minimum of 40.
    int width = std::max<int>(s.cx + 16, 40);
    r = {x, kRowTop, x + width, kRowTop + kRowHeight};
    x += width;
  }
  if (hdc) ReleaseDC(hwnd, hdc);
  return r;
}

int HitTest(HWND hwnd, const TabData& d, POINT p) {
  for (int i = 0; i < int(d.tabs.size()); ++i) {
    RECT r = TabRect(hwnd, d, i);
    // Right and bottom edges are exclusive, so a point on the border of two tabs belongs to the
    // right one only.
    if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return i;
  }
  return -1;
}

// Copies just the fields named in the mask. TCM_SETITEMW relies on this to keep the others, and a
// new tab keeps its defaults for them.
void ReadItem(TabData::Tab& tab, const TCITEMW* item) {
  if ((item->mask & TCIF_TEXT) && item->pszText) tab.text = item->pszText;
  if (item->mask & TCIF_PARAM) tab.param = item->lParam;
  if (item->mask & TCIF_IMAGE) tab.image = item->iImage;
}

void Paint(HWND hwnd, TabData& d) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  if (!hdc) return;
  RECT r{};
  GetClientRect(hwnd, &r);
  FillSysColour(hdc, r, COLOR_BTNFACE);
  RECT pane = r;
  // The pane is asked for by message, not computed here, so a subclass that answers TCM_ADJUSTRECT
  // differently also moves the painted frame.
  SendMessageW(hwnd, TCM_ADJUSTRECT, FALSE, LPARAM(&pane));
  DrawTwoLineEdge(hdc, {pane.left - 2, pane.top - 2, pane.right + 2, pane.bottom + 2}, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  for (int i = 0; i < int(d.tabs.size()); ++i) {
    RECT t = TabRect(hwnd, d, i);
    bool current = i == d.selected;
    // The current tab stands out and joins the pane.
    RECT box = current ? RECT{t.left - 2, t.top - 2, t.right + 2, pane.top - 1} : RECT{t.left, t.top, t.right, pane.top - 2};
    FillSysColour(hdc, box, COLOR_BTNFACE);
    FillSysColour(hdc, {box.left, box.top, box.right, box.top + 1}, COLOR_BTNHIGHLIGHT);
    FillSysColour(hdc, {box.left, box.top, box.left + 1, box.bottom}, COLOR_BTNHIGHLIGHT);
    FillSysColour(hdc, {box.right - 1, box.top, box.right, box.bottom}, COLOR_BTNSHADOW);
    const std::u16string& text = d.tabs[size_t(i)].text;
    DrawTextW(hdc, text.c_str(), int(text.size()), &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  EndPaint(hwnd, &ps);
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
      // A zero wParam turns a window rectangle into the display area, and a non-zero one goes
      // back. For example {0, 0, 200, 100} becomes {4, 28, 196, 96}, and the reverse restores it.
      int s = wParam ? -1 : 1;
      r->left += s * kFrame, r->right -= s * kFrame, r->top += s * (kRowTop + kRowHeight + 2), r->bottom -= s * kFrame;
      return 0;
    }
    case TCM_INSERTITEMW: {
      auto* item = reinterpret_cast<const TCITEMW*>(lParam);
      if (!item) return -1;
      int at = std::clamp(int(wParam), 0, int(d->tabs.size()));
      TabData::Tab tab;
      ReadItem(tab, item);
      d->tabs.insert(d->tabs.begin() + at, tab);
      // With no current tab, index 0 becomes current. Otherwise an insertion at or before the
      // current tab moves its index up, so the same tab stays current: with 1 selected, inserting
      // at 0 gives 2.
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
        // cchTextMax counts the terminator: with room for 5, "General" comes back as "Gene".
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
      // Deleting the current tab leaves none selected; deleting an earlier one moves the index
      // down, so 3 becomes 2.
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
      if (!IsWindowEnabled(hwnd) || i < 0 || i == d->selected) return 0;
      NMHDR header{};
      if (NotifyParent(hwnd, header, TCN_SELCHANGING)) return 0;
      // The parent runs its own code during TCN_SELCHANGING and may destroy the control or delete
      // tabs, so the window and then the index are checked again before the selection is stored.
      if (!IsWindow(hwnd) || !Valid(*d, i)) return 0;
      d->selected = i;
      InvalidateRect(hwnd, nullptr, TRUE);
      NotifyParent(hwnd, header, TCN_SELCHANGE);
      return 0;
    }
    case WM_PAINT: Paint(hwnd, *d); return 0;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace zolp
