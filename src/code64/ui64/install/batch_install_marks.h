// Marks of the batch installation file "ZOLP.ini" in the system directory,
// of the user-settings INI and of printer data.
#pragma once
#include <windows.h>

struct SettingsContext;

// The batch INI's path into a buffer of at least 260 characters; empty when
// it does not fit.
WCHAR* MakeBatchInstallIniPath(WCHAR* buffer);
// The same in the context's work area.
WCHAR* GetBatchInstallIniPath(SettingsContext* ctx);
// 1 when the integer key (default 0x7FFF) is neither 0x7FFF nor 0.
int IsIniFlagSet(const WCHAR* iniPath, const WCHAR* section, const WCHAR* key);
// The mark "DrvInstSet": identity values wait for the job-control companion.
int IsDrvInstSetFlagOn(const WCHAR* iniPath, const WCHAR* section);
// Write "DrvInstSet" / "BatchInstallDone" as a decimal value; 1.
int WriteDrvInstSetFlag(const WCHAR* iniPath, const WCHAR* section, int value);
int WriteBatchInstallDone(const WCHAR* iniPath, const WCHAR* section, int value);
// "BatchInstallDone" of the user-settings INI's section and, when asked,
// printer data (4 bytes); 1.
int WriteBatchInstallDoneMarks(const WCHAR* userIni, const WCHAR* section, int value, int withPrinterData,
                               SettingsContext* ctx);
// Printer data "BatchInstallDone" reads as 4 bytes and is non-zero.
int IsBatchInstallDone(HANDLE printer, void* reserved);
