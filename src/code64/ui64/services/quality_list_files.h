// Quality lists on the user-interface side: the list's name kept with its
// file, and the refresh after a driver upgrade.
#pragma once
#include <windows.h>

struct SettingsContext;

// Stores the quality settings in the file named under the key, then the text
// of wdmUserSetName under "<key>Name"; a save that stored nothing writes no
// name. The save's result. The common save of quality list n comes here in
// this library.
int UiSaveQualityFileByKey(SettingsContext* ctx, const WCHAR* key);
// The same without the name.
int SaveQualitySettingsByIndex(SettingsContext* ctx, int index);
// LoadQualityFileByIndex; *stopped: whether zero bytes stopped the reading
// of the quality's file before its set was read whole (nothing was written
// into it), to be told by TellQualityFileStopsEarly once the user's action
// is done. The load's result.
int UiLoadQualityFileByIndex(SettingsContext* ctx, int index, bool* stopped);
// Tells (owned by `owner`) that quality `index`'s file is damaged so, naming
// it: nothing is written into it, and the list of printers names its repair.
void TellQualityFileStopsEarly(SettingsContext* ctx, HWND owner, int index);
// Whether quality list `index` names a settings file (a printer installed
// without its qualities names none).
bool QualityListNamesFile(SettingsContext* ctx, int index);
// wdmUserSetName := "qualityname" of the language section of the list's
// quality file ("zsq" in the favourites folder); empty when missing.
int LoadQualityNameByIndex(SettingsContext* ctx, int index);
// Every quality list loaded and stored again; the current settings are left
// as they were.
void RefreshQualityFilesAfterUpgrade(SettingsContext* ctx);
