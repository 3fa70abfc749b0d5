// Where stored settings live: the settings, per-user and driver directories,
// the user-settings INI path, configured relative paths, settings-file names,
// file helpers and the locale defaults of the user's country.
// Paths are wide text of at most 260 characters with the terminator.
#pragma once
#include <windows.h>

struct SettingsContext;

// Fixed words of the settings layout.
inline constexpr WCHAR kSettingsFolderName[] = u"_zolp";
inline constexpr WCHAR kLegacyUserFolderWord[] = u"kesto";
inline constexpr WCHAR kFallbackDriverSubdir[] = u"\\spool\\drivers\\w32x86\\2\\";
inline constexpr WCHAR kSettingFileExtension[] = u"zsd";
inline constexpr WCHAR kQualityFileExtension[] = u"zsq";
inline constexpr WCHAR kUserCopyExtension[] = u"zsr";
inline constexpr DWORD kSettingsPathCapacity = MAX_PATH;

// Kind flags of MakeDriverDirSettingFilePath.
inline constexpr DWORD kSettingFileKindSettings = 0x4;
inline constexpr DWORD kSettingFileKindQuality = 0x10;
// Context kind bit that keeps the settings in the shared directory.
inline constexpr DWORD kKindSharedSettingsDirectory = 0x40000;

// Directory providers: length of the result in characters, 0 on failure.
DWORD GetSystemDir(WCHAR* buffer, DWORD capacity, SettingsContext* ctx);
DWORD GetSharedSettingsDir(WCHAR* buffer, DWORD capacity, SettingsContext* ctx);
DWORD GetSharedSettingsDirForPrinter(WCHAR* buffer, DWORD capacity, HANDLE printer);
DWORD GetSettingsDirectory(WCHAR* buffer, DWORD capacity, SettingsContext* ctx);
DWORD GetSettingsDirectoryForPrinter(WCHAR* buffer, DWORD capacity, HANDLE printer);
DWORD GetPerUserSettingsDir(WCHAR* buffer, DWORD capacity, SettingsContext* ctx);
DWORD ComputePerUserSettingsDir(WCHAR* buffer, DWORD capacity);
// 1 or 0.
int GetUserProfileDir(WCHAR* buffer, DWORD capacity);
int GetLocalAppDataLowDir(WCHAR* buffer, DWORD capacity);
// The work area's driver directory buffer, rebuilt at every call; never null.
WCHAR* GetDriverDirectory(SettingsContext* ctx);
// buffer holds 260 characters; returns it.
WCHAR* GetDriverDirectoryForPrinter(HANDLE printer, WCHAR* buffer);

// Paths.
WCHAR* GetUserSettingsIniPath(SettingsContext* ctx);
int BuildIniFileName(WCHAR* buffer, int mode, HANDLE printer);
WCHAR* GetModelListIniPath(SettingsContext* ctx);
WCHAR* ReadDriverModelName(SettingsContext* ctx);
WCHAR* GetLocalizedResourceDllPath(SettingsContext* ctx);
int IsJapaneseResourceLanguage(SettingsContext* ctx);
WCHAR* MakeWindowsDirPath(WCHAR* dest, DWORD capacity, const WCHAR* name);
WCHAR* MakeSystemDirPath(WCHAR* dest, DWORD capacity, const WCHAR* name);
WCHAR* MakeSettingsDirPath(WCHAR* dest, DWORD capacity, const WCHAR* name, SettingsContext* ctx);
WCHAR* MakeDriverDirPath(WCHAR* dest, DWORD capacity, const WCHAR* name, HANDLE printer);
WCHAR* MakeDriverDirFilePath(SettingsContext* ctx, const WCHAR* name);
WCHAR* MakeSystemParentDirPath(WCHAR* dest, DWORD capacity, const WCHAR* path);
int ExpandPathPrefix(WCHAR* path, DWORD capacity, int mode, SettingsContext* ctx);
int ResolveListedFilePath(WCHAR* path, DWORD capacity, SettingsContext* ctx);
int AcceptListedPresetFile(const WCHAR* path, SettingsContext* ctx);
int ExpandSystemPathPrefix(WCHAR* path, DWORD capacity, SettingsContext* ctx);
int GetUserCopyFilePath(WCHAR* dest, const WCHAR* filePath, DWORD capacity, SettingsContext* ctx);
int GetDriverDirQualityFilePath(WCHAR* dest, const WCHAR* filePath, DWORD capacity, SettingsContext* ctx);
int MakeDriverDirSettingFilePath(WCHAR* dest, const WCHAR* filePath, DWORD capacity, DWORD kindFlags,
                                 SettingsContext* ctx);
// Copy of source with its extension replaced; null (dest emptied) when the
// source is missing or empty or the result does not fit the capacity.
WCHAR* SetSettingFileExtension(WCHAR* dest, const WCHAR* source, DWORD capacity);
WCHAR* SetQualityFileExtension(WCHAR* dest, const WCHAR* source, DWORD capacity);
WCHAR* ReplaceFileExtension(WCHAR* dest, const WCHAR* source, const WCHAR* extension, DWORD capacity);

// File-name parsing: pointers into the caller's text.
const WCHAR* FindFileName(const WCHAR* path);
const WCHAR* FindFileExtension(const WCHAR* path, DWORD* count);
const WCHAR* FindFileStem(const WCHAR* path, DWORD* count);
int HasShortExtension(const WCHAR* path);
int IsAbsolutePath(const WCHAR* path);
// 1 when the full form of the path lies below the folder (".." folded, no
// regard to case); 0 for the folder itself or a path elsewhere.
int IsPathInsideFolder(const WCHAR* path, const WCHAR* folder);
// 1 when both full forms name the same place (no regard to case).
int IsSamePath(const WCHAR* first, const WCHAR* second);

// File utilities.
int IsFilePresent(const WCHAR* path);
// How a file stands for a reader.
enum class FileReadState {
  kMissing,     // nothing stands at its path
  kReadable,    // a file, read to its end
  kUnreadable,  // something stands there that cannot be read: no right to read it, a folder, a failing read
};
FileReadState CheckFileReadable(const WCHAR* path);
int DeleteFileForced(const WCHAR* path);
int CopyFileClearAttributes(const WCHAR* source, const WCHAR* target, BOOL failIfExists);
int CompareFileWriteTimes(const WCHAR* first, const WCHAR* second, int mode);
int InstallFileToSystemDir(const WCHAR* targetName, const WCHAR* sourceName, int type, SettingsContext* ctx);
int InstallDriverFileEx(const WCHAR* targetPath, const WCHAR* sourceName, int type, SettingsContext* ctx,
                        int timeMode);
int InstallDriverFile(const WCHAR* targetPath, const WCHAR* sourceName, int type, SettingsContext* ctx);
// Install types: copy only when the target is missing, or when the source is newer.
inline constexpr int kInstallTypeIfMissing = 1;
inline constexpr int kInstallTypeCopyIfNewer = 2;
int ReadFileBytes(HANDLE file, void* buffer, DWORD count);
int WriteFileBytes(HANDLE file, const void* buffer, DWORD count);

// Locale defaults.
int GetUserCountryZone();
void InitLocaleFromUserCountry(SettingsContext* ctx);
