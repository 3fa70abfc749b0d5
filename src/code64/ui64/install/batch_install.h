// The batch installation file "ZOLP.ini": one section per printer with a
// settings package, user code, identity and authentication values, the
// shared settings directory and the spool directory, each applied once at
// installation and then deleted from the file.
#pragma once
#include <windows.h>

struct SettingsContext;

// 1 when the section sets nothing that installation applies (a lone
// "SpoolDirectory" included); 0 otherwise or without a section name.
int IsBatchSectionEmpty(const WCHAR* iniPath, const WCHAR* section);
// The batch INI exists and the section is not empty.
int HasBatchInstallSettings(const WCHAR* section);
int HasPendingBatchSection(SettingsContext* ctx);
// The same test on the model-list INI of the printer's driver directory.
int HasDriverDirBatchSettings(const WCHAR* section, HANDLE printer);
// The batch INI holds a non-empty section named after the printer.
int HasPrinterBatchSettings(HANDLE printer);

// "ZOLPDirectory" (registry) and "ZOLPDirectoryClient" (printer data); 1.
int ApplyDirectoryKeys(HANDLE printer, const WCHAR* section, const WCHAR* iniPath);
// The same from the model-list INI of the printer's driver directory, and
// from the batch INI of the system directory; 0 without a path.
int ApplyDirectoryKeysFromModelList(HANDLE printer, const WCHAR* section);
int ApplyDirectoryKeysFromBatchIni(HANDLE printer, const WCHAR* section);
// "SpoolDirectory" into the registry or printer data; 1.
int ApplySpoolDirectoryKeys(const WCHAR* iniPath, const WCHAR* section, SettingsContext* ctx);
// The keys of the printer's section at installation; 1 when a package was
// installed or the section was empty, 0 when the section names no package.
int ApplyBatchInstallKeys(SettingsContext* ctx);
// The package of the section (or, on a terminal server, of the user
// settings) restored and installed with its lists, free sizes and stamps;
// 1 when done, 0 when there was nothing to do or the package failed.
int ApplyBatchInstallSection(DWORD flags, SettingsContext* ctx, int refresh);
// "SetUserCode": empty clears, 1 to 8 digits set the user code; 1.
int ApplyBatchUserCode(const WCHAR* iniPath, const WCHAR* section, int* changed, SettingsContext* ctx);
// User ID, owner and authentication values; 1 when any key was present.
int ApplyBatchUserIdentity(const WCHAR* iniPath, const WCHAR* section, SettingsContext* ctx);
// The user-code keys of the install INI: mode 0 resets then writes as 1,
// mode 1 writes the code in force (and the last-used code), mode 2 resets. 1.
int WriteUserCodeInstallKeys(const WCHAR* section, int mode, SettingsContext* ctx);
