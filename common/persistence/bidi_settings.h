// The bidirectional communication's settings copy in the bidi INI file and its
// flag in printer data.
#pragma once
#include <windows.h>

struct SettingsContext;

inline constexpr WCHAR kBidiIniFileName[] = u"KQ00C171.ini";

// 1 when "BidiFlag" of the printer's section of the bidi INI file is present and not 0.
int IsBidiSettingsFlagOn(SettingsContext* ctx);
// Restores the copy of the bidi INI file into the context; 1 when restored.
int LoadBidiSettings(SettingsContext* ctx);
// 1 when printer data "BidiFlag" could be read and written back unchanged
// (the caller can write printer data).
int RewriteBidiFlag(SettingsContext* ctx);
// Deletes the printer's section from the bidi INI file; 1.
int ClearBidiSettings(SettingsContext* ctx);
