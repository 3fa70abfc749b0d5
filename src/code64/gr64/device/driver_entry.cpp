// The library's entry: module attach and detach, the driver query and the
// function table handed to the engine.
#include <windows.h>
#include <winddi.h>
#include "description/cache/cache.h"
#include "gr64/device/gr_export.h"
#include "gr64/device/hooks.h"
#include "gr64/device/pdev.h"
#include "persistence/system/process_locks.h"
#include "session/module_entry.h"
#include "settings/context/context.h"
#include "settings/library/entry_guard.h"

namespace {

// Written once at process attach.
HMODULE g_module = nullptr;

constexpr ULONG kDriverVersion = DDI_DRIVER_VERSION_NT5_01_SP1;

// Function pointers of every shape go into the table as PFN.
template <class F>
PFN AsPfn(F* hook) {
  return reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(hook));
}

// Built from function_table.def, one row per hook. The engine receives a pointer to this array, so
// it must live as long as the library stays loaded.
DRVFN g_functions[] = {
#define ZOLP_HOOK(index, hook) {index, AsPfn(hook)},
#include "gr64/device/function_table.def"
#undef ZOLP_HOOK
};
// Adding or removing a row in the .def file stops the build until this count is changed with it.
static_assert(sizeof g_functions / sizeof g_functions[0] == 30);

}  // namespace

// Null until the process attach has run.
HMODULE GetGraphicsModuleHandle() { return g_module; }

// The module handle is stored before the common entry runs, so code reached from there can already
// ask for it. The common entry sees every reason, not just process attach.
GR_EXPORT BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  return GuardEntry<BOOL>(FALSE, [&]() -> BOOL {
    if (reason == DLL_PROCESS_ATTACH) g_module = instance;
    RunCommonModuleEntry(reason);
    return TRUE;
  });
}

GR_EXPORT BOOL WINAPI DrvQueryDriverInfo(DWORD query, PVOID buffer, DWORD size, PDWORD needed) {
  return GuardEntry<BOOL>(FALSE, [&]() -> BOOL {
    if (query != DRVQUERY_USERMODE) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    // The size is reported before the buffer is tested, so a caller may pass a null buffer first
    // to learn how much to allocate.
    if (needed) *needed = sizeof(DWORD);
    if (!buffer || size < sizeof(DWORD)) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return FALSE;
    }
    *static_cast<DWORD*>(buffer) = 1;
    return TRUE;
  });
}

// The body of DrvEnableDriver.
static BOOL EnableDriverImpl(ULONG engineVersion, ULONG size, DRVENABLEDATA* enableData) {
  // The version is tested first: an engine that is too old gets ERROR_BAD_DRIVER_LEVEL even when
  // its buffer is unusable as well.
  if (engineVersion < DDI_DRIVER_VERSION_NT5) {
    SetLastError(ERROR_BAD_DRIVER_LEVEL);
    return FALSE;
  }
  // Nothing is written to enableData until both its size and its pointer have passed.
  if (size < sizeof(DRVENABLEDATA) || !enableData) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  enableData->iDriverVersion = kDriverVersion;
  enableData->c = sizeof g_functions / sizeof g_functions[0];
  enableData->pdrvfn = g_functions;
  // The locks are set up here, before the engine calls any hook from the table.
  InitProcessLocks();
  return TRUE;
}

GR_EXPORT BOOL WINAPI DrvEnableDriver(ULONG engineVersion, ULONG size, DRVENABLEDATA* enableData) {
  return GuardEntry<BOOL>(FALSE, [&]() -> BOOL {
    return EnableDriverImpl(engineVersion, size, enableData);
  });
}

GR_EXPORT VOID WINAPI DrvDisableDriver() {}
