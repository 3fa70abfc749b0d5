// Module entry point: records the module handle for the library's own use.
#include <windows.h>

static HINSTANCE g_module = nullptr;


extern "C" __attribute__((visibility("default"))) BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_module = instance;
  return TRUE;
}
