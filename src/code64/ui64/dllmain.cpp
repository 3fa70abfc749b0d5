// Module entry point: records the module handle and installs the library's
// variants of the common steps.
#include <windows.h>
#include "ui64/ui_library_hooks.h"

static HINSTANCE g_module = nullptr;


extern "C" __attribute__((visibility("default"))) BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_module = instance;
    InstallUiLibraryHooks();
  }
  return TRUE;
}
