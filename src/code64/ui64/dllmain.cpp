// Module entry point: records the module handle for the library's own use.
#include <windows.h>
#include "settings/library_variant.h"

static HINSTANCE g_module = nullptr;

// Set at load, before any entry point runs: the common library's variant of this library.
[[maybe_unused]] static const bool g_variantSet = (SetLibraryVariant(&kUserInterfaceLibraryVariant), true);

extern "C" __attribute__((visibility("default"))) BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == 1) g_module = instance;  // process attach
  return TRUE;
}
