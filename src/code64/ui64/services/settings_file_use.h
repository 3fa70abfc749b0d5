// Whether a settings file is one of the user's current preset or quality
// files, tested by the "USED" mark the lists' files carry while it is asked.
#pragma once
#include <windows.h>

struct SettingsContext;

// 1 when the file is one the preset or quality lists of any printer name,
// by this path, another spelling or a link (the same file). Marks are
// written only into listed files inside the settings folders (a listed file
// elsewhere, or reached through a link, is compared by its full path and
// never written) and are all back to "0" afterwards. The file dialogs'
// Delete asks it; what only reads the lists asks IsSettingsFileListed.
int IsSettingsFileInUse(SettingsContext* ctx, const WCHAR* path);
