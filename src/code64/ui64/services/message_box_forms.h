// The message-box forms that installation and the settings-file checks use.
#pragma once
#include <windows.h>

struct SettingsContext;

// Message ids of the model's resource library used here.
inline constexpr UINT kMessagePresetRefresh = 7004;
inline constexpr UINT kMessageDropPresets = 10017;
inline constexpr UINT kMessageOtherModelFile = 10023;
inline constexpr UINT kMessageFieldNotApplied = 12041;

// Each returns the message-box result (IDOK, IDCANCEL, ...), or 0 when
// nothing was shown; a null parent becomes the active window. An exclamation
// with OK and Cancel; an exclamation whose template receives `text` in its
// string placeholder; the caller's style and extra bits.
int ShowOkCancelMessage(SettingsContext* ctx, HWND parent, UINT messageId);
int ShowMessageWithText(SettingsContext* ctx, HWND parent, UINT messageId, const WCHAR* text);
int ShowMessageWithStyle(SettingsContext* ctx, HWND parent, UINT messageId, UINT style, UINT extraStyle);
