// Paths of the installation files.
#include "ui64/install/install_paths.h"
#include "persistence/locations/settings_locations.h"
#include "settings/catalogue/catalogue.h"
#include "settings/context/context.h"
#include "settings/text/wide_text.h"

namespace {
// Builds the full paths of installation files by placing names without a drive in the driver
// directory. A colon as second character counts as a drive. Results go into the caller's buffer
// or, for the installer INI, into the context's work area.
bool InstallPathHasDrive(const WCHAR* path) { return path && path[0] && path[1] == u':'; }
}  // namespace

WCHAR* MakeDriverDirPathIfRelative(WCHAR* buffer, SettingsContext* ctx) {
  if (!buffer || !ctx || InstallPathHasDrive(buffer)) return buffer;
  // Built in a separate array because the buffer is also the source of the name.
  WCHAR full[MAX_PATH] = {};
  MakeDriverDirPath(full, MAX_PATH, buffer, ctx->printer);
  if (full[0]) WideCopy(buffer, MAX_PATH, full);
  return buffer;
}

int ExpandInstallPath(WCHAR* buffer, DWORD capacity, SettingsContext* ctx) {
  return ExpandPathPrefix(buffer, capacity, 0, ctx);
}

WCHAR* GetModelListIniPathForPrinter(HANDLE printer, WCHAR* buffer) {
  if (!buffer) return buffer;
  // There is no context here, so the name comes from the settings catalogue.
  const WCHAR* name = GetSettingsCatalogue()->modelInfo->modelListIniName;
  if (InstallPathHasDrive(name)) {
    WideCopy(buffer, MAX_PATH, name);
    return buffer;
  }
  WCHAR directory[MAX_PATH] = {};
  GetDriverDirectoryForPrinter(printer, directory);
  // A path that does not fit becomes an empty string, not a shortened path.
  if (!WideCopy(buffer, MAX_PATH, directory) || !WideAppend(buffer, MAX_PATH, name)) buffer[0] = 0;
  return buffer;
}

WCHAR* GetInstallerIniPath(SettingsContext* ctx) {
  // The returned pointer belongs to the work area; callers must not free it.
  WCHAR* path = ctx->workArea->installerIniPath;
  if (!WideCopy(path, MAX_PATH, GetDriverDirectory(ctx)) ||
      !WideAppend(path, MAX_PATH, ctx->modelInfo->installIniName))
    path[0] = 0;
  return path;
}
