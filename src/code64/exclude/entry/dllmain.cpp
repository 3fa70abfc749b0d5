// Module entry point: the common library's process-wide locks live from
// attach to detach; at detach the loaded descriptions and every parked
// context go with them. The query state starts as a fresh load has it, and
// what callers left open ends with the library: the loader may keep the image
// of an unloaded library, and a later load must not find it.
#include <windows.h>
#include "exclude/entry/query_api.h"
#include "exclude/sessions/exc_session.h"
#include "session/module_entry.h"
#include "settings/library/entry_guard.h"

static HINSTANCE g_module = nullptr;

ZOLP_EXPORT BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  return GuardEntry<BOOL>(FALSE, [&]() -> BOOL {
    if (reason == DLL_PROCESS_ATTACH) {
      g_module = instance;
      RunCommonModuleEntry(reason);
      ResetQueryApiGlobals();
    } else if (reason == DLL_PROCESS_DETACH) {
      CloseAllQueryHandles();
      FreeAllSessions();
      RunCommonModuleEntry(reason);
    }
    return TRUE;
  });
}
