// The help file of the pages.
#pragma once
#include <windows.h>

struct SettingsContext;

// The driver directory + the file-name part of printer data "HelpFileName"
// (TakeHelpFileNamePart: printer data never chooses the folder); without one
// the localized resource library's path ending in "chm" (HTML Help models)
// or "hlp". Kept in the work area until the next call.
WCHAR* GetHelpFilePath(SettingsContext* ctx);
