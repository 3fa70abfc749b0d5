// Paths of the installation files: the driver directory for relative names,
// the model-list and installer INIs.
#pragma once
#include <windows.h>

struct SettingsContext;

// A path without a drive becomes the driver directory + the path (unless
// that comes out empty); buffer holds 260 characters. Returns the buffer.
WCHAR* MakeDriverDirPathIfRelative(WCHAR* buffer, SettingsContext* ctx);
// A listed relative path resolved in place (ExpandPathPrefix, mode 0); 0
// when it does not fit.
int ExpandInstallPath(WCHAR* buffer, DWORD capacity, SettingsContext* ctx);
// The model-list INI of a printer: the model's name unchanged when it holds
// a drive, else the printer's driver directory + the name. Returns buffer.
WCHAR* GetModelListIniPathForPrinter(HANDLE printer, WCHAR* buffer);
// The driver directory + the model's installer INI, in the work area.
WCHAR* GetInstallerIniPath(SettingsContext* ctx);
