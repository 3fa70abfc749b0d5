// Preset names as the presets module compares them.
#pragma once
#include <windows.h>

struct SettingsContext;

// Message posted to a dialog when two presets share a name (wParam: the later one).
inline constexpr UINT kDuplicatePresetNotice = WM_APP + 4;

// The first preset (0 to Count-1) whose name is exactly `name`, except that
// `preferred` wins when it matches too; -1 when none matches.
int FindPresetByName(SettingsContext* ctx, const WCHAR* name, int preferred);
// The first pair i < j of presets with equal names: posts the notice with j
// to the dialog and returns j; -1 when every name is unique. When preset
// `named` (the one the user named last, -1 none) shares its name with
// another, it is the one posted and returned: the next name typed is for it.
int PostDuplicatePresetNotice(SettingsContext* ctx, HWND dialog, int named = -1);
