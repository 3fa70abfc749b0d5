// The modeless wait window shown while the printer is asked for its
// configuration.
#pragma once
#include <windows.h>

struct SettingsContext;

// Opens the wait window with string `stringId` of the model's resource
// library; its handle, or null when the dialog cannot be created.
HWND OpenWaitWindow(SettingsContext* ctx, HWND parent, UINT stringId);
// Destroys the window; DestroyWindow's result (a null window fails quietly).
BOOL CloseWaitWindow(HWND owner, HWND window);
