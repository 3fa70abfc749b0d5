// Input the test driver gives as a user (internal). It waits in the thread's
// queue as raw input and is routed when it reaches the front of the queue,
// as the system routes hardware input when a message is taken: mouse input
// to the captured window or the window under the point (WM_NCHITTEST, then
// WM_SETCURSOR), keys to the focus. The keyboard state (GetKeyState) becomes
// the one the input carries at that moment.
#pragma once
#include <vector>
#include "winuser.h"

namespace zolp {

// Modifier keys held with an input (the MK_ values of mouse messages).
constexpr unsigned kHeldShift = MK_SHIFT;
constexpr unsigned kHeldControl = MK_CONTROL;
// Alt has no MK_ value: a bit of its own, never passed on in a mouse message.
constexpr unsigned kHeldAlt = 0x1000;

// Queues a mouse message (WM_MOUSEMOVE, WM_LBUTTONDOWN, ...) at a screen
// point; `secondClick` marks the press that completes a double click.
void QueueMouseInput(UINT message, POINT screen, unsigned held, bool secondClick);
// Queues a turn of the mouse wheel by `delta` (WHEEL_DELTA a notch,
// positive away from the user) with the pointer at a screen point.
void QueueWheelInput(POINT screen, int delta, unsigned held);
// Queues WM_KEYDOWN, WM_KEYUP (a virtual key) or WM_CHAR (a character) for
// the focus, or for `fallback` when the focus is not in fallback's top-level
// window.
void QueueKeyInput(HWND fallback, UINT message, WPARAM key, unsigned held);
// Routes the raw input at the front of the calling thread's queue; the queue
// then starts with a routed message or holds no raw input in front.
void RouteQueuedInput();
// Mouse and keyboard state back to nothing held, no capture (between tests).
void ResetInputState();

// Routing helpers shared by the mouse and keyboard files.
void SetHeldModifiers(unsigned held);
void SetKeyDown(int virtualKey, bool down);
void ResetKeyboard();
bool IsSecondClick(const MSG& raw);
bool RouteMouseInput(const MSG& raw, MSG& routed);
bool RouteKeyInput(const MSG& raw, MSG& routed);

// DefWindowProcW's handling of input messages (WM_NCHITTEST, WM_SETCURSOR,
// WM_RBUTTONUP, WM_CONTEXTMENU, WM_GETDLGCODE); false for other messages.
bool DefaultInputMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

// The members of a control's WS_GROUP group among its siblings, in z-order:
// from the nearest WS_GROUP member at or before it to the one before the
// next WS_GROUP.
std::vector<HWND> GroupOf(HWND control);
// Whether `hwnd` is `ancestor` or lies below it.
bool IsWithin(HWND hwnd, HWND ancestor);
// A window's rectangle on the screen (its client area is the whole window).
RECT ScreenRect(HWND hwnd);

}  // namespace zolp
