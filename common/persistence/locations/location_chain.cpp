// The settings-location chain: which folder holds the settings for this
// machine, user and printer, and how configured relative paths expand.
#include "persistence/locations/location_chain.h"
#include <string>
#include "persistence/locations/settings_locations.h"
#include "settings/text/wide_text.h"

namespace persistence {
namespace {

// Chooses settings folders by trying sources in a fixed order and turns relative or prefixed paths
// into full ones. System queries go through the LocationEnvironment, so the decisions depend on
// its answers and the arguments alone. ChainUserSettingsIniPath and ChainUserCopyFolder pick
// between the per-user and the shared folder. The expansion functions rewrite the caller's path in
// place, working from a copy.
DWORD Finish(WCHAR* dest, DWORD capacity, const std::u16string& text) {
  return WideCopy(dest, capacity, text.c_str()) ? DWORD(text.size()) : 0;
}

bool ReadSystemDirectory(const LocationEnvironment& env, std::u16string& out) {
  WCHAR buffer[MAX_PATH] = {};
  UINT n = env.systemDirectory(buffer, MAX_PATH);
  // Windows returns the needed size when the buffer is too small, so a count of MAX_PATH or more
  // means no usable text.
  if (n == 0 || n >= MAX_PATH) return false;
  out.assign(buffer, n);
  return true;
}

bool ReadWindowsDirectory(const LocationEnvironment& env, std::u16string& out) {
  WCHAR buffer[MAX_PATH] = {};
  UINT n = env.windowsDirectory(buffer, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return false;
  out.assign(buffer, n);
  return true;
}

// "C:\" of the system directory.
bool ReadSystemDriveRoot(const LocationEnvironment& env, std::u16string& out) {
  std::u16string system;
  if (!ReadSystemDirectory(env, system) || system.size() < 3) return false;
  out = system.substr(0, 3);
  return true;
}

// A configured rest that begins with a separator is joined without doubling it.
const WCHAR* SkipSeparators(const WCHAR* rest) {
  while (*rest == u'\\') ++rest;
  return rest;
}

// Only the colon is tested, so "C:name" without a backslash passes too.
bool IsDriveQualified(const WCHAR* path) { return path && path[0] && path[1] == u':'; }

}  // namespace

// Tries the client's directory for a remote printer, then the registry value, then the settings
// folder in the root of the system drive. A remote printer whose client directory cannot be
// resolved falls through to the local sources.
DWORD ChainSharedSettingsDir(const LocationEnvironment& env, WCHAR* dest, DWORD capacity) {
  if (!dest || capacity == 0) return 0;
  if (env.isRemotePrinter(env.owner) == 1) {
    WCHAR client[MAX_PATH] = {};
    if (env.resolveClientDirectory(env.owner, client, MAX_PATH) == 1 && client[0])
      return Finish(dest, capacity, client);
  }
  // The registry value is used as stored. A value that fills the whole
  // buffer without its terminator reads as a failed read, as on Windows.
  DWORD chars = capacity < MAX_PATH ? capacity : MAX_PATH;
  // One element more than is ever requested, so a value that fills the request still ends in a
  // zero for WideLength.
  WCHAR stored[MAX_PATH + 1] = {};
  if (env.readDirectoryRegistryValue(stored, chars * sizeof(WCHAR)) && stored[0] &&
      WideLength(stored) < chars)
    return Finish(dest, capacity, stored);
  std::u16string root;
  if (!ReadSystemDriveRoot(env, root)) {
    dest[0] = 0;
    return 0;
  }
  return Finish(dest, capacity, root + kSettingsFolderName);
}

DWORD ChainSettingsDirectory(const LocationEnvironment& env, WCHAR* dest, DWORD capacity) {
  if (!dest || capacity == 0) return 0;
  // Before NT 5 the system directory itself holds the settings.
  if (env.isNt5OrLater()) return ChainSharedSettingsDir(env, dest, capacity);
  std::u16string system;
  if (!ReadSystemDirectory(env, system)) {
    dest[0] = 0;
    return 0;
  }
  return Finish(dest, capacity, system);
}

// The folder of a drive-qualified current INI path wins over the system's own choices. Otherwise
// the Windows generation decides between the low local application data, the user profile and a
// folder below the system directory. On failure dest is empty and the result 0.
DWORD ChainPerUserSettingsDir(const LocationEnvironment& env, const WCHAR* currentIniPath, WCHAR* dest,
                              DWORD capacity) {
  if (!dest || capacity == 0) return 0;
  dest[0] = 0;
  std::u16string folder;
  WCHAR buffer[MAX_PATH] = {};
  if (IsDriveQualified(currentIniPath)) {
    const WCHAR* slash = WideFindLast(currentIniPath, u'\\');
    if (!slash) return 0;
    folder.assign(currentIniPath, size_t(slash - currentIniPath));
  } else if (env.isVistaOrLater()) {
    if (!env.localAppDataLowDirectory(buffer, MAX_PATH)) return 0;
    folder = std::u16string(buffer) + u"\\" + kSettingsFolderName;
  } else if (env.isNt5OrLater()) {
    if (!env.userProfileDirectory(buffer, MAX_PATH)) return 0;
    folder = std::u16string(buffer) + u"\\" + kSettingsFolderName;
  } else {
    std::u16string system;
    if (!ReadSystemDirectory(env, system) || !env.userProfileDirectory(buffer, MAX_PATH)) return 0;
    const WCHAR* last = WideFindLast(buffer, u'\\');
    folder = system + u"\\" + kLegacyUserFolderWord + u"\\" + kSettingsFolderName + u"\\" +
             (last ? last + 1 : buffer);
  }
  return Finish(dest, capacity, folder);
}

// iniPath is both input and output: its old text can decide the per-user folder, so it must hold a
// valid string on entry. It needs room for MAX_PATH characters.
WCHAR* ChainUserSettingsIniPath(const LocationEnvironment& env, const WCHAR* iniName, DWORD kind,
                                WCHAR* iniPath) {
  if (!iniPath) return iniPath;
  if (!iniName || !*iniName) {
    iniPath[0] = 0;
    return iniPath;
  }
  if (IsDriveQualified(iniName)) {
    WideCopy(iniPath, MAX_PATH, iniName);
    return iniPath;
  }
  WCHAR folder[MAX_PATH] = {};
  bool found = env.isTerminalServer(env.owner) == 1 && !(kind & kKindSharedSettingsDirectory) &&
               ChainPerUserSettingsDir(env, iniPath, folder, MAX_PATH) > 0;
  // A terminal server user without a usable per-user folder still gets the shared one.
  if (!found) found = ChainSettingsDirectory(env, folder, MAX_PATH) > 0;
  WCHAR path[MAX_PATH] = {};
  if (found) ChainJoin(path, MAX_PATH, folder, iniName);
  WideCopy(iniPath, MAX_PATH, path);
  return iniPath;
}

// Follows the same choice as ChainUserSettingsIniPath but has no fallback: a failed per-user
// lookup returns 0.
DWORD ChainUserCopyFolder(const LocationEnvironment& env, const WCHAR* currentIniPath, DWORD kind, WCHAR* dest,
                          DWORD capacity) {
  if (env.isTerminalServer(env.owner) == 1 && !(kind & kKindSharedSettingsDirectory))
    return ChainPerUserSettingsDir(env, currentIniPath, dest, capacity);
  return ChainSettingsDirectory(env, dest, capacity);
}

// No capacity is passed, so dest has to hold MAX_PATH characters.
WCHAR* ChainDriverDirectory(const LocationEnvironment& env, WCHAR* dest) {
  if (!dest) return dest;
  if (env.printerDriverDirectory(env.owner, dest)) return dest;
  std::u16string system;
  if (!ReadSystemDirectory(env, system)) {
    dest[0] = 0;
    return dest;
  }
  Finish(dest, MAX_PATH, system + kFallbackDriverSubdir);
  return dest;
}

WCHAR* ChainJoin(WCHAR* dest, DWORD capacity, const WCHAR* base, const WCHAR* name) {
  if (!dest || !name || capacity == 0) return dest;
  if (!base || !*base) {
    dest[0] = 0;
    return dest;
  }
  // The text is complete before dest is written, so dest may be the same buffer as base or name.
  std::u16string joined = std::u16string(base) + u"\\" + name;
  Finish(dest, capacity, joined);
  return dest;
}

// Each leading "..\" removes one folder from the system directory. For "..\..\spool\x" and
// "C:\Windows\System32" the cut moves from 19 to 10 to 2, giving "C:\spool\x". More groups than
// folders leave dest empty.
WCHAR* ChainMakeSystemParentDirPath(const LocationEnvironment& env, WCHAR* dest, DWORD capacity,
                                    const WCHAR* path) {
  if (!dest || !path || capacity == 0) return dest;
  std::u16string work(path);  // dest may be path itself
  dest[0] = 0;
  size_t groups = 0, at = 0;
  while (work.compare(at, 3, u"..\\") == 0) {
    ++groups;
    at += 3;
  }
  std::u16string system;
  if (!ReadSystemDirectory(env, system)) return dest;
  size_t cut = system.size();
  for (size_t i = 0; i < groups; ++i) {
    // Searching from cut - 1 steps past the backslash found last time; the test for 0 keeps that
    // from wrapping.
    size_t slash = cut == 0 ? std::u16string::npos : system.rfind(u'\\', cut - 1);
    if (slash == std::u16string::npos) return dest;
    cut = slash;
  }
  Finish(dest, capacity, system.substr(0, cut) + u"\\" + work.substr(at));
  return dest;
}

// Returns 1 when path holds text afterwards; a drive-qualified path is accepted unchanged. Mode 1
// on NT 5 or later changes the base folders: "%sysdir%" then stands for the settings directory,
// and a name without a known prefix goes under the driver folder.
int ChainExpandPathPrefix(const LocationEnvironment& env, WCHAR* path, DWORD capacity, int mode) {
  if (!path || capacity == 0) return 0;
  if (IsDriveQualified(path)) return 1;
  const std::u16string work(path);
  const WCHAR* text = work.c_str();
  enum { kWindir,
         kSysdir,
         kParent,
         kHere,
         kOther } row = kOther;
  const WCHAR* rest = text;
  if (WideStartsWithNoCase(text, u"%windir%")) row = kWindir, rest = SkipSeparators(text + 8);
  else if (WideStartsWithNoCase(text, u"%sysdir%")) row = kSysdir, rest = SkipSeparators(text + 8);
  else if (WideStartsWithNoCase(text, u"..\\")) row = kParent;
  else if (WideStartsWithNoCase(text, u".\\")) row = kHere, rest = text + 2;
  // The length limit applies only to paths with a recognised prefix.
  if (row != kOther && work.size() >= MAX_PATH) return 0;

  const bool driverRelative = mode == 1 && env.isNt5OrLater();
  std::u16string base;
  WCHAR folder[MAX_PATH] = {};
  // Tested first because "..\" is resolved against the system directory in both modes.
  if (row == kParent) {
    ChainMakeSystemParentDirPath(env, path, capacity, text);
  } else if (driverRelative && row == kSysdir) {
    if (ChainSettingsDirectory(env, folder, MAX_PATH) == 0) path[0] = 0;
    else ChainJoin(path, capacity, folder, rest);
  } else if (driverRelative) {
    // The driver folder ends in "\"; without driver information the path
    // is left as it was.
    if (env.printerDriverDirectory(env.owner, folder)) Finish(path, capacity, std::u16string(folder) + rest);
  } else if (row == kWindir) {
    if (!ReadWindowsDirectory(env, base)) path[0] = 0;
    else ChainJoin(path, capacity, base.c_str(), rest);
  } else {
    // Takes "%sysdir%", ".\" and plain names alike: ".\a.dll" becomes "C:\Windows\System32\a.dll".
    if (!ReadSystemDirectory(env, base)) path[0] = 0;
    else ChainJoin(path, capacity, base.c_str(), rest);
  }
  return path[0] != 0;
}

// Unlike ChainExpandPathPrefix, it returns 0 and leaves the path alone when neither prefix is
// present.
int ChainExpandSystemPathPrefix(const LocationEnvironment& env, WCHAR* path, DWORD capacity) {
  if (!path || capacity == 0) return 0;
  if (IsDriveQualified(path)) return 1;
  const std::u16string work(path);
  std::u16string base;
  if (WideStartsWithNoCase(work.c_str(), u"%SYSTEMDRIVE%")) {
    if (work.size() >= MAX_PATH) return 0;
    // The drive root already ends in a backslash, so the rest is appended directly:
    // "%SYSTEMDRIVE%\a" becomes "C:\a". The Windows directory below goes through ChainJoin, which
    // adds the separator.
    if (!ReadSystemDriveRoot(env, base)) path[0] = 0;
    else Finish(path, capacity, base + SkipSeparators(work.c_str() + 13));
  } else if (WideStartsWithNoCase(work.c_str(), u"%SYSTEMROOT%")) {
    if (work.size() >= MAX_PATH) return 0;
    if (!ReadWindowsDirectory(env, base)) path[0] = 0;
    else ChainJoin(path, capacity, base.c_str(), SkipSeparators(work.c_str() + 12));
  } else {
    return 0;
  }
  return path[0] != 0;
}

}  // namespace persistence
