// Module entry point: records the module handle for the library's own use.
#include <windows.h>
#include "settings/library_variant.h"
#include "description/cache.h"

static HINSTANCE g_module = nullptr;

// Set at load, before any entry point runs: the common library's variant of this library.
[[maybe_unused]] static const bool g_variantSet = (SetLibraryVariant(&kGraphicsLibraryVariant), true);

extern "C" __attribute__((visibility("default"))) BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == 1) g_module = instance;  // process attach
  if (reason == 0) FreeDescriptionCache();  // process detach: the loaded descriptions go
  return TRUE;
}
