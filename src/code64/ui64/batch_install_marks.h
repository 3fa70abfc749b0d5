// Marks of the batch installation file "ZOLP.ini" in the system directory.
#pragma once
#include <windows.h>

struct SettingsContext;

// The batch INI's path into a buffer of at least 260 characters; empty when
// it does not fit.
WCHAR* MakeBatchInstallIniPath(WCHAR* buffer);
// 1 when the integer key (default 0x7FFF) is neither 0x7FFF nor 0.
int IsIniFlagSet(const WCHAR* iniPath, const WCHAR* section, const WCHAR* key);
// The mark "DrvInstSet": identity values wait for the job-control companion.
int IsDrvInstSetFlagOn(const WCHAR* iniPath, const WCHAR* section);
// Writes "DrvInstSet" as a decimal value; 1.
int WriteDrvInstSetFlag(const WCHAR* iniPath, const WCHAR* section, int value);
