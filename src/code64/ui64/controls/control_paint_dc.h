// The device context the illustration is painted into: the shared target
// while the illustration is painted into a given device context, else the
// control window's own.
#pragma once
#include <windows.h>

struct SettingsContext;

// The shared target when one is set, else GetDC of the window clipped to its
// client rectangle; null when there is none.
HDC GetControlPaintDC(SettingsContext* ctx, HWND window);
// ReleaseDC unless the shared target is set.
void ReleaseControlPaintDC(SettingsContext* ctx, HWND window, HDC dc);
