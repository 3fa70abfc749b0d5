// Installing a file from the driver directory into the settings or system
// directory. A target is replaced only by a complete copy: the source is
// copied beside it first and then moved over it, so a failed copy leaves the
// old target in place.
#include <string>
#include "persistence/locations/settings_locations.h"
#include "settings/text/wide_text.h"

namespace {

enum { kInstallIfMissing = 1 };

int ReplaceWithCopy(const WCHAR* source, const WCHAR* target) {
  const std::u16string temporary = std::u16string(target) + u".~new";
  if (!CopyFileClearAttributes(source, temporary.c_str(), FALSE)) {
    DeleteFileW(temporary.c_str());
    return 0;
  }
  if (IsFilePresent(target)) SetFileAttributesW(target, FILE_ATTRIBUTE_NORMAL);
  if (!MoveFileExW(temporary.c_str(), target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DeleteFileW(temporary.c_str());
    return 0;
  }
  return 1;
}

// Type 1 copies only when the target is missing; callers handle other types.
int InstallIfMissing(const WCHAR* source, const WCHAR* target) {
  if (!IsFilePresent(source)) return 0;
  if (IsFilePresent(target)) return 1;
  return CopyFileClearAttributes(source, target, FALSE);
}

}  // namespace

int InstallDriverFileEx(const WCHAR* targetPath, const WCHAR* sourceName, int type, SettingsContext* ctx,
                        int timeMode) {
  if (!targetPath || !*targetPath || !ctx) return 0;
  if (targetPath[1] != u':') return InstallFileToSystemDir(targetPath, sourceName, type, ctx);
  const WCHAR* name = sourceName ? sourceName : FindFileName(targetPath);
  const std::u16string source = MakeDriverDirFilePath(ctx, name);
  if (WideEqualsNoCase(source.c_str(), targetPath)) return 1;
  if (type == kInstallIfMissing) return InstallIfMissing(source.c_str(), targetPath);
  if (IsFilePresent(source.c_str()) && CompareFileWriteTimes(source.c_str(), targetPath, timeMode) == 0)
    return ReplaceWithCopy(source.c_str(), targetPath);
  return 0;
}

int InstallDriverFile(const WCHAR* targetPath, const WCHAR* sourceName, int type, SettingsContext* ctx) {
  return InstallDriverFileEx(targetPath, sourceName, type, ctx, 0);
}

int InstallFileToSystemDir(const WCHAR* targetName, const WCHAR* sourceName, int type, SettingsContext* ctx) {
  if (!targetName || !*targetName || !ctx) return 0;
  const std::u16string source = MakeDriverDirFilePath(ctx, sourceName ? sourceName : targetName);
  WCHAR target[MAX_PATH] = {};
  MakeSystemDirPath(target, MAX_PATH, targetName);
  if (!target[0]) return 0;
  if (WideEqualsNoCase(source.c_str(), target)) return 1;
  if (type == kInstallIfMissing) return InstallIfMissing(source.c_str(), target);
  // Replaced only when the target is missing or older than the source.
  if (IsFilePresent(source.c_str()) && CompareFileWriteTimes(source.c_str(), target, 1) == 0)
    return ReplaceWithCopy(source.c_str(), target);
  return 0;
}
