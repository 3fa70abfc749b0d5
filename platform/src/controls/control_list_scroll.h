// The scroll bar a list box or a list view draws along its own edge
// (internal). The stand-in gives windows no non-client area, so the bar
// of WS_VSCROLL / WS_HSCROLL takes a strip of the client area inside the
// border, and the list lays its items out in the rest. The list keeps its
// first shown unit (an item, a row or a column); the bar only measures,
// paints and hit-tests, and turns a press into the scroll code the list
// then sends itself as WM_VSCROLL or WM_HSCROLL, as the system's bars do.
#pragma once
#include "control_common.h"

namespace zolp {

// What the bar shows: units `first` to `first + shown - 1` of `count`.
struct ListScroll {
  bool vertical = true;
  RECT bar{};  // empty when the list has no bar now
  int first = 0, shown = 1, count = 0;
};

// The strip a bar takes from `area` (the client area inside the border):
// the right edge for a vertical bar, the bottom edge for a horizontal one.
RECT ListBarStrip(RECT area, bool vertical);
// The last first unit: the one that shows the last unit at the end.
int LastFirst(const ListScroll& s);
// Where the first unit goes for a scroll code (SB_LINEUP ... SB_BOTTOM,
// SB_THUMBPOSITION and SB_THUMBTRACK with `thumb`), within 0 to LastFirst.
int ScrollTarget(const ListScroll& s, WORD code, int thumb);
// Lines a notch of the mouse wheel scrolls, and the first unit after
// `delta` (WHEEL_DELTA a notch, positive away from the user).
int WheelTarget(const ListScroll& s, int delta);

void PaintListBar(HDC hdc, const ListScroll& s, bool enabled);
// What the bar of a list box, a list view or a multi-line edit stands for
// now; false for a window of another class.
bool ListBoxScroll(HWND list, ListScroll* out);
bool ListViewScroll(HWND list, ListScroll* out);
bool EditScroll(HWND edit, ListScroll* out);

// The mouse on a list's bar. A press on an arrow or the track sends the
// list its scroll code and SB_ENDSCROLL; a press on the thumb holds the
// mouse (the driver's tracking loop) while moves drag it (SB_THUMBTRACK),
// and its release ends with SB_THUMBPOSITION and SB_ENDSCROLL. False when
// the point is not on the bar. The list passes on WM_MOUSEMOVE and
// WM_LBUTTONUP while `held`.
struct ListBarMouse {
  bool held = false;
  bool released = true;
  int grab = 0;  // where in the thumb the mouse took it
  int track = 0;
};
bool PressListBar(HWND list, const ListScroll& s, POINT p, ListBarMouse& mouse);
void MoveListThumb(HWND list, const ListScroll& s, POINT p, ListBarMouse& mouse);

}  // namespace zolp
