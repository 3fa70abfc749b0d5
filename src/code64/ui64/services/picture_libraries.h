// Which resource library holds a picture: the model's localized library or
// its language-neutral one, by the picture's id.
#pragma once
#include <windows.h>

struct SettingsContext;

enum PictureLibrary { kPictureNoLibrary = -1,
                      kPictureLocalized = 0,
                      kPictureNeutral = 1 };

// The library of a bitmap id by the id-range table (first range that holds
// the id wins); kPictureNoLibrary outside every range.
PictureLibrary FindPictureLibrary(unsigned id);
// The driver directory and the description's "UIResDLLName" with, counted
// from the end of the path, the 8th character "C" and the 6th and 5th "X"
// ("ZA5ZE124.DLL" gives "ZA5ZC1XX.DLL"); kept in the work area; null
// without a name.
WCHAR* GetNeutralResourceDllPath(SettingsContext* ctx);
// The neutral library, loaded on first use and kept in the context (freed
// with the context's other resource library); null when it cannot be loaded.
HMODULE GetNeutralResourceModule(SettingsContext* ctx);
// The library of the id, or null.
HMODULE GetPictureModule(SettingsContext* ctx, unsigned id);
