// Module entry point: the common library's process-wide locks live from
// attach to detach; at detach the loaded descriptions and every parked
// context go with them.
#include <windows.h>
#include "session/module_entry.h"
#include "query_api.h"

static HINSTANCE g_module = nullptr;

ZOLP_EXPORT BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_module = instance;
  RunCommonModuleEntry(reason);
  return TRUE;
}
