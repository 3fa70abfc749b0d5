// The scroll bar a list draws along its edge: its measures, its picture,
// and the mouse on it.
#include "control_list_scroll.h"
#include <algorithm>
#include "windows/window_paint.h"

namespace zolp {

namespace {

// Lines a notch of the wheel scrolls (the system's default setting).
constexpr int kWheelLines = 3;

struct Measures {
  int start;                             // the bar's first pixel along it
  int length, arrow, thumb, thumbStart;  // along the bar, from `start`; thumb 0: none
};

// Works out the bar in pixels, leaving `thumb` 0 when all lines fit or the track is too short for
// one. For length 100, thickness 16, 40 lines, 10 shown and `first` 15: arrows 16, track 68, thumb
// 17, room 51, `thumbStart` 16 + 26 = 42.
Measures Measure(const ListScroll& s) {
  Measures m{};
  const RECT& b = s.bar;
  m.start = s.vertical ? b.top : b.left;
  m.length = s.vertical ? b.bottom - b.top : b.right - b.left;
  int thickness = s.vertical ? b.right - b.left : b.bottom - b.top;
  // On a bar shorter than two full arrows each gets half, so they never overlap.
  m.arrow = std::min(thickness, m.length / 2);
  int track = m.length - 2 * m.arrow, span = LastFirst(s);
  if (span <= 0 || s.count <= 0) return m;
  m.thumb = std::max(int(int64_t(track) * s.shown / s.count), 8);
  if (m.thumb >= track) {
    m.thumb = 0;
    return m;
  }
  // `first` can lie past the end after the content shrank; clamping keeps the thumb inside the
  // track.
  int room = track - m.thumb, at = std::clamp(s.first, 0, span);
  m.thumbStart = m.arrow + int((int64_t(at) * room + span / 2) / span);
  return m;
}

// Negative, or beyond the length, when a drag leaves the bar.
int Along(const ListScroll& s, POINT p) { return (s.vertical ? p.y : p.x) - Measure(s).start; }

RECT Piece(const ListScroll& s, int from, int to) {
  const RECT& b = s.bar;
  int start = Measure(s).start;
  return s.vertical ? RECT{b.left, start + from, b.right, start + to} : RECT{start + from, b.top, start + to, b.bottom};
}

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Goes to the list itself, whose own scroll handler moves the view.
void Send(HWND list, const ListScroll& s, WORD code, int position) {
  SendMessageW(list, s.vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, WORD(position)), 0);
}

}  // namespace

RECT ListBarStrip(RECT area, bool vertical) {
  if (vertical) return {std::max(area.left, area.right - GetSystemMetrics(SM_CXVSCROLL)), area.top, area.right, area.bottom};
  return {area.left, std::max(area.top, area.bottom - GetSystemMetrics(SM_CYHSCROLL)), area.right, area.bottom};
}

// 40 lines with 10 shown give 30; 0 means everything fits.
int LastFirst(const ListScroll& s) { return std::max(s.count - std::max(s.shown, 1), 0); }

// Other codes, such as SB_ENDSCROLL, keep `first`, though still clamped to the present range.
int ScrollTarget(const ListScroll& s, WORD code, int thumb) {
  int page = std::max(s.shown, 1), to = s.first;
  switch (code) {
    case SB_LINEUP: to -= 1; break;
    case SB_LINEDOWN: to += 1; break;
    case SB_PAGEUP: to -= page; break;
    case SB_PAGEDOWN: to += page; break;
    case SB_TOP: to = 0; break;
    case SB_BOTTOM: to = LastFirst(s); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: to = thumb; break;
    default: break;
  }
  return std::clamp(to, 0, LastFirst(s));
}

int WheelTarget(const ListScroll& s, int delta) {
  // A page smaller than the wheel's lines scrolls a page less one.
  int lines = std::min(kWheelLines, std::max(s.shown - 1, 1));
  // A positive delta scrolls up: with 10 lines shown, 120 takes `first` from 15 to 12.
  return std::clamp(s.first - delta * lines / WHEEL_DELTA, 0, LastFirst(s));
}

void PaintListBar(HDC hdc, const ListScroll& s, bool enabled) {
  if (Empty(s.bar)) return;
  Measures m = Measure(s);
  // Without a thumb there is nowhere to scroll, so both arrows are drawn disabled too.
  bool usable = enabled && m.thumb > 0;
  RECT track = Piece(s, m.arrow, m.length - m.arrow);
  FillSysColour(hdc, track, COLOR_SCROLLBAR);
  PaintArrowButton(hdc, Piece(s, 0, m.arrow), s.vertical ? Arrow::Up : Arrow::Left, usable && s.first > 0);
  PaintArrowButton(hdc, Piece(s, m.length - m.arrow, m.length), s.vertical ? Arrow::Down : Arrow::Right,
                   usable && s.first < LastFirst(s));
  if (usable) {
    RECT thumb = Piece(s, m.thumbStart, m.thumbStart + m.thumb);
    FillSysColour(hdc, thumb, COLOR_BTNFACE);
    DrawTwoLineEdge(hdc, thumb, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW);
  }
}

bool ListBarPoints(HWND list, ScrollAction action, int thumbPosition, POINT* press, POINT* release) {
  ListScroll s;
  if (!ListBoxScroll(list, &s) && !ListViewScroll(list, &s) && !EditScroll(list, &s)) return false;
  if (Empty(s.bar)) return false;
  Measures m = Measure(s);
  auto at = [&](int along) {
    const RECT& b = s.bar;
    return s.vertical ? POINT{(b.left + b.right) / 2, m.start + along} : POINT{m.start + along, (b.top + b.bottom) / 2};
  };
  switch (action) {
    case ScrollAction::LineUp: *press = at(m.arrow / 2); break;
    case ScrollAction::LineDown: *press = at(m.length - m.arrow / 2 - 1); break;
    case ScrollAction::PageUp:
      // No track is left above the thumb when it touches the arrow.
      if (!m.thumb || m.thumbStart <= m.arrow) return false;
      *press = at((m.arrow + m.thumbStart) / 2);
      break;
    case ScrollAction::PageDown:
      if (!m.thumb || m.thumbStart + m.thumb >= m.length - m.arrow) return false;
      *press = at((m.thumbStart + m.thumb + m.length - m.arrow) / 2);
      break;
    case ScrollAction::Thumb: {
      if (!m.thumb) return false;
      *press = at(m.thumbStart + m.thumb / 2);
      // Measuring a copy at the wanted position shows where the thumb would stand. Press and
      // release both use the thumb's middle, so the grab offset cancels out in `MoveListThumb`.
      ListScroll target = s;
      target.first = std::clamp(thumbPosition, 0, LastFirst(s));
      *release = at(Measure(target).thumbStart + m.thumb / 2);
      return true;
    }
  }
  *release = *press;
  return true;
}

// True means the bar took the press, even if nothing scrolls, and the caller must not treat it as
// a click on its content. A press on the thumb returns only when the drag is over.
bool PressListBar(HWND list, const ListScroll& s, POINT p, ListBarMouse& mouse) {
  if (Empty(s.bar) || !Inside(s.bar, p)) return false;
  Measures m = Measure(s);
  if (!IsWindowEnabled(list) || !m.thumb || mouse.held) return true;
  int at = Along(s, p);
  if (at < m.arrow || at >= m.length - m.arrow || at < m.thumbStart || at >= m.thumbStart + m.thumb) {
    WORD code = at < m.arrow ? SB_LINEUP : at >= m.length - m.arrow ? SB_LINEDOWN
                                       : at < m.thumbStart          ? SB_PAGEUP
                                                                    : SB_PAGEDOWN;
    Send(list, s, code, 0);
    Send(list, s, SB_ENDSCROLL, 0);
    return true;
  }
  // The thumb: held until the button comes up.
  auto keep = PeekWindowRecord(list);
  // All four are set before tracking starts: `MoveListThumb` ignores moves unless `held`, and a
  // stale `released` would end the drag at once. `track` starts at `first`, so a release without a
  // move keeps the position.
  mouse.held = true;
  mouse.released = false;
  mouse.grab = at - m.thumbStart;
  mouse.track = s.first;
  SetCapture(list);
  TrackMouse(list, mouse.released);
  // The list may be destroyed during the drag; nothing may be sent to it then.
  if (!IsWindow(list)) return true;
  // Another window may have taken the capture meanwhile and must keep it.
  if (GetCapture() == list) ReleaseCapture();
  mouse.held = false;
  Send(list, s, SB_THUMBPOSITION, mouse.track);
  Send(list, s, SB_ENDSCROLL, 0);
  (void)keep;
  return true;
}

// The reverse of the thumb placement in `Measure`. With the numbers there and a grab of 5, a
// pointer at 55 gives offset 34 and line (34 * 30 + 25) / 51 = 20.
void MoveListThumb(HWND list, const ListScroll& s, POINT p, ListBarMouse& mouse) {
  if (!mouse.held) return;
  Measures m = Measure(s);
  int track = int(m.length) - 2 * m.arrow, room = track - m.thumb, span = LastFirst(s);
  if (room <= 0 || span <= 0) return;
  int offset = std::clamp(Along(s, p) - mouse.grab - m.arrow, 0, room);
  int unit = int((int64_t(offset) * span + room / 2) / room);
  // Small moves within one line's share of the track send nothing.
  if (unit == mouse.track) return;
  mouse.track = unit;
  Send(list, s, SB_THUMBTRACK, unit);
}

}  // namespace zolp
