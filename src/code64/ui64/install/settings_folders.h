// Settings folders: where the shared and per-user folders are, how the shared
// one is created and secured, removing the default tree, and file helpers.
#pragma once
#include <windows.h>
#include <winspool.h>

struct SettingsContext;

// Access granted to Everyone on the shared folder: modify rights, so files
// stay writable and deletable but nobody can take the folder over.
inline constexpr DWORD kSharedFolderAccess = 0x001301BF;

// The printer's shared settings folder; the record (may be null) decides
// whether the printer is on another server. Its length, 0 without one.
DWORD UiGetSharedSettingsDir(WCHAR* buffer, DWORD capacity, HANDLE printer, const PRINTER_INFO_2W* record);
DWORD UiGetSettingsDirectory(WCHAR* buffer, DWORD capacity, HANDLE printer, const PRINTER_INFO_2W* record);
// The system drive's root + "_zolp"; its length, 0 without a system directory.
DWORD GetDefaultSharedSettingsDir(WCHAR* buffer, DWORD capacity);
// Creates the printer's shared folder hidden, owned by Administrators and
// open to Everyone; 1 when it exists afterwards.
int CreateSharedSettingsFolder(HANDLE printer);
int CreateContextSharedSettingsFolder(SettingsContext* ctx);
// The folder and every file directly in it get owner and access again.
int SecureSharedSettingsFolder(HANDLE printer);
int SecureSharedSettingsFiles(SettingsContext* ctx);
// The bidi INI of the settings directory secured (created when missing).
void EnsureBidiIniSecured(SettingsContext* ctx);
// Removes the default folder's tree; the RemoveDirectoryW result.
BOOL DeleteDefaultSharedSettingsFolder(void* ignored);
// Deletes every file and subfolder below the folder; links are removed as
// links, never followed. 1 when the folder could be listed.
int DeleteFolderContents(const WCHAR* folder);
// Names read from files that others may write become file names only when
// plain: no "\", "/", ":", control characters, not empty or dots only.
int IsPlainFileName(const WCHAR* name);
// folder + "\" + name into buffer when the name is plain and the joined path
// stays inside the folder; 1, else 0 with the buffer empty.
int JoinPlainFileName(WCHAR* buffer, DWORD capacity, const WCHAR* folder, const WCHAR* name);
// Per-user folder + "\" + name; empty when it cannot be had or does not fit.
WCHAR* MakePerUserSettingsFilePath(WCHAR* buffer, DWORD capacity, const WCHAR* name);

// Owner Administrators (scope 1: the path alone; 0: also every file directly
// in it, links left alone) and the open DACL; 1 when the descriptor could be
// built.
int ApplyAdministratorsOwner(const WCHAR* path, int scope);
int ApplyOpenDacl(const WCHAR* path, int scope);
PSECURITY_DESCRIPTOR BuildAdministratorsOwnerDescriptor();
void FreeOwnerDescriptor(PSECURITY_DESCRIPTOR descriptor);
PSECURITY_DESCRIPTOR BuildEveryoneFullAccessDescriptor();
void FreeDaclDescriptor(PSECURITY_DESCRIPTOR descriptor);

// File helpers.
int DeleteMatchingFiles(const WCHAR* pattern);
int ClearReadOnlyAttribute(const WCHAR* path);
int EnsureDirectory(const WCHAR* path);
int InstallFileBetweenPaths(const WCHAR* destination, const WCHAR* source, int type);
int InstallListedDriverFile(const WCHAR* file, const WCHAR* sourceName, int type, SettingsContext* ctx,
                            int timeRule);
// Writes the key and puts the file's last-write time back.
BOOL WriteIniStringKeepTime(const WCHAR* section, const WCHAR* key, const WCHAR* value, const WCHAR* file);
