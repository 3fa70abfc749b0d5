// Wait window.
#include "ui64/wait_window.h"

// The dialog is not created yet: no window, so callers go on without one.
HWND OpenWaitWindow(SettingsContext*, HWND, UINT) { return nullptr; }

BOOL CloseWaitWindow(HWND, HWND window) { return window ? DestroyWindow(window) : FALSE; }
