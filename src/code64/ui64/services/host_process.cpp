// Host process tests.
#include "ui64/services/host_process.h"
#include <windows.h>
#include "persistence/locations/settings_locations.h"

// Compares the running program's own module path with explorer.exe in the Windows directory; a
// failed or cut-off path answers 0.
int IsHostExplorer() {
  WCHAR path[MAX_PATH] = {}, shell[MAX_PATH] = {};
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return 0;
  MakeWindowsDirPath(shell, MAX_PATH, u"explorer.exe");
  return shell[0] && lstrcmpiW(path, shell) == 0 ? 1 : 0;
}
