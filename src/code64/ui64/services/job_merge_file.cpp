// The job-merge file check of the job dialog.
#include "ui64/services/job_merge_file.h"
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "settings/context/option_helpers.h"
#include "settings/text/wide_text.h"
#include "ui64/sheets/sub_dialogs.h"

namespace {

// At most MAX_PATH characters and the terminator.
constexpr DWORD kPathChars = MAX_PATH + 1;
constexpr DWORD kExtensionChars = 261;
constexpr WCHAR kWindowsMarker[] = u"<OS>";
constexpr WCHAR kDriveMarker[] = u"<OSDRIVE>";
// The dot is not in this list, so a name such as "a.b" passes and is looked up as "a.b.ksp" under
// the default extension.
constexpr WCHAR kRefusedCharacters[] = u"\\/:;,*?\"<>|";

// The comparison minds case. A text shorter than the prefix fails at its own terminator, so
// nothing behind it is read.
bool StartsWith(const WCHAR* text, const WCHAR* prefix) {
  for (; *prefix; ++text, ++prefix)
    if (*text != *prefix) return false;
  return true;
}

bool HasRefusedCharacter(const WCHAR* name) {
  for (; *name; ++name)
    for (const WCHAR* c = kRefusedCharacters; *c; ++c)
      if (*name == *c) return true;
  return false;
}

}  // namespace

// With the Windows directory C:\Windows, the default "<OS>\Temp\Ksp" gives C:\Windows\Temp\Ksp,
// and "<OSDRIVE>\Jobs" gives C:\Jobs. A stored path without a marker is copied unchanged, because
// `windows` is then still empty.
int ResolveJobMergeFolder(SettingsContext* ctx, WCHAR* folder, DWORD capacity) {
  if (!ctx || !folder || capacity == 0) return 0;
  folder[0] = 0;
  WCHAR stored[kPathChars] = {};
  ReadIniString(GetSettingsSectionName(ctx), u"DrvDefJobMergePath", u"<OS>\\Temp\\Ksp", stored, kPathChars,
                GetUserSettingsIniPath(ctx));
  WCHAR windows[kPathChars] = {};
  const WCHAR* rest = stored;
  // The two markers differ at their fourth character, so neither test can match the other's text.
  // A marker further inside the path is left as it stands.
  if (StartsWith(stored, kDriveMarker)) {
    GetWindowsDirectoryW(windows, kPathChars);
    if (WideLength(windows) > 2) windows[2] = 0;  // "C:"
    rest = stored + WideLength(kDriveMarker);
  } else if (StartsWith(stored, kWindowsMarker)) {
    GetWindowsDirectoryW(windows, kPathChars);
    rest = stored + WideLength(kWindowsMarker);
  }
  return WideCopy(folder, capacity, windows) && WideAppend(folder, capacity, rest) ? 1 : 0;
}

// The characters are tested before the path is built, so a name with a backslash or colon cannot
// lead the lookup out of the merge folder.
UINT CheckJobMergeFileName(SettingsContext* ctx, const WCHAR* name) {
  if (!ctx || !name || !name[0]) return 0;
  if (HasRefusedCharacter(name)) return kString_FileNameCharacters;
  // Twice the path size leaves room for a long folder together with the name and the extension.
  WCHAR path[2 * kPathChars] = {};
  WCHAR extension[kExtensionChars] = {};
  ReadIniString(GetSettingsSectionName(ctx), u"DrvDefJobMergeFileExt", u"ksp", extension, kExtensionChars,
                GetUserSettingsIniPath(ctx));
  // A path too long to build names no file that could be found.
  if (!ResolveJobMergeFolder(ctx, path, 2 * kPathChars) || !WideAppend(path, 2 * kPathChars, u"\\") ||
      !WideAppend(path, 2 * kPathChars, name) || !WideAppend(path, 2 * kPathChars, u".") ||
      !WideAppend(path, 2 * kPathChars, extension))
    return 0;
  return FileExists(path) ? UINT(kString_JobMergeFileExists) : 0;
}
