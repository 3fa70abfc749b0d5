// Quality lists of the user-settings INI: keys "QualityList<n>" of the
// printer's section name the files, "<key>Name" their names.
#pragma once
#include <windows.h>

struct SettingsContext;

// "QualityList" + index into buffer (at least 24 characters); returns buffer.
WCHAR* FormatQualityKey(WCHAR* buffer, int index);
// wdmUserSetName := the text of "<key>Name" in the printer's section (260 characters).
int LoadQualityListName(SettingsContext* ctx, const WCHAR* key);
