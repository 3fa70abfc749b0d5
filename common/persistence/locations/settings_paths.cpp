// Path joiners and the names of files kept beside the driver: settings and
// quality files, the model-list INI and the localized resource library.
#include <string>
#include "description/option_model/option_model_access.h"
#include "persistence/ini/ini_access.h"
#include "persistence/locations/fixed_sections.h"
#include "persistence/locations/location_chain.h"
#include "persistence/locations/settings_locations.h"
#include "settings/context/context.h"
#include "settings/text/language_tables.h"
#include "settings/text/wide_text.h"

using namespace persistence;

namespace {

WCHAR* JoinToDirectory(WCHAR* dest, DWORD capacity, const WCHAR* name, UINT (*directory)(LPWSTR, UINT)) {
  if (!dest || !name || capacity == 0) return dest;
  WCHAR base[MAX_PATH] = {};
  UINT n = directory(base, MAX_PATH);
  // On a buffer that is too small these calls return the size they need, not a length, so a count
  // of MAX_PATH or more means base holds no usable folder.
  if (n == 0 || n >= MAX_PATH) base[0] = 0;
  return ChainJoin(dest, capacity, base, name);
}

// Wrapped for the same reason as in the providers: the directory parameter is an ordinary function
// pointer, not a WINAPI one.
UINT WindowsDirectoryOfMachine(LPWSTR dest, UINT capacity) { return GetWindowsDirectoryW(dest, capacity); }
UINT SystemDirectoryOfMachine(LPWSTR dest, UINT capacity) { return GetSystemDirectoryW(dest, capacity); }

}  // namespace

WCHAR* MakeWindowsDirPath(WCHAR* dest, DWORD capacity, const WCHAR* name) {
  return JoinToDirectory(dest, capacity, name, WindowsDirectoryOfMachine);
}

WCHAR* MakeSystemDirPath(WCHAR* dest, DWORD capacity, const WCHAR* name) {
  return JoinToDirectory(dest, capacity, name, SystemDirectoryOfMachine);
}

WCHAR* MakeSettingsDirPath(WCHAR* dest, DWORD capacity, const WCHAR* name, SettingsContext* ctx) {
  if (!dest || !name || capacity == 0) return dest;
  WCHAR base[MAX_PATH] = {};
  GetSettingsDirectory(base, MAX_PATH, ctx);
  return ChainJoin(dest, capacity, base, name);
}

// A name that does not fit leaves the buffer empty, never a bare folder.
WCHAR* MakeDriverDirFilePath(SettingsContext* ctx, const WCHAR* name) {
  // The name is appended in the work area's own driver directory buffer, so the returned path
  // lasts only until the next call that rebuilds that directory. A null name returns the folder
  // itself.
  WCHAR* buffer = GetDriverDirectory(ctx);
  if (name && !WideAppend(buffer, MAX_PATH, name)) buffer[0] = 0;
  return buffer;
}

int ResolveListedFilePath(WCHAR* path, DWORD capacity, SettingsContext* ctx) {
  // The order matters: expansion rewrites path in place, and the extension is then checked on the
  // expanded text.
  return ExpandPathPrefix(path, capacity, 1, ctx) && HasShortExtension(path);
}

int AcceptListedPresetFile(const WCHAR*, SettingsContext*) { return 1; }

int MakeDriverDirSettingFilePath(WCHAR* dest, const WCHAR* filePath, DWORD capacity, DWORD kindFlags,
                                 SettingsContext* ctx) {
  if (!dest || !filePath || capacity == 0) return 0;
  // Only the file name of filePath is kept; its folder is replaced by the driver's. With the
  // settings flag, "D:\in\a.txt" becomes "a.zsd" in the driver folder.
  std::u16string path = std::u16string(GetDriverDirectory(ctx)) + FindFileName(filePath);
  // The settings flag wins when both are set, so 0x14 gives "zsd". With neither flag the file
  // keeps its own extension.
  const WCHAR* extension = (kindFlags & kSettingFileKindSettings)  ? kSettingFileExtension
                           : (kindFlags & kSettingFileKindQuality) ? kQualityFileExtension
                                                                   : nullptr;
  if (extension) return ReplaceFileExtension(dest, path.c_str(), extension, capacity) != nullptr;
  return WideCopy(dest, capacity, path.c_str());
}

int GetDriverDirQualityFilePath(WCHAR* dest, const WCHAR* filePath, DWORD capacity, SettingsContext* ctx) {
  return MakeDriverDirSettingFilePath(dest, filePath, capacity, kSettingFileKindQuality, ctx);
}

WCHAR* GetModelListIniPath(SettingsContext* ctx) {
  WCHAR* path = ctx->workArea->modelListIniPath;
  const WCHAR* name = ctx->modelInfo->modelListIniName;
  // Testing name[0] first keeps name[1] from being read past the end of an empty name. A name with
  // a drive is used as it stands; others are placed in the driver folder, which already ends in
  // "\".
  if (name && name[0] && name[1] == u':') WideCopy(path, MAX_PATH, name);
  else WideCopy(path, MAX_PATH, (std::u16string(GetDriverDirectory(ctx)) + (name ? name : u"")).c_str());
  return path;
}

WCHAR* ReadDriverModelName(SettingsContext* ctx) {
  WCHAR* name = ctx->workArea->modelName;
  ReadIniString(kModelsSection, GetDriverName(ctx), u"", name, kModelNameChars, GetModelListIniPath(ctx));
  // An empty result is turned into null, so callers test the pointer and not the text.
  return name[0] ? name : nullptr;
}

// The language letters stand just before the name's last ".": ZA5ZE124.DLL
// becomes ZA5ZE1jp.DLL for Japanese.
WCHAR* GetLocalizedResourceDllPath(SettingsContext* ctx) {
  const WCHAR* name = GetUIResDLLName(ctx);
  if (!name || !*name) return nullptr;
  WCHAR* path = GetDriverDirectory(ctx);
  if (!WideAppend(path, MAX_PATH, name)) return nullptr;
  // Casting away const is sound because the pointer leads into the writable work area buffer that
  // path refers to.
  WCHAR* fileName = const_cast<WCHAR*>(FindFileName(path));
  WCHAR* dot = const_cast<WCHAR*>(WideFindLast(fileName, u'.'));
  const WCHAR* code = GetLanguageCode(ctx);
  // Two characters must precede the dot within the file name, or the write would reach into the
  // folder part. In ZA5ZE124.DLL the dot is at index 8, so indexes 6 and 7 are replaced. If the
  // check fails, the path is returned with its name unchanged.
  if (dot && dot - fileName >= 2 && WideLength(code) == 2) {
    dot[-2] = code[0];
    dot[-1] = code[1];
  }
  return path;
}

int IsJapaneseResourceLanguage(SettingsContext* ctx) {
  const WCHAR* path = GetLocalizedResourceDllPath(ctx);
  size_t n = WideLength(path);
  // The length is unsigned, so a shorter path would make n - 6 wrap to a huge index.
  if (n < 6) return 0;
  // The positions are counted from the end and fit a three-letter extension: ZA5ZE1jp.DLL has 12
  // characters, so indexes 6 and 7 are read. Folding accepts the letters in either case.
  return FoldAscii(path[n - 6]) == u'J' && FoldAscii(path[n - 5]) == u'P';
}
