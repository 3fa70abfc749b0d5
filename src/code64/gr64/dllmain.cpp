// Module entry point: records the module handle for the library's own use.
#include <windows.h>
#include "description/cache.h"
#include "settings/host_library.h"

static HINSTANCE g_module = nullptr;


extern "C" __attribute__((visibility("default"))) BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == 1) g_module = instance;  // process attach
  if (reason == 1) SetHostLibrary(kHostGraphics);
  if (reason == 0) FreeDescriptionCache();  // process detach: the loaded descriptions go
  return TRUE;
}
