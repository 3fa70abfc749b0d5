// The directory providers: the location chain run over the platform, for a
// context (whose printer facts are cached in its work area) or for a bare
// printer handle.
#include <string>
#include "persistence/locations/location_environments.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/printer_data/printer_info.h"
#include "persistence/printer_data/registry_access.h"
#include "persistence/system/system_checks.h"
#include "settings/context/context.h"
#include "settings/library/global_memory.h"
#include "settings/text/wide_text.h"

using namespace persistence;

namespace {

// The environment carries its owner as an untyped pointer, and this function and PrinterOfHandle
// are the two ways to turn it back into a printer handle. The one given to Make must match what
// was stored as owner: a context here, a bare handle there. A null context gives a null handle.
HANDLE PrinterOfContext(void* owner) {
  auto* ctx = static_cast<SettingsContext*>(owner);
  return ctx ? ctx->printer : nullptr;
}

HANDLE PrinterOfHandle(void* owner) { return static_cast<HANDLE>(owner); }

// A plain function is needed because the system call has the WINAPI calling convention, which on
// 32-bit x86 differs from that of SystemFolderGetter.
UINT SystemDirectoryForChain(WCHAR* dest, UINT capacity) { return GetSystemDirectoryW(dest, capacity); }
UINT WindowsDirectoryForChain(WCHAR* dest, UINT capacity) { return GetWindowsDirectoryW(dest, capacity); }

int ReadDirectoryRegistryValue(WCHAR* dest, DWORD bytes) {
  return ReadDriverRegistryValue(kSettingsDirectoryValue, dest, bytes);
}

// The folder of the printer's driver file, with its trailing "\".
int DriverDirectoryOf(HANDLE printer, WCHAR* dest) {
  // Once this succeeds the block belongs to this function, so every later path has to reach
  // FreeZeroed. That is why the checks below set found instead of returning early.
  auto* info = static_cast<DRIVER_INFO_3W*>(GetPrinterDriverInfo(printer, 3));
  if (!info) return 0;
  int found = 0;
  const WCHAR* slash = WideFindLast(info->pDriverPath, u'\\');
  // The count includes the "\" itself, so the folder can be put straight before a file name. For
  // "C:\d\x.dll" the last "\" is at index 4 and 5 characters are kept. At most 259 pass, which
  // leaves room for the terminator.
  if (slash && size_t(slash - info->pDriverPath) + 1 < MAX_PATH) {
    std::u16string folder(info->pDriverPath, size_t(slash - info->pDriverPath) + 1);
    found = WideCopy(dest, MAX_PATH, folder.c_str());
  }
  FreeZeroed(info);
  return found;
}

// The fields are plain function pointers, and only lambdas without captures convert to those.
// Passing Printer as a template argument lets the lambdas use it without capturing it.
// isRemotePrinter stays null here, so each caller must set it before handing the environment on.
template <HANDLE (*Printer)(void*)>
LocationEnvironment Make(void* owner) {
  LocationEnvironment env{};
  env.owner = owner;
  env.isNt5OrLater = [] { return IsNt5OrLater(); };
  env.isVistaOrLater = [] { return IsVistaOrLater(); };
  env.isTerminalServer = [](void* o) { return IsTerminalServer(Printer(o)); };
  env.systemDirectory = SystemDirectoryForChain;
  env.windowsDirectory = WindowsDirectoryForChain;
  env.resolveClientDirectory = [](void* o, WCHAR* dest, DWORD capacity) {
    return ResolvePrinterDataDirectory(Printer(o), kClientDirectoryValue, dest, capacity);
  };
  env.readDirectoryRegistryValue = ReadDirectoryRegistryValue;
  env.userProfileDirectory = GetUserProfileDir;
  env.localAppDataLowDirectory = GetLocalAppDataLowDir;
  env.printerDriverDirectory = [](void* o, WCHAR* dest) { return DriverDirectoryOf(Printer(o), dest); };
  return env;
}

}  // namespace

namespace persistence {

LocationEnvironment ContextEnvironment(SettingsContext* ctx) {
  LocationEnvironment env = Make<PrinterOfContext>(ctx);
  // The owner is passed on as the context, not reduced to its printer handle, so that the answer
  // can be cached in the work area.
  env.isRemotePrinter = [](void* o) { return IsRemotePrinter(static_cast<SettingsContext*>(o)); };
  return env;
}

LocationEnvironment PrinterEnvironment(HANDLE printer) {
  LocationEnvironment env = Make<PrinterOfHandle>(printer);
  // A null handle counts as local and is answered without a query.
  env.isRemotePrinter = [](void* o) { return o ? IsRemotePrinterHandle(static_cast<HANDLE>(o)) : 0; };
  return env;
}

}  // namespace persistence

DWORD GetSharedSettingsDir(WCHAR* buffer, DWORD capacity, SettingsContext* ctx) {
  return ChainSharedSettingsDir(ContextEnvironment(ctx), buffer, capacity);
}

DWORD GetSharedSettingsDirForPrinter(WCHAR* buffer, DWORD capacity, HANDLE printer) {
  return ChainSharedSettingsDir(PrinterEnvironment(printer), buffer, capacity);
}

DWORD GetSettingsDirectory(WCHAR* buffer, DWORD capacity, SettingsContext* ctx) {
  return ChainSettingsDirectory(ContextEnvironment(ctx), buffer, capacity);
}

DWORD GetSettingsDirectoryForPrinter(WCHAR* buffer, DWORD capacity, HANDLE printer) {
  return ChainSettingsDirectory(PrinterEnvironment(printer), buffer, capacity);
}

DWORD GetPerUserSettingsDir(WCHAR* buffer, DWORD capacity, SettingsContext* ctx) {
  // A null context or one without a work area gives a null path, which the chain takes as having
  // no user-settings INI.
  const WCHAR* iniPath = ctx && ctx->workArea ? ctx->workArea->iniPath : nullptr;
  return ChainPerUserSettingsDir(ContextEnvironment(ctx), iniPath, buffer, capacity);
}

DWORD ComputePerUserSettingsDir(WCHAR* buffer, DWORD capacity) {
  // With neither a context nor a printer, the result rests on the platform's answers alone.
  return ChainPerUserSettingsDir(PrinterEnvironment(nullptr), nullptr, buffer, capacity);
}

WCHAR* GetDriverDirectory(SettingsContext* ctx) {
  // The result is written into the work area and the same buffer is returned each time, so a later
  // call overwrites what an earlier caller still points to. Both ctx and its work area must exist.
  return ChainDriverDirectory(ContextEnvironment(ctx), ctx->workArea->driverDirectory);
}

WCHAR* GetDriverDirectoryForPrinter(HANDLE printer, WCHAR* buffer) {
  return ChainDriverDirectory(PrinterEnvironment(printer), buffer);
}

WCHAR* GetUserSettingsIniPath(SettingsContext* ctx) {
  // The INI path buffer is input as well as output: the chain reads the current path before
  // rebuilding it in place.
  return ChainUserSettingsIniPath(ContextEnvironment(ctx), ctx->modelInfo->userIniName, ctx->workArea->kind,
                                  ctx->workArea->iniPath);
}

int BuildIniFileName(WCHAR* buffer, int mode, HANDLE printer) {
  if (!buffer) return 0;
  // Emptied first, so that the early returns below leave an empty string and not the caller's old
  // text.
  buffer[0] = 0;
  const WCHAR* name = GetSettingsCatalogue()->modelInfo->userIniName;
  if (!name || !*name) return 0;
  // A name with a drive, such as "C:\x.ini", is already complete and is copied without looking up
  // a folder.
  if (name[1] == u':') return WideCopy(buffer, MAX_PATH, name);
  WCHAR folder[MAX_PATH] = {};
  // Mode 1 ignores the printer; every other mode asks for the settings directory of that printer.
  DWORD found = mode == 1 ? ComputePerUserSettingsDir(folder, MAX_PATH)
                          : GetSettingsDirectoryForPrinter(folder, MAX_PATH, printer);
  if (!found) return 0;
  ChainJoin(buffer, MAX_PATH, folder, name);
  return buffer[0] != 0;
}

WCHAR* MakeSystemParentDirPath(WCHAR* dest, DWORD capacity, const WCHAR* path) {
  return ChainMakeSystemParentDirPath(PrinterEnvironment(nullptr), dest, capacity, path);
}

int ExpandPathPrefix(WCHAR* path, DWORD capacity, int mode, SettingsContext* ctx) {
  return ChainExpandPathPrefix(ContextEnvironment(ctx), path, capacity, mode);
}

int ExpandSystemPathPrefix(WCHAR* path, DWORD capacity, SettingsContext* ctx) {
  return ChainExpandSystemPathPrefix(ContextEnvironment(ctx), path, capacity);
}

WCHAR* MakeDriverDirPath(WCHAR* dest, DWORD capacity, const WCHAR* name, HANDLE printer) {
  if (!dest || !name || capacity == 0) return dest;
  WCHAR folder[MAX_PATH] = {};
  // DriverDirectoryOf is asked directly, not through ChainDriverDirectory, so the fallback folder
  // below the system directory is not used here.
  if (!DriverDirectoryOf(printer, folder)) return dest;  // left unchanged
  WideCopy(dest, capacity, (std::u16string(folder) + name).c_str());
  return dest;
}

int GetUserCopyFilePath(WCHAR* dest, const WCHAR* filePath, DWORD capacity, SettingsContext* ctx) {
  if (!dest || !filePath || capacity == 0) return 0;
  WCHAR folder[MAX_PATH] = {};
  if (!ChainUserCopyFolder(ContextEnvironment(ctx), ctx->workArea->iniPath, ctx->workArea->kind, folder,
                           MAX_PATH))
    return 0;
  // The path is built in two steps within dest: folder and file name first, then the extension is
  // replaced in place. With folder "F", "C:\a\b.zsd" becomes "F\b.zsd" and then "F\b.zsr".
  ChainJoin(dest, capacity, folder, FindFileName(filePath));
  if (!dest[0]) return 0;
  return ReplaceFileExtension(dest, dest, kUserCopyExtension, capacity) != nullptr;
}
