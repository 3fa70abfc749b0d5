// Module entry point: the loader calls it at process attach and detach. It
// installs the library's variants of the common steps, records the module
// handle and sets up or frees the process-wide state.
#include <windows.h>
#include "settings/library/entry_guard.h"
#include "ui64/modules/ui_library_hooks.h"
#include "ui64/sheets/entry_points.h"

#define UI_EXPORT extern "C" __attribute__((visibility("default")))

UI_EXPORT BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  return GuardEntry<BOOL>(FALSE, [&]() -> BOOL {
    if (reason == DLL_PROCESS_ATTACH) InstallUiLibraryHooks();
    return UiDllMain(instance, reason);
  });
}
