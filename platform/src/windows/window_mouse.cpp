// The mouse: hit tests through WM_NCHITTEST, capture, WM_SETCURSOR before
// each mouse message, double clicks of classes with CS_DBLCLKS, and window
// coordinates.
#include <algorithm>
#include <set>
#include <vector>
#include "process/last_error.h"
#include "window_input.h"
#include "window_table.h"

namespace zolp {

namespace {

struct MouseState {
  HWND capture = nullptr;
  POINT position{};
  HWND lastPress = nullptr;  // the window of the last press, for double clicks
};

MouseState& Mouse() {
  static MouseState state;
  return state;
}

bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

bool HasStyle(HWND hwnd, DWORD style) {
  auto w = PeekWindowRecord(hwnd);
  return w && (w->style & style) == style;
}

// The deepest visible, enabled window under the point below `hwnd` (which
// contains it), leaving out the windows in `skipped`.
HWND DeepestAt(HWND hwnd, POINT p, const std::set<HWND>& skipped) {
  auto w = PeekWindowRecord(hwnd);
  if (!w) return nullptr;
  for (HWND c : std::vector<HWND>(w->children)) {
    if (skipped.count(c) || !HasStyle(c, WS_VISIBLE) || HasStyle(c, WS_DISABLED)) continue;
    if (Contains(ScreenRect(c), p)) return DeepestAt(c, p, skipped);
  }
  return hwnd;
}

// The visible top-level windows under the point, the newest first.
std::vector<HWND> TopLevelsAt(POINT p) {
  auto& t = WindowTable::Get();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  std::vector<HWND> under;
  for (auto it = t.topLevel.rbegin(); it != t.topLevel.rend(); ++it)
    if (HasStyle(*it, WS_VISIBLE) && Contains(ScreenRect(*it), p)) under.push_back(*it);
  return under;
}

// The window a mouse message at the point goes to, with its hit-test code:
// a window answering HTTRANSPARENT passes the point to what lies below it,
// a top-level one (a popup label such as a tooltip) to the top-level window
// below it.
HWND HitTest(POINT p, int& hit) {
  hit = HTNOWHERE;
  HWND passed = nullptr;
  for (HWND top : TopLevelsAt(p)) {
    if (HasStyle(top, WS_DISABLED)) {
      hit = HTERROR;
      return top;
    }
    std::set<HWND> skipped;
    for (size_t guard = 0; guard < 4096; ++guard) {
      HWND w = DeepestAt(top, p, skipped);
      if (!w) return nullptr;
      hit = int(SendMessageW(w, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)));
      if (hit != HTTRANSPARENT) return w;
      if (w == top) break;
      skipped.insert(w);
    }
    if (!passed) passed = top;
  }
  // Nothing below takes the point: the first window keeps it, transparent.
  if (passed) hit = HTTRANSPARENT;
  return passed;
}

UINT ClassStyle(HWND hwnd) {
  auto w = PeekWindowRecord(hwnd);
  if (!w) return 0;
  auto& t = WindowTable::Get();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  auto it = t.classes.find(FoldClassName(w->className));
  return it == t.classes.end() ? 0 : it->second.style;
}

bool IsPress(UINT msg) { return msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN; }

}  // namespace

bool RouteMouseInput(const MSG& raw, MSG& routed) {
  MouseState& m = Mouse();
  m.position = raw.pt;
  UINT message = raw.message;
  if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP) SetKeyDown(VK_LBUTTON, message == WM_LBUTTONDOWN);
  if (message == WM_RBUTTONDOWN || message == WM_RBUTTONUP) SetKeyDown(VK_RBUTTON, message == WM_RBUTTONDOWN);
  HWND target = nullptr;
  if (m.capture && IsWindow(m.capture)) {
    target = m.capture;
  } else {
    m.capture = nullptr;
    int hit = HTNOWHERE;
    target = HitTest(raw.pt, hit);
    if (!target) return false;
    SendMessageW(target, WM_SETCURSOR, WPARAM(target), MAKELPARAM(WORD(SHORT(hit)), message));
    // The stand-in has no non-client messages: only client hits go on.
    if (hit != HTCLIENT || !IsWindow(target)) return false;
  }
  if (IsPress(message)) {
    bool twice = IsSecondClick(raw) && m.lastPress == target && (ClassStyle(target) & CS_DBLCLKS);
    if (twice) message = message == WM_LBUTTONDOWN ? WM_LBUTTONDBLCLK : WM_RBUTTONDBLCLK;
    m.lastPress = twice ? nullptr : target;
  }
  WPARAM keys = 0;
  if (GetKeyState(VK_LBUTTON) & 0x8000) keys |= MK_LBUTTON;
  if (GetKeyState(VK_RBUTTON) & 0x8000) keys |= MK_RBUTTON;
  if (GetKeyState(VK_SHIFT) & 0x8000) keys |= MK_SHIFT;
  if (GetKeyState(VK_CONTROL) & 0x8000) keys |= MK_CONTROL;
  if (message == WM_MOUSEWHEEL) {
    // The wheel's distance rides in the raw input's wParam; its point stays
    // on the screen.
    routed = MSG{target, message, MAKEWPARAM(WORD(keys), WORD(raw.wParam)), MAKELPARAM(WORD(SHORT(raw.pt.x)), WORD(SHORT(raw.pt.y))), 0, {}, 0};
    return true;
  }
  RECT r = ScreenRect(target);
  routed = MSG{target, message, keys, MAKELPARAM(WORD(SHORT(raw.pt.x - r.left)), WORD(SHORT(raw.pt.y - r.top))), 0, {}, 0};
  return true;
}

void ResetInputState() {
  Mouse() = MouseState{};
  ResetKeyboard();
}

bool DefaultInputMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  auto w = PeekWindowRecord(hwnd);
  if (!w) return false;
  switch (msg) {
    case WM_NCHITTEST: {
      POINT p{SHORT(LOWORD(lParam)), SHORT(HIWORD(lParam))};
      result = Contains(ScreenRect(hwnd), p) ? HTCLIENT : HTNOWHERE;
      return true;
    }
    case WM_SETCURSOR: {
      // The parent decides first; then the window under the pointer shows
      // its class's cursor. A press on an error spot beeps.
      result = TRUE;
      if (w->parent && SendMessageW(w->parent, WM_SETCURSOR, wParam, lParam)) return true;
      result = FALSE;
      if (HWND(wParam) != hwnd) return true;
      SHORT hit = SHORT(LOWORD(lParam));
      if (hit == HTERROR && IsPress(HIWORD(lParam))) MessageBeep(0);
      if (hit != HTCLIENT) return true;
      result = TRUE;
      auto& t = WindowTable::Get();
      HCURSOR cursor = nullptr;
      {
        std::lock_guard<std::recursive_mutex> g(t.lock);
        auto it = t.classes.find(FoldClassName(w->className));
        if (it != t.classes.end()) cursor = it->second.cursor;
      }
      if (cursor) SetCursor(cursor);
      return true;
    }
    case WM_RBUTTONUP: {
      POINT p{SHORT(LOWORD(lParam)), SHORT(HIWORD(lParam))};
      ClientToScreen(hwnd, &p);
      SendMessageW(hwnd, WM_CONTEXTMENU, WPARAM(hwnd), MAKELPARAM(WORD(SHORT(p.x)), WORD(SHORT(p.y))));
      result = 0;
      return true;
    }
    case WM_CONTEXTMENU:
      result = w->parent ? SendMessageW(w->parent, WM_CONTEXTMENU, wParam, lParam) : 0;
      return true;
    case WM_SYSKEYDOWN:
      // Alt+F4 asks the top-level window to close, wherever the focus is.
      if (wParam == VK_F4 && (HIWORD(lParam) & KF_ALTDOWN)) PostMessageW(TopLevelOf(hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
      result = 0;
      return true;
    case WM_MOUSEWHEEL:
      // A window that does not scroll by the wheel hands it to its parent.
      result = w->parent && (w->style & WS_CHILD) ? SendMessageW(w->parent, WM_MOUSEWHEEL, wParam, lParam) : 0;
      return true;
    case WM_GETDLGCODE: result = 0; return true;
    default: return false;
  }
}

}  // namespace zolp

using namespace zolp;

extern "C" {

WINBASEAPI HWND WINAPI SetCapture(HWND hwnd) {
  MouseState& m = Mouse();
  HWND old = m.capture;
  if (hwnd && !FindWindowRecord(hwnd)) return nullptr;
  m.capture = hwnd;
  if (old && old != hwnd && IsWindow(old)) SendMessageW(old, WM_CAPTURECHANGED, 0, LPARAM(hwnd));
  return old;
}

WINBASEAPI BOOL WINAPI ReleaseCapture(void) {
  MouseState& m = Mouse();
  HWND old = m.capture;
  m.capture = nullptr;
  if (old && IsWindow(old)) SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

WINBASEAPI HWND WINAPI GetCapture(void) {
  HWND c = Mouse().capture;
  return c && IsWindow(c) ? c : nullptr;
}

WINBASEAPI BOOL WINAPI GetCursorPos(LPPOINT point) {
  if (!point) return Fail(ERROR_INVALID_PARAMETER);
  *point = Mouse().position;
  return TRUE;
}

WINBASEAPI BOOL WINAPI SetCursorPos(int x, int y) {
  Mouse().position = {x, y};
  return TRUE;
}

WINBASEAPI DWORD WINAPI GetMessagePos(void) {
  POINT p = Mouse().position;
  return DWORD(MAKELONG(WORD(SHORT(p.x)), WORD(SHORT(p.y))));
}

WINBASEAPI UINT WINAPI GetDoubleClickTime(void) { return 500; }

WINBASEAPI HWND WINAPI WindowFromPoint(POINT point) {
  int hit = HTNOWHERE;
  HWND w = HitTest(point, hit);
  return hit == HTERROR ? nullptr : w;
}

WINBASEAPI HWND WINAPI ChildWindowFromPointEx(HWND parent, POINT point, UINT flags) {
  auto w = FindWindowRecord(parent);
  if (!w) return nullptr;
  RECT client{};
  GetClientRect(parent, &client);
  if (!Contains(client, point)) return nullptr;
  ClientToScreen(parent, &point);
  for (HWND c : std::vector<HWND>(w->children)) {
    if ((flags & CWP_SKIPINVISIBLE) && !HasStyle(c, WS_VISIBLE)) continue;
    if ((flags & CWP_SKIPDISABLED) && HasStyle(c, WS_DISABLED)) continue;
    if (!Contains(ScreenRect(c), point)) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && SendMessageW(c, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y)) == HTTRANSPARENT)
      continue;
    return c;
  }
  return parent;
}

WINBASEAPI HWND WINAPI ChildWindowFromPoint(HWND parent, POINT point) {
  return ChildWindowFromPointEx(parent, point, CWP_ALL);
}

WINBASEAPI BOOL WINAPI ClientToScreen(HWND hwnd, LPPOINT point) {
  if (!point || !FindWindowRecord(hwnd)) return FALSE;
  RECT r = ScreenRect(hwnd);
  point->x += r.left, point->y += r.top;
  return TRUE;
}

WINBASEAPI BOOL WINAPI ScreenToClient(HWND hwnd, LPPOINT point) {
  if (!point || !FindWindowRecord(hwnd)) return FALSE;
  RECT r = ScreenRect(hwnd);
  point->x -= r.left, point->y -= r.top;
  return TRUE;
}

WINBASEAPI BOOL WINAPI PtInRect(const RECT* rect, POINT point) { return rect && Contains(*rect, point) ? TRUE : FALSE; }

}  // extern "C"
