// The message-box forms that installation and the settings-file checks use.
#pragma once
#include <windows.h>
#include "ui64/resources/model_string_ids.h"

struct SettingsContext;

// Each returns the message-box result (IDOK, IDCANCEL, ...), or 0 when
// nothing was shown; a null parent becomes the active window. An exclamation
// with OK and Cancel; an exclamation whose template receives `text` in its
// string placeholder; the caller's style and extra bits.
int ShowOkCancelMessage(SettingsContext* ctx, HWND parent, UINT messageId);
int ShowMessageWithText(SettingsContext* ctx, HWND parent, UINT messageId, const WCHAR* text);
int ShowMessageWithStyle(SettingsContext* ctx, HWND parent, UINT messageId, UINT style, UINT extraStyle);
