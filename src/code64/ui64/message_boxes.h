// Messages of the user-interface library shown outside its controls.
#pragma once
#include <windows.h>

struct SettingsContext;

// An exclamation message with one OK button: string `messageId` of the
// model's resource library, captioned with the printer's name, owned by the
// parent (the active window when null). The message-box result, or 0 when
// nothing was shown.
int ShowMessage(SettingsContext* ctx, HWND parent, UINT messageId);
