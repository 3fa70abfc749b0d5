// The modeless window shown while the library waits for the printer.
#pragma once
#include <windows.h>

struct SettingsContext;

// Template of the wait window and its text control.
inline constexpr UINT kWaitWindowTemplate = 4006;
inline constexpr int kWaitWindowTextControl = 5005;

// Opens the wait window owned by the active window (the parent argument is
// not used), titled with the printer's name, showing string `stringId` (kept
// in the work area's text buffer while it is open). Null when the dialog
// cannot be made.
HWND OpenWaitWindow(SettingsContext* ctx, HWND parent, UINT stringId);
// Destroys the window; the DestroyWindow result. The owner is not used.
BOOL CloseWaitWindow(HWND owner, HWND window);
