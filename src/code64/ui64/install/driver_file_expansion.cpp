// Expansion programs of the driver package. The list is outside input: a
// program runs only when its name stays inside the driver directory, it is
// started by path with an empty command line (never through a shell), and
// the installation waits for it to end.
#include "ui64/install/driver_file_expansion.h"
#include <windows.h>
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "settings/text/wide_text.h"

namespace {

constexpr WCHAR kExpandSection[] = u"Expand File";

// The two lists in the order they run: {count key, entry key format, the
// list's current directory is the system directory}.
struct ExpansionList {
  const WCHAR* countKey;
  const WCHAR* entryFormat;
  bool systemDirectory;
};
constexpr ExpansionList kLists[] = {
    {u"SystemDirfiles", u"SystemDir%d", true},
    {u"DriverDirfiles", u"DriverDir%d", false},
};

// A listed name: relative, without a drive and without a ".." step.
bool IsPlainRelativeName(const WCHAR* name) {
  if (!name[0] || name[0] == u'\\' || name[0] == u'/') return false;
  const WCHAR* step = name;
  for (const WCHAR* p = name;; ++p) {
    if (*p == u':') return false;
    if (*p == u'\\' || *p == u'/' || *p == 0) {
      if (p - step == 2 && step[0] == u'.' && step[1] == u'.') return false;
      if (*p == 0) return true;
      step = p + 1;
    }
  }
}

// Starts the program hidden in the directory and waits for it; false when
// it cannot be started.
bool RunHidden(const WCHAR* program, const WCHAR* directory) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION process = {};
  WCHAR commandLine[1] = {};
  if (!CreateProcessW(program, commandLine, nullptr, nullptr, FALSE, 0, nullptr, directory, &startup, &process))
    return false;
  WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

}  // namespace

void ExpandCompressedDriverFiles(SettingsContext* ctx) {
  if (!ctx) return;
  const WCHAR* ini = GetModelListIniPath(ctx);
  int counts[2] = {};
  for (int i = 0; i < 2; ++i) counts[i] = int(ReadIniInt(kExpandSection, kLists[i].countKey, 0, ini));
  if (counts[0] == 0 && counts[1] == 0) return;
  WCHAR driverDirectory[MAX_PATH] = {};
  WideCopy(driverDirectory, MAX_PATH, GetDriverDirectory(ctx));
  WCHAR systemDirectory[MAX_PATH] = {};
  if (!GetSystemDirectoryW(systemDirectory, MAX_PATH)) systemDirectory[0] = 0;
  for (int list = 0; list < 2; ++list) {
    const WCHAR* directory = kLists[list].systemDirectory ? systemDirectory : driverDirectory;
    for (int i = 1; i <= counts[list]; ++i) {
      WCHAR key[64], name[MAX_PATH] = {};
      wsprintfW(key, kLists[list].entryFormat, i);
      if (!ReadIniString(kExpandSection, key, u"", name, MAX_PATH, ini)) continue;
      WCHAR program[MAX_PATH] = {};
      if (!WideCopy(program, MAX_PATH, driverDirectory) || !WideAppend(program, MAX_PATH, name)) continue;
      if (!IsPlainRelativeName(name) || !IsPathInsideFolder(program, driverDirectory)) continue;
      RunHidden(program, directory);
    }
  }
}
