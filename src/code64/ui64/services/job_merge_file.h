// The file a job-merge print goes to: its folder from the user settings and
// the name the user gives it on the job dialog.
#pragma once
#include <windows.h>
#include "ui64/resources/model_string_ids.h"

struct SettingsContext;

// The merge folder: "DrvDefJobMergePath" of the printer's section of the
// user-settings INI (default "<OS>\Temp\Ksp"), "<OS>" at its start made the
// Windows directory and "<OSDRIVE>" the Windows directory's drive. Written
// into `folder` (capacity in characters, cut to fit); 1, or 0 without room.
int ResolveJobMergeFolder(SettingsContext* ctx, WCHAR* folder, DWORD capacity);
// 0 when `name` may be used (an empty name too), else the message to show:
// a name with \ / : ; , * ? " < > | is refused before any file is looked at;
// otherwise folder\name.ext must not exist yet ("DrvDefJobMergeFileExt",
// default "ksp").
UINT CheckJobMergeFileName(SettingsContext* ctx, const WCHAR* name);
