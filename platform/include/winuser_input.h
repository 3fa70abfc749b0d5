// The window manager's input: focus and the dialog keys, the keyboard state,
// the mouse (hit tests, capture, cursors) and window coordinates. The
// stand-in's input comes from the test driver acting as a user; it reaches
// the windows through the message queue as the system's own input would.
#pragma once
#include "winuser.h"

// Message parameters of two 16-bit halves.
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))

// Messages.
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_NCHITTEST 0x0084
#define WM_GETDLGCODE 0x0087
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MOUSEWHEEL 0x020A
#define WM_CAPTURECHANGED 0x0215
#define WM_MOUSEFIRST WM_MOUSEMOVE
#define WM_MOUSELAST WM_MOUSEWHEEL
#define WM_KEYFIRST WM_KEYDOWN
#define WM_KEYLAST 0x0109

// Results of WM_NCHITTEST.
#define HTERROR (-2)
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2

// The high word of a key message's lParam: Alt was down (WM_SYSKEYDOWN).
#define KF_ALTDOWN 0x2000

// Keys and buttons held, in the wParam of mouse messages.
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

// The wheel: a notch of WM_MOUSEWHEEL, whose wParam holds the keys held in
// its low word and the signed distance (positive away from the user) in
// its high word; lParam is the pointer on the screen.
#define WHEEL_DELTA 120
#define GET_WHEEL_DELTA_WPARAM(w) ((short)HIWORD(w))
#define GET_KEYSTATE_WPARAM(w) (LOWORD(w))

// Virtual keys (letters and digits are their upper-case characters).
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_APPS 0x5D
#define VK_F1 0x70

// WM_GETDLGCODE: what a control takes of the keys a dialog uses.
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

// Class styles.
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008

// ChildWindowFromPointEx.
#define CWP_ALL 0x0000
#define CWP_SKIPINVISIBLE 0x0001
#define CWP_SKIPDISABLED 0x0002
#define CWP_SKIPTRANSPARENT 0x0004

// System cursors of LoadCursorW with a null instance.
#define IDC_ARROW MAKEINTRESOURCEW(32512)
#define IDC_IBEAM MAKEINTRESOURCEW(32513)
#define IDC_WAIT MAKEINTRESOURCEW(32514)
#define IDC_CROSS MAKEINTRESOURCEW(32515)
#define IDC_UPARROW MAKEINTRESOURCEW(32516)
#define IDC_SIZENWSE MAKEINTRESOURCEW(32642)
#define IDC_SIZENESW MAKEINTRESOURCEW(32643)
#define IDC_SIZEWE MAKEINTRESOURCEW(32644)
#define IDC_SIZENS MAKEINTRESOURCEW(32645)
#define IDC_SIZEALL MAKEINTRESOURCEW(32646)
#define IDC_NO MAKEINTRESOURCEW(32648)
#define IDC_HAND MAKEINTRESOURCEW(32649)
#define IDC_APPSTARTING MAKEINTRESOURCEW(32650)
#define IDC_HELP MAKEINTRESOURCEW(32651)

// Resource types of cursors.
#define RT_CURSOR MAKEINTRESOURCEW(1)
#define RT_GROUP_CURSOR MAKEINTRESOURCEW(12)

#ifdef __cplusplus
extern "C" {
#endif

// Focus. SetFocus sends WM_KILLFOCUS to the window losing it and
// WM_SETFOCUS to the one taking it, and returns the window that had it.
// (SetFocus and GetFocus are declared in winuser.h.)

// The controls a dialog's Tab, Shift+Tab and arrow keys move between:
// WS_TABSTOP controls in z-order (children with WS_EX_CONTROLPARENT are
// entered), and the members of the control's WS_GROUP group. Hidden and
// disabled controls are skipped; both wrap around.
WINBASEAPI HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
WINBASEAPI HWND WINAPI GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

// The keyboard as of the message being handled: bit 0x8000 while down, bit
// 1 toggled by each press. GetAsyncKeyState gives the same state.
WINBASEAPI SHORT WINAPI GetKeyState(int virtualKey);
WINBASEAPI SHORT WINAPI GetAsyncKeyState(int virtualKey);

// The mouse. A click goes to the window under the point whose WM_NCHITTEST
// does not answer HTTRANSPARENT (the window below or the parent is asked
// next); HTERROR drops it with a beep. The captured window takes every
// mouse message. Cursors and the pointer position are bookkeeping only.
WINBASEAPI HWND WINAPI SetCapture(HWND hwnd);
WINBASEAPI BOOL WINAPI ReleaseCapture(void);
WINBASEAPI HWND WINAPI GetCapture(void);
WINBASEAPI HCURSOR WINAPI LoadCursorW(HINSTANCE instance, LPCWSTR name);
WINBASEAPI BOOL WINAPI DestroyCursor(HCURSOR cursor);
WINBASEAPI HCURSOR WINAPI SetCursor(HCURSOR cursor);
WINBASEAPI HCURSOR WINAPI GetCursor(void);
WINBASEAPI BOOL WINAPI GetCursorPos(LPPOINT point);
WINBASEAPI BOOL WINAPI SetCursorPos(int x, int y);
WINBASEAPI DWORD WINAPI GetMessagePos(void);
WINBASEAPI UINT WINAPI GetDoubleClickTime(void);
WINBASEAPI HWND WINAPI WindowFromPoint(POINT point);
WINBASEAPI HWND WINAPI ChildWindowFromPoint(HWND parent, POINT point);
WINBASEAPI HWND WINAPI ChildWindowFromPointEx(HWND parent, POINT point, UINT flags);
WINBASEAPI BOOL WINAPI ClientToScreen(HWND hwnd, LPPOINT point);
WINBASEAPI BOOL WINAPI ScreenToClient(HWND hwnd, LPPOINT point);
WINBASEAPI BOOL WINAPI PtInRect(const RECT* rect, POINT point);

#ifdef __cplusplus
}
#endif
