// The help file of the pages and the file name that printer data gives for it.
#pragma once
#include <windows.h>

struct SettingsContext;

// Copies `value` into `name` (capacity in characters) when it is a plain file
// name: not empty, without "\", "/", ":" or "..", and fitting. Printer data
// names the file; it never gets to say which folder. 1, or 0 with name empty.
int TakeHelpFileNamePart(const WCHAR* value, WCHAR* name, size_t capacity);
// The driver directory + printer data "HelpFileName"; without a usable value
// the localized resource library's path ending in "chm" (HTML Help models)
// or "hlp". Kept in the work area until the next call.
WCHAR* GetHelpFilePath(SettingsContext* ctx);
