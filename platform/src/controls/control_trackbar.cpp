// The trackbar ("msctls_trackbar32"): range, position, line and page sizes
// and tick marks. Unlike a scroll bar it moves itself: a click on the
// channel moves a page (again while the button is held), dragging the thumb
// follows the mouse, the arrow keys move a line; each move is then told to
// the parent through WM_HSCROLL (WM_VSCROLL with TBS_VERT), and the end of a
// mouse or key action with TB_ENDTRACK. TBM_* messages notify nothing.
#include <algorithm>
#include <utility>
#include "control_common.h"
#include "windows/window_paint.h"

namespace zolp {

namespace {

// The trackbar's state. The `set` helper in TrackbarProc and the clamp in MoveTo keep `pos` inside
// min..max.
struct TrackbarData {
  int min = 0, max = 100, pos = 0;
  int line = 1, page = 20, ticFrequency = 1;
  // `held` lasts for the whole press and `dragging` is set only if it began on the thumb;
  // `released` is the flag that ends the tracking loop.
  bool held = false, dragging = false, released = true;
  // -1 or 1, fixed when the press begins, so the repeats keep their direction even after the thumb
  // has passed the mouse.
  int pageDirection = 0;
};

constexpr UINT_PTR kRepeatTimer = 0x7B01;
constexpr int kThumbLength = 11;  // along the channel
// More than half the thumb's length (5), so the thumb stays inside the window at both ends of the
// range.
constexpr int kMargin = 8;        // from the ends of the window to the channel's ends

bool Vertical(HWND hwnd) { return (GetWindowLongPtrW(hwnd, GWL_STYLE) & TBS_VERT) != 0; }

// The channel: the line the thumb's centre runs along.
RECT Channel(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  // The channel is 4 pixels thick and its centre lies at most 12 pixels from the left or top edge,
  // which leaves the space beyond it for the tick marks in a larger window.
  if (Vertical(hwnd)) {
    int x = std::min<int>(r.right / 2, 12);
    return {x - 2, r.top + kMargin, x + 2, r.bottom - kMargin};
  }
  int y = std::min<int>(r.bottom / 2, 12);
  return {r.left + kMargin, y - 2, r.right - kMargin, y + 2};
}

// A bar 216 wide has its channel from 8 to 208, so with the range 0..100 position 25 lies at 8 +
// 25 * 200 / 100 = 58. An empty range puts everything at the start.
int PixelOf(HWND hwnd, const TrackbarData& d, int pos) {
  RECT c = Channel(hwnd);
  int from = Vertical(hwnd) ? c.top : c.left, to = Vertical(hwnd) ? c.bottom : c.right;
  if (d.max <= d.min) return from;
  return from + int(int64_t(pos - d.min) * (to - from) / (d.max - d.min));
}

int PositionAt(HWND hwnd, const TrackbarData& d, int pixel) {
  RECT c = Channel(hwnd);
  int from = Vertical(hwnd) ? c.top : c.left, to = Vertical(hwnd) ? c.bottom : c.right;
  if (to <= from || d.max <= d.min) return d.min;
  // Pixels beyond the channel count as its ends. Half the channel's length is added before
  // dividing to round to the nearest position: on the bar described at PixelOf, pixel 58 gives 25
  // and 59 gives 26.
  int offset = std::clamp(pixel - from, 0, to - from);
  return d.min + int((int64_t(offset) * (d.max - d.min) + (to - from) / 2) / (to - from));
}

// The odd length leaves the same 5 pixels on each side of the centre: around 58 the thumb covers
// 53 up to but not including 64.
RECT ThumbRect(HWND hwnd, const TrackbarData& d) {
  RECT c = Channel(hwnd);
  int at = PixelOf(hwnd, d, d.pos);
  if (Vertical(hwnd)) return {c.left - 8, at - kThumbLength / 2, c.right + 8, at + kThumbLength / 2 + 1};
  return {at - kThumbLength / 2, c.top - 8, at + kThumbLength / 2 + 1, c.bottom + 8};
}

// Moves to a position and tells the parent; false when it did not move.
void MoveTo(HWND hwnd, TrackbarData& d, int pos, WORD code) {
  pos = std::clamp(pos, d.min, std::max(d.max, d.min));
  bool moved = pos != d.pos;
  // Stored before the parent is told, so a handler that asks with TBM_GETPOS gets the new
  // position.
  d.pos = pos;
  if (moved) InvalidateRect(hwnd, nullptr, TRUE);
  // A step that is stopped at an end of the range is not reported, but letting go of the thumb and
  // the Home and End keys are reported even when nothing moved.
  if (moved || code == TB_THUMBPOSITION || code == TB_TOP || code == TB_BOTTOM) NotifyScroll(hwnd, Vertical(hwnd), code, pos);
}

void PageStep(HWND hwnd, TrackbarData& d) {
  MoveTo(hwnd, d, d.pos + d.pageDirection * d.page, d.pageDirection < 0 ? TB_PAGEUP : TB_PAGEDOWN);
}

void Press(HWND hwnd, std::shared_ptr<Window> keep, TrackbarData& d, POINT p) {
  // A press that arrives while an earlier one is still being tracked is ignored.
  if (!IsWindowEnabled(hwnd) || d.held) return;
  SetFocus(hwnd);
  RECT thumb = ThumbRect(hwnd, d);
  int along = Vertical(hwnd) ? p.y : p.x;
  int thumbFrom = Vertical(hwnd) ? thumb.top : thumb.left, thumbTo = Vertical(hwnd) ? thumb.bottom : thumb.right;
  d.held = true;
  d.released = false;
  d.dragging = along >= thumbFrom && along < thumbTo;
  if (!d.dragging) {
    d.pageDirection = along < thumbFrom ? -1 : 1;
    // The first page moves at once; the repeats start after 400 ms.
    PageStep(hwnd, d);
    SetTimer(hwnd, kRepeatTimer, 400, nullptr);
  }
  SetCapture(hwnd);
  // Moves, timer ticks and the release reach TrackbarProc during this call and change the same
  // data.
  TrackMouse(hwnd, d.released);
  // The parent may have destroyed the trackbar from a handler, and then the closing messages are
  // left out.
  if (!IsWindow(hwnd)) return;
  if (GetCapture() == hwnd) ReleaseCapture();
  KillTimer(hwnd, kRepeatTimer);
  // The position is already up to date from the drag, so this only reports the drop. TB_ENDTRACK
  // comes last, after the press has been cleared.
  if (d.dragging) MoveTo(hwnd, d, d.pos, TB_THUMBPOSITION);
  d.held = d.dragging = false;
  NotifyScroll(hwnd, Vertical(hwnd), TB_ENDTRACK, d.pos);
  (void)keep;
}

void Paint(HWND hwnd, TrackbarData& d) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  if (!hdc) return;
  RECT r{};
  GetClientRect(hwnd, &r);
  FillRect(hdc, &r, ParentBrush(GetParent(hwnd), hwnd, WM_CTLCOLORSTATIC, hdc, COLOR_BTNFACE));
  RECT c = Channel(hwnd);
  FillSysColour(hdc, c, COLOR_WINDOW);
  DrawTwoLineEdge(hdc, c, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
  DWORD style = DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE));
  if ((style & TBS_AUTOTICKS) && !(style & TBS_NOTICKS) && d.max > d.min) {
    int step = std::max(d.ticFrequency, 1);
    // The last step is shortened so that max gets a tick even when the frequency does not divide
    // the range: 0..10 with 4 gives 0, 4, 8 and 10. The break below ends the loop once max is
    // drawn.
    for (int v = d.min; v <= d.max; v = v + step > d.max && v != d.max ? d.max : v + step) {
      int at = PixelOf(hwnd, d, v);
      RECT tick = Vertical(hwnd) ? RECT{c.right + 10, at, c.right + 14, at + 1} : RECT{at, c.bottom + 10, at + 1, c.bottom + 14};
      FillSysColour(hdc, tick, COLOR_BTNTEXT);
      if (v == d.max) break;
    }
  }
  RECT thumb = ThumbRect(hwnd, d);
  FillSysColour(hdc, thumb, IsWindowEnabled(hwnd) ? COLOR_BTNFACE : COLOR_3DLIGHT);
  DrawTwoLineEdge(hdc, thumb, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW);
  EndPaint(hwnd, &ps);
}

}  // namespace

LRESULT CALLBACK TrackbarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto w = PeekWindowRecord(hwnd);
  TrackbarData* d = ControlData<TrackbarData>(hwnd);
  if (!w || !d) return 0;
  // Run after a range or position message: a max below min is raised to it, then the position is
  // brought inside. Setting a minimum of 50 on 0..20 gives 50..50 and position 50.
  auto set = [&](bool redraw) {
    if (d->max < d->min) d->max = d->min;
    d->pos = std::clamp(d->pos, d->min, d->max);
    if (redraw) InvalidateRect(hwnd, nullptr, TRUE);
    return 0;
  };
  switch (msg) {
    case TBM_GETPOS: return d->pos;
    case TBM_GETRANGEMIN: return d->min;
    case TBM_GETRANGEMAX: return d->max;
    case TBM_SETPOS: d->pos = int(lParam); return set(wParam != 0);
    // Both ends are packed as signed 16-bit halves, and the casts keep negative ones negative. The
    // two messages below take a full int.
    case TBM_SETRANGE: d->min = SHORT(LOWORD(lParam)), d->max = SHORT(HIWORD(lParam)); return set(wParam != 0);
    case TBM_SETRANGEMIN: d->min = int(lParam); return set(wParam != 0);
    case TBM_SETRANGEMAX: d->max = int(lParam); return set(wParam != 0);
    case TBM_SETTICFREQ: d->ticFrequency = std::max(int(wParam), 1); return set(true);
    // Stores the new size and answers with the one it replaces.
    case TBM_SETPAGESIZE: return std::exchange(d->page, int(lParam));
    case TBM_GETPAGESIZE: return d->page;
    case TBM_SETLINESIZE: return std::exchange(d->line, int(lParam));
    case TBM_GETLINESIZE: return d->line;
    case TBM_GETTHUMBRECT:
      if (lParam) *reinterpret_cast<RECT*>(lParam) = ThumbRect(hwnd, *d);
      return 0;
    case TBM_GETCHANNELRECT:
      if (lParam) *reinterpret_cast<RECT*>(lParam) = Channel(hwnd);
      return 0;
    case WM_LBUTTONDOWN: Press(hwnd, w, *d, MousePoint(lParam)); return 0;
    case WM_MOUSEMOVE:
      if (d->dragging) {
        POINT p = MousePoint(lParam);
        // The thumb's centre goes to the mouse wherever on the thumb it was taken.
        MoveTo(hwnd, *d, PositionAt(hwnd, *d, Vertical(hwnd) ? p.y : p.x), TB_THUMBTRACK);
      }
      return 0;
    case WM_LBUTTONUP: d->released = true; return 0;
    case WM_TIMER:
      // After the first wait the pages follow every 100 ms until the button comes up. Once an end
      // is reached, MoveTo has nothing more to report.
      if (wParam == kRepeatTimer && d->held && !d->dragging) {
        SetTimer(hwnd, kRepeatTimer, 100, nullptr);
        PageStep(hwnd, *d);
      }
      return 0;
    case WM_KEYDOWN: {
      if (!IsWindowEnabled(hwnd)) return 0;
      switch (wParam) {
        case VK_LEFT:
        // MoveTo clamps, so a line or page past the end stops there.
        case VK_UP: MoveTo(hwnd, *d, d->pos - d->line, TB_LINEUP); break;
        case VK_RIGHT:
        case VK_DOWN: MoveTo(hwnd, *d, d->pos + d->line, TB_LINEDOWN); break;
        case VK_PRIOR: MoveTo(hwnd, *d, d->pos - d->page, TB_PAGEUP); break;
        case VK_NEXT: MoveTo(hwnd, *d, d->pos + d->page, TB_PAGEDOWN); break;
        case VK_HOME: MoveTo(hwnd, *d, d->min, TB_TOP); break;
        case VK_END: MoveTo(hwnd, *d, d->max, TB_BOTTOM); break;
        default: break;
      }
      return 0;
    }
    case WM_KEYUP:
      // The range of key codes covers exactly the eight keys handled above.
      if (wParam >= VK_PRIOR && wParam <= VK_DOWN) NotifyScroll(hwnd, Vertical(hwnd), TB_ENDTRACK, d->pos);
      return 0;
    case WM_PAINT: Paint(hwnd, *d); return 0;
    default: {
      LRESULT result = 0;
      // BarMessage has the first say on what is left; `result` counts only when it returns true.
      return BarMessage(hwnd, msg, d->released, result) ? result : DefWindowProcW(hwnd, msg, wParam, lParam);
    }
  }
}

}  // namespace zolp

namespace zolp {

// Finds the points where a mouse must press and release for the action, and gives false when the
// window is not a trackbar or the action has no place to click.
bool TrackbarPoints(HWND bar, ScrollAction action, int thumbPosition, POINT* press, POINT* release) {
  auto w = PeekWindowRecord(bar);
  if (!w || FoldClassName(w->className) != u"msctls_trackbar32") return false;
  TrackbarData* d = ControlData<TrackbarData>(bar);
  RECT c = Channel(bar), thumb = ThumbRect(bar, *d);
  bool vertical = Vertical(bar);
  int across = vertical ? (c.left + c.right) / 2 : (c.top + c.bottom) / 2;
  int thumbFrom = vertical ? thumb.top : thumb.left, thumbTo = vertical ? thumb.bottom : thumb.right;
  int along = 0;
  switch (action) {
    case ScrollAction::LineUp:
    case ScrollAction::LineDown: return false;  // a trackbar has no arrows
    case ScrollAction::PageUp:
      // Any pixel of the window before the thumb pages up, so the click goes halfway between the
      // window's edge and the thumb, not the channel's end.
      if (thumbFrom < 1) return false;
      along = thumbFrom / 2;
      break;
    case ScrollAction::PageDown: {
      RECT r{};
      GetClientRect(bar, &r);
      int length = vertical ? r.bottom : r.right;
      if (thumbTo >= length) return false;
      // With the thumb ending at 64 in a window 216 long, the click falls at 140.
      along = (thumbTo + length) / 2;
      break;
    }
    case ScrollAction::Thumb: {
      along = (thumbFrom + thumbTo) / 2;
      // The press is at the thumb's centre and a drag sets the centre to the mouse, so the release
      // point is simply the pixel of the wanted position, held within the range.
      int target = PixelOf(bar, *d, std::clamp(thumbPosition, d->min, std::max(d->max, d->min)));
      *release = vertical ? POINT{across, target} : POINT{target, across};
      break;
    }
  }
  *press = vertical ? POINT{across, along} : POINT{along, across};
  if (action != ScrollAction::Thumb) *release = *press;
  return true;
}

}  // namespace zolp
