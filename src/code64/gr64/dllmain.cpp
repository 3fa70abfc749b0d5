// Module entry point: records the module handle for the library's own use.
#include <windows.h>
#include "description/cache.h"
#include "settings/host_library.h"

static HINSTANCE g_module = nullptr;

extern "C" __attribute__((visibility("default"))) BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_module = instance;
  if (reason == DLL_PROCESS_ATTACH) SetHostLibrary(kHostGraphics);
  if (reason == DLL_PROCESS_DETACH) FreeDescriptionCache();  // the loaded descriptions go
  return TRUE;
}
