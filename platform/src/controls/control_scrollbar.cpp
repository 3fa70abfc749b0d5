// The scroll-bar control ("ScrollBar"): range, page, position and tracking
// position, arrows that can be disabled, and the user's clicks. A click on
// an arrow or the track sends WM_VSCROLL or WM_HSCROLL to the parent (again
// while the button is held, on the virtual clock); dragging the thumb sends
// SB_THUMBTRACK, its release SB_THUMBPOSITION; every click ends with
// SB_ENDSCROLL. The bar moves only when the parent sets the new position,
// as on Windows. While the button is held the bar runs the driver's
// tracking loop, so script steps can move the mouse, wait and release.
#include <algorithm>
#include "control_common.h"
#include "process/last_error.h"
#include "windows/window_paint.h"

namespace zolp {

namespace {

// The parts run in order from the top or left end to the bottom or right end. None stands for a
// point off the bar, and also for the track while no thumb is shown.
enum class Part { None,
                  LineUp,
                  PageUp,
                  Thumb,
                  PageDown,
                  LineDown };

// The bar's whole state. The range min..max includes both ends, and a page of 0 means no page size
// was set. Code that changes min, max, page or pos runs Clamp afterwards, because the measuring
// below relies on an ordered range and a position inside it.
struct ScrollData {
  // `pos` is what the parent last set; `track` is where a dragged thumb stands and counts only
  // while the thumb is held.
  int min = 0, max = 0, pos = 0, track = 0;
  UINT page = 0;
  UINT disabledArrows = 0;  // ESB_DISABLE_* bits
  // While the mouse button is held.
  Part held = Part::None;
  // Press clears this before it enters TrackMouse, and WM_LBUTTONUP sets it to end the press.
  bool released = true;
  // Without this offset the thumb's leading edge would jump to the mouse at the first move of a
  // drag.
  int grab = 0;  // where in the thumb the mouse took it
};

constexpr UINT_PTR kRepeatTimer = 0x5C01;

// Pixel measures along the bar, worked out afresh from the client area and ScrollData at each use,
// so nothing has to be updated when the window is resized.
struct Geometry {
  bool vertical;
  int length, arrow, trackLength, thumb, thumbStart;  // along the bar; thumb 0: none
};

// The highest position the thumb can reach, with the last page filling the end of the range:
// 0..100 with page 10 stops at 91. Pages 0 and 1 both let it reach max.
int LastPosition(const ScrollData& d) { return d.max - std::max(int(d.page) - 1, 0); }

// The order matters: the range is put right first, then the page is cut to the number of
// positions, then the position to what that page leaves. With 0..9 and a page of 50, the page
// becomes 10 and the position can only be 0. The tracking position is reset as well, so a caller
// in the middle of a drag has to save it.
void Clamp(ScrollData& d) {
  if (d.max < d.min) d.max = d.min;
  d.page = std::min<UINT>(d.page, UINT(d.max - d.min + 1));
  d.pos = std::clamp(d.pos, d.min, std::max(LastPosition(d), d.min));
  d.track = d.pos;
}

// For a vertical bar 16 wide and 200 high, range 0..99, page 25 and position 30: the arrows take
// 16 each and the track 168, the thumb is 168 * 25 / 100 = 42, and it starts 50 pixels into the
// track, at 66. HitTest, Paint, PositionAt and ScrollBarPoints all use these figures, so what is
// drawn and what is clicked agree.
Geometry Measure(HWND hwnd, const ScrollData& d) {
  RECT r{};
  GetClientRect(hwnd, &r);
  Geometry g{};
  g.vertical = (GetWindowLongPtrW(hwnd, GWL_STYLE) & SBS_VERT) != 0;
  g.length = g.vertical ? r.bottom : r.right;
  int thickness = g.vertical ? r.right : r.bottom;
  // Arrows are square, but on a bar shorter than two of them they split the length and leave no
  // track.
  g.arrow = std::min(thickness, g.length / 2);
  g.trackLength = g.length - 2 * g.arrow;
  int span = LastPosition(d) - d.min;
  bool usable = IsWindowEnabled(hwnd) && d.max > d.min && d.disabledArrows != ESB_DISABLE_BOTH;
  int range = d.max - d.min + 1;
  // The product is taken in 64 bits because a track length times a large page can pass the range
  // of an int. A long range still gets a thumb of 8 pixels to take hold of; without a page the
  // thumb is as long as an arrow.
  g.thumb = d.page ? std::max(int(int64_t(g.trackLength) * d.page / range), 8) : g.arrow;
  if (!usable || g.thumb > g.trackLength || span < 0) g.thumb = 0;
  // A dragged thumb is shown at the tracking position, so it follows the mouse even when the
  // parent leaves `pos` alone.
  int at = d.held == Part::Thumb ? d.track : d.pos;
  int room = g.trackLength - g.thumb;
  // Adding half the span rounds to the nearest pixel; with a span of 0 the thumb rests against the
  // first arrow.
  g.thumbStart = g.arrow + (span > 0 ? int((int64_t(at - d.min) * room + span / 2) / span) : 0);
  return g;
}

// Each part owns its first pixel but not the one after its last, so neighbouring parts never
// overlap. Only the coordinate along the bar is tested.
Part HitTest(HWND hwnd, const ScrollData& d, POINT p) {
  Geometry g = Measure(hwnd, d);
  int at = g.vertical ? p.y : p.x;
  if (at < 0 || at >= g.length) return Part::None;
  if (at < g.arrow) return Part::LineUp;
  if (at >= g.length - g.arrow) return Part::LineDown;
  if (!g.thumb) return Part::None;
  if (at < g.thumbStart) return Part::PageUp;
  if (at >= g.thumbStart + g.thumb) return Part::PageDown;
  return Part::Thumb;
}

// The position the thumb stands for when its leading edge is at `edge`.
int PositionAt(HWND hwnd, const ScrollData& d, int edge) {
  Geometry g = Measure(hwnd, d);
  int room = g.trackLength - g.thumb, span = LastPosition(d) - d.min;
  // With no room to move or only one position there is nothing to divide by, and the answer is the
  // start of the range.
  if (room <= 0 || span <= 0) return d.min;
  // A mouse dragged past either end holds the thumb at that end. In the example at Measure, edge
  // 66 gives offset 50, and (50 * 75 + 63) / 126 leads back to position 30.
  int offset = std::clamp(edge - g.arrow, 0, room);
  return d.min + int((int64_t(offset) * span + room / 2) / room);
}

// An arrow depends on its own disable bit alone and still works when the range is a single
// position. The track and thumb need a real range and at least one enabled arrow.
bool Usable(HWND hwnd, const ScrollData& d, Part part) {
  if (!IsWindowEnabled(hwnd) || part == Part::None) return false;
  if (part == Part::LineUp) return !(d.disabledArrows & ESB_DISABLE_LTUP);
  if (part == Part::LineDown) return !(d.disabledArrows & ESB_DISABLE_RTDN);
  return d.max > d.min && d.disabledArrows != ESB_DISABLE_BOTH;
}

// Callers keep None and Thumb away from here, since the default would turn them into SB_LINEDOWN.
WORD CodeOf(Part part) {
  switch (part) {
    case Part::LineUp: return SB_LINEUP;
    case Part::PageUp: return SB_PAGEUP;
    case Part::PageDown: return SB_PAGEDOWN;
    default: return SB_LINEDOWN;
  }
}

bool Vertical(HWND hwnd) { return (GetWindowLongPtrW(hwnd, GWL_STYLE) & SBS_VERT) != 0; }

// The mouse button went down on the bar: the first message, then the
// tracking loop until it comes up, then the closing messages.
void Press(HWND hwnd, std::shared_ptr<Window> keep, ScrollData& d, POINT p) {
  Part part = HitTest(hwnd, d, p);
  // The test of `held` turns away a second press that arrives while the tracking loop of the first
  // is still running.
  if (!Usable(hwnd, d, part) || d.held != Part::None) return;
  bool vertical = Vertical(hwnd);
  d.held = part;
  d.released = false;
  // This has to come before the thumb is measured below: `held` is already set, so Measure reads
  // `track` rather than `pos`.
  d.track = d.pos;
  if (part == Part::Thumb) {
    d.grab = (vertical ? p.y : p.x) - Measure(hwnd, d).thumbStart;
  } else {
    // The first step is sent at once, and the timer then waits 400 ms before the repeats begin, so
    // a short click scrolls a single step.
    NotifyScroll(hwnd, vertical, CodeOf(part), 0);
    SetTimer(hwnd, kRepeatTimer, 400, nullptr);
  }
  InvalidateRect(hwnd, nullptr, TRUE);
  SetCapture(hwnd);
  // During this call ScrollBarProc is entered again for mouse moves, timer ticks and the release,
  // all working on the same ScrollData.
  TrackMouse(hwnd, d.released);
  // A handler in the parent may have destroyed the bar during the loop, in which case no closing
  // message is sent. `keep` holds the window record until Press returns.
  if (!IsWindow(hwnd)) return;
  // Another window may have taken the capture in the meantime, and it must not lose it here.
  if (GetCapture() == hwnd) ReleaseCapture();
  KillTimer(hwnd, kRepeatTimer);
  // Cleared before the parent is told, so that a position it sets in answer to SB_THUMBPOSITION is
  // handled as an ordinary one and the thumb is drawn at `pos` again.
  d.held = Part::None;
  if (part == Part::Thumb) NotifyScroll(hwnd, vertical, SB_THUMBPOSITION, d.track);
  NotifyScroll(hwnd, vertical, SB_ENDSCROLL, 0);
  InvalidateRect(hwnd, nullptr, TRUE);
  (void)keep;
}

void Paint(HWND hwnd, ScrollData& d) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  if (!hdc) return;
  RECT r{};
  GetClientRect(hwnd, &r);
  Geometry g = Measure(hwnd, d);
  // Turns a stretch along the bar into a rectangle over its full thickness, so the drawing below
  // is written once for both directions.
  auto along = [&](int from, int to) {
    return g.vertical ? RECT{r.left, from, r.right, to} : RECT{from, r.top, to, r.bottom};
  };
  RECT track = along(g.arrow, g.length - g.arrow);
  FillRect(hdc, &track, ParentBrush(GetParent(hwnd), hwnd, WM_CTLCOLORSCROLLBAR, hdc, COLOR_SCROLLBAR));
  bool enabled = IsWindowEnabled(hwnd);
  PaintArrowButton(hdc, along(0, g.arrow), g.vertical ? Arrow::Up : Arrow::Left,
                   enabled && !(d.disabledArrows & ESB_DISABLE_LTUP));
  PaintArrowButton(hdc, along(g.length - g.arrow, g.length), g.vertical ? Arrow::Down : Arrow::Right,
                   enabled && !(d.disabledArrows & ESB_DISABLE_RTDN));
  if (g.thumb) {
    RECT thumb = along(g.thumbStart, g.thumbStart + g.thumb);
    FillSysColour(hdc, thumb, COLOR_BTNFACE);
    DrawTwoLineEdge(hdc, thumb, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW);
  }
  EndPaint(hwnd, &ps);
}

// The fields named in the mask are all stored before Clamp runs, so they are judged together:
// going from 0..10 to 0..100 and position 50 in one call keeps the 50.
void SetInfo(ScrollData& d, const SCROLLINFO* si) {
  if (si->fMask & SIF_PAGE) d.page = si->nPage;
  if (si->fMask & SIF_RANGE) d.min = si->nMin, d.max = si->nMax;
  if (si->fMask & SIF_POS) d.pos = si->nPos;
  // Clamp overwrites `track`; putting it back during a drag keeps the thumb under the mouse when
  // the parent sets values from its SB_THUMBTRACK handler.
  int track = d.track;
  Clamp(d);
  if (d.held == Part::Thumb) d.track = track;
}

}  // namespace

LRESULT CALLBACK ScrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto w = PeekWindowRecord(hwnd);
  ScrollData* d = ControlData<ScrollData>(hwnd);
  if (!w || !d) return 0;
  auto redraw = [&](bool yes) {
    if (yes) InvalidateRect(hwnd, nullptr, TRUE);
  };
  switch (msg) {
    case SBM_SETPOS: {
      int old = d->pos;
      d->pos = int(wParam);
      Clamp(*d);
      redraw(lParam != 0);
      return old;
    }
    case SBM_GETPOS: return d->pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      int old = d->pos;
      d->min = int(wParam), d->max = int(lParam);
      Clamp(*d);
      redraw(msg == SBM_SETRANGEREDRAW);
      return old;
    }
    case SBM_GETRANGE:
      if (wParam) *reinterpret_cast<LPINT>(wParam) = d->min;
      if (lParam) *reinterpret_cast<LPINT>(lParam) = d->max;
      return 0;
    case SBM_ENABLE_ARROWS: {
      UINT old = d->disabledArrows;
      d->disabledArrows = UINT(wParam) & ESB_DISABLE_BOTH;
      redraw(true);
      // Tells whether anything changed, so asking for the present state again gives 0.
      return old != d->disabledArrows;
    }
    case SBM_SETSCROLLINFO: {
      auto* si = reinterpret_cast<const SCROLLINFO*>(lParam);
      // A structure of the wrong size changes nothing, and the answer is the current position.
      if (!si || si->cbSize != sizeof(SCROLLINFO)) return d->pos;
      SetInfo(*d, si);
      redraw(wParam != 0);
      return d->pos;
    }
    case SBM_GETSCROLLINFO: {
      auto* si = reinterpret_cast<SCROLLINFO*>(lParam);
      if (!si || si->cbSize != sizeof(SCROLLINFO)) return FALSE;
      if (si->fMask & SIF_RANGE) si->nMin = d->min, si->nMax = d->max;
      if (si->fMask & SIF_PAGE) si->nPage = d->page;
      if (si->fMask & SIF_POS) si->nPos = d->pos;
      if (si->fMask & SIF_TRACKPOS) si->nTrackPos = d->held == Part::Thumb ? d->track : d->pos;
      return TRUE;
    }
    case WM_LBUTTONDOWN:
    // The second press of a quick pair arrives as a double click and has to scroll like the first.
    case WM_LBUTTONDBLCLK:
      Press(hwnd, w, *d, MousePoint(lParam));
      return 0;
    case WM_MOUSEMOVE: {
      if (d->held != Part::Thumb) return 0;
      POINT p = MousePoint(lParam);
      int track = PositionAt(hwnd, *d, (Vertical(hwnd) ? p.y : p.x) - d->grab);
      // The parent hears of a new position, not of each mouse move: on a short range many pixels
      // share one position.
      if (track != d->track) {
        d->track = track;
        InvalidateRect(hwnd, nullptr, TRUE);
        NotifyScroll(hwnd, Vertical(hwnd), SB_THUMBTRACK, track);
      }
      return 0;
    }
    case WM_LBUTTONUP: d->released = true; return 0;
    case WM_TIMER:
      // A held thumb does not repeat, and a tick that arrives after the press has ended finds
      // `held` at None and is dropped.
      if (wParam != kRepeatTimer || d->held == Part::None || d->held == Part::Thumb) return 0;
      // Setting the same timer again replaces its interval, so the first wait of 400 ms is
      // followed by steps every 50 ms.
      SetTimer(hwnd, kRepeatTimer, 50, nullptr);
      NotifyScroll(hwnd, Vertical(hwnd), CodeOf(d->held), 0);
      return 0;
    // Keys only send codes, and the position stays until the parent sets it. Both arrow pairs work
    // whichever way the bar lies.
    case WM_KEYDOWN: {
      static const struct {
        WPARAM key;
        WORD code;
      } keys[] = {{VK_UP, SB_LINEUP}, {VK_LEFT, SB_LINEUP}, {VK_DOWN, SB_LINEDOWN}, {VK_RIGHT, SB_LINEDOWN}, {VK_PRIOR, SB_PAGEUP}, {VK_NEXT, SB_PAGEDOWN}, {VK_HOME, SB_TOP}, {VK_END, SB_BOTTOM}};
      for (auto& k : keys)
        if (k.key == wParam && IsWindowEnabled(hwnd)) NotifyScroll(hwnd, Vertical(hwnd), k.code, 0);
      return 0;
    }
    case WM_KEYUP:
      // The key codes from VK_PRIOR to VK_DOWN are contiguous and are exactly the eight keys of
      // the table above.
      if (wParam >= VK_PRIOR && wParam <= VK_DOWN) NotifyScroll(hwnd, Vertical(hwnd), SB_ENDSCROLL, 0);
      return 0;
    case WM_PAINT: Paint(hwnd, *d); return 0;
    default: {
      LRESULT result = 0;
      return BarMessage(hwnd, msg, d->released, result) ? result : DefWindowProcW(hwnd, msg, wParam, lParam);
    }
  }
}

}  // namespace zolp

using namespace zolp;

extern "C" {

// Only scroll-bar controls (SB_CTL) keep scroll values here; the standard
// bars of a window are refused.
WINBASEAPI int WINAPI SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw) {
  if (bar != SB_CTL || !FindWindowRecord(hwnd)) return 0;
  return int(SendMessageW(hwnd, SBM_SETSCROLLINFO, WPARAM(redraw), LPARAM(info)));
}

WINBASEAPI BOOL WINAPI GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
  if (bar != SB_CTL || !FindWindowRecord(hwnd)) return FALSE;
  return SendMessageW(hwnd, SBM_GETSCROLLINFO, 0, LPARAM(info)) ? TRUE : FALSE;
}

WINBASEAPI int WINAPI SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  if (bar != SB_CTL || !FindWindowRecord(hwnd)) return 0;
  return int(SendMessageW(hwnd, SBM_SETPOS, WPARAM(pos), redraw));
}

WINBASEAPI int WINAPI GetScrollPos(HWND hwnd, int bar) {
  if (bar != SB_CTL || !FindWindowRecord(hwnd)) return 0;
  return int(SendMessageW(hwnd, SBM_GETPOS, 0, 0));
}

WINBASEAPI BOOL WINAPI SetScrollRange(HWND hwnd, int bar, int minimum, int maximum, BOOL redraw) {
  if (bar != SB_CTL || !FindWindowRecord(hwnd)) return FALSE;
  // The difference is taken in 64 bits because it may not fit an int: -2000000000 to 2000000000
  // spans 4000000000 and is refused.
  if (int64_t(maximum) - minimum > 0x7FFFFFFF) return Fail(ERROR_INVALID_PARAMETER);
  SendMessageW(hwnd, redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, WPARAM(minimum), LPARAM(maximum));
  return TRUE;
}

WINBASEAPI BOOL WINAPI GetScrollRange(HWND hwnd, int bar, LPINT minimum, LPINT maximum) {
  if (bar != SB_CTL || !FindWindowRecord(hwnd) || !minimum || !maximum) return FALSE;
  SendMessageW(hwnd, SBM_GETRANGE, WPARAM(minimum), LPARAM(maximum));
  return TRUE;
}

// Nonzero when the arrows changed to the state asked for.
WINBASEAPI BOOL WINAPI EnableScrollBar(HWND hwnd, UINT bar, UINT arrows) {
  if (bar != SB_CTL || !FindWindowRecord(hwnd)) return FALSE;
  return SendMessageW(hwnd, SBM_ENABLE_ARROWS, WPARAM(arrows), 0) ? TRUE : FALSE;
}

}  // extern "C"

namespace zolp {

// Works out where a mouse has to press and let go to carry out the action on the bar as it stands
// now. It gives false, with the points unset, when the window is not a scroll bar or the part
// cannot be hit.
bool ScrollBarPoints(HWND bar, ScrollAction action, int thumbPosition, POINT* press, POINT* release) {
  auto w = PeekWindowRecord(bar);
  if (!w || FoldClassName(w->className) != u"scrollbar") return false;
  ScrollData* d = ControlData<ScrollData>(bar);
  Geometry g = Measure(bar, *d);
  RECT r{};
  GetClientRect(bar, &r);
  int across = (g.vertical ? r.right : r.bottom) / 2, along = 0;
  switch (action) {
    case ScrollAction::LineUp: along = g.arrow / 2; break;
    // The last pixel is length - 1: with length 200 and arrows of 16 this gives 191, inside the
    // arrow's 184..199.
    case ScrollAction::LineDown: along = g.length - g.arrow / 2 - 1; break;
    case ScrollAction::PageUp:
      // A thumb at the start leaves no track before it to click on; the page-down case tests the
      // other end in the same way.
      if (!g.thumb || g.thumbStart <= g.arrow) return false;
      along = (g.arrow + g.thumbStart) / 2;
      break;
    case ScrollAction::PageDown:
      if (!g.thumb || g.thumbStart + g.thumb >= g.length - g.arrow) return false;
      along = (g.thumbStart + g.thumb + g.length - g.arrow) / 2;
      break;
    case ScrollAction::Thumb: {
      if (!g.thumb) return false;
      along = g.thumbStart + g.thumb / 2;
      // The target is tried on a copy, so the bar itself does not move. Press and release both lie
      // half a thumb past the thumb's start, so the grab offset cancels out: in the example at
      // Measure, position 30 means letting go at 66 + 21 = 87.
      ScrollData target = *d;
      target.pos = thumbPosition;
      Clamp(target);
      int to = Measure(bar, target).thumbStart + g.thumb / 2;
      *release = g.vertical ? POINT{across, to} : POINT{to, across};
      break;
    }
  }
  *press = g.vertical ? POINT{across, along} : POINT{along, across};
  if (action != ScrollAction::Thumb) *release = *press;
  return true;
}

}  // namespace zolp
