// The settings-location chain with its inputs made explicit. The directory
// providers of settings_locations.h fill a LocationEnvironment from the
// platform and the context (or a bare printer handle) and run these; tests
// run them over a table. An operation is asked only when the chain needs it.
#pragma once
#include <windows.h>

namespace persistence {

// A folder getter of the system's: its length in characters, 0 on failure
// (as GetSystemDirectoryW).
using SystemFolderGetter = UINT(WCHAR* dest, UINT capacity);

struct LocationEnvironment {
  void* owner;  // the context or the printer handle, handed back unchanged
  int (*isNt5OrLater)();
  int (*isVistaOrLater)();
  int (*isTerminalServer)(void* owner);
  int (*isRemotePrinter)(void* owner);
  SystemFolderGetter* systemDirectory;
  SystemFolderGetter* windowsDirectory;
  // The printer-data value "_ZOLPDirectoryClient" as a directory: 1 usable,
  // 0 none, -1 failure (ResolvePrinterDataDirectory).
  int (*resolveClientDirectory)(void* owner, WCHAR* dest, DWORD capacity);
  // The driver registry value "_ZOLPDirectory", at most bytes bytes; 1 or 0.
  int (*readDirectoryRegistryValue)(WCHAR* dest, DWORD bytes);
  int (*userProfileDirectory)(WCHAR* dest, DWORD capacity);
  int (*localAppDataLowDirectory)(WCHAR* dest, DWORD capacity);
  // The folder of the printer's driver files with its trailing "\" (260
  // characters); 0 when the driver information cannot be read.
  int (*printerDriverDirectory)(void* owner, WCHAR* dest);
};

DWORD ChainSharedSettingsDir(const LocationEnvironment& env, WCHAR* dest, DWORD capacity);
DWORD ChainSettingsDirectory(const LocationEnvironment& env, WCHAR* dest, DWORD capacity);
// currentIniPath: the context's user-settings INI path, or null without one.
DWORD ChainPerUserSettingsDir(const LocationEnvironment& env, const WCHAR* currentIniPath, WCHAR* dest,
                              DWORD capacity);
// Rebuilds iniPath (260 characters, read and written) for the settings INI
// name iniName and the context kind; returns iniPath (empty when no folder).
WCHAR* ChainUserSettingsIniPath(const LocationEnvironment& env, const WCHAR* iniName, DWORD kind,
                                WCHAR* iniPath);
// dest holds 260 characters: the driver folder, or the fallback below the
// system directory.
WCHAR* ChainDriverDirectory(const LocationEnvironment& env, WCHAR* dest);
// Folder of per-user copies (settings or per-user directory by kind).
DWORD ChainUserCopyFolder(const LocationEnvironment& env, const WCHAR* currentIniPath, DWORD kind, WCHAR* dest,
                          DWORD capacity);

// Joiners: base + "\" + name, or the driver folder + name.
WCHAR* ChainJoin(WCHAR* dest, DWORD capacity, const WCHAR* base, const WCHAR* name);
WCHAR* ChainMakeSystemParentDirPath(const LocationEnvironment& env, WCHAR* dest, DWORD capacity,
                                    const WCHAR* path);
int ChainExpandPathPrefix(const LocationEnvironment& env, WCHAR* path, DWORD capacity, int mode);
int ChainExpandSystemPathPrefix(const LocationEnvironment& env, WCHAR* path, DWORD capacity);

}  // namespace persistence
