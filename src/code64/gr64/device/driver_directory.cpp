// The driver directory from the spooler's driver information.
#include "gr64/device/driver_directory.h"
#include <winspool.h>
#include "gr64/device/pdev.h"

namespace {

// Asks the spooler for the printer's driver record, keeps the directory part of the driver file's
// path in the caller's buffer, and appends it to this process's PATH if it is not found there. On
// request the spool helper library's name is then joined to that directory. Temporary blocks come
// from the record's pool and go back to it before return.
constexpr DWORD kLongestDriverPath = 240;
constexpr DWORD kLocalPathChars = 4096;

DWORD Length(const WCHAR* s) {
  DWORD n = 0;
  while (s[n]) ++n;
  return n;
}

// Plain substring test: case counts, and an empty part is found in any text.
bool Contains(const WCHAR* text, const WCHAR* part) {
  DWORD n = Length(part);
  for (; *text; ++text) {
    DWORD i = 0;
    while (i < n && text[i] == part[i]) ++i;
    if (i == n) return true;
  }
  return n == 0;
}

// The directory appended to PATH unless PATH holds it already.
void AddToPath(Pdev* pdev, const WCHAR* directory) {
  WCHAR local[kLocalPathChars];
  WCHAR* path = local;
  DWORD capacity = kLocalPathChars;
  DWORD length = GetEnvironmentVariableW(u"PATH", local, kLocalPathChars);
  if (length >= kLocalPathChars) length = kLocalPathChars;  // too small: the size needed came back
  DWORD dirLength = Length(directory);
  // The separator and terminator must fit too: with 4000 characters in PATH, a directory of 94
  // still uses the stack buffer and one of 95 takes the pool.
  if (length + dirLength + 1 >= kLocalPathChars) {
    DWORD need = GetEnvironmentVariableW(u"PATH", nullptr, 0);
    capacity = need + dirLength + 2;
    path = static_cast<WCHAR*>(DevicePoolAlloc(pdev->pool, SIZE_T(capacity) * sizeof(WCHAR)));
    if (!path) return;
    length = GetEnvironmentVariableW(u"PATH", path, capacity);
    if (length >= capacity) length = 0;
  }
  path[length] = 0;
  if (!Contains(path, directory)) {
    path[length] = u';';
    for (DWORD i = 0; i <= dirLength; ++i) path[length + 1 + i] = directory[i];
    SetEnvironmentVariableW(u"PATH", path);
  }
  if (path != local) DevicePoolFree(pdev->pool, path);
}

}  // namespace

int PrepareDriverDirectory(Pdev* pdev, HANDLE printer, WCHAR* path, BOOL withLibrary) {
  if (!pdev || !path) return 0;
  DWORD needed = 0;
  // The call with no buffer only obtains the size; zero means there is nothing to read.
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  if (needed == 0) return 0;
  auto* info = static_cast<DRIVER_INFO_2W*>(DevicePoolAlloc(pdev->pool, needed));
  if (!info) return 0;
  bool ok = GetPrinterDriverW(printer, nullptr, 2, reinterpret_cast<BYTE*>(info), needed, &needed) &&
            info->pDriverPath && Length(info->pDriverPath) <= kLongestDriverPath;
  if (ok) {
    DWORD n = Length(info->pDriverPath);
    // The strings lie inside info's block, so the path is copied out before that block is freed.
    for (DWORD i = 0; i <= n; ++i) path[i] = info->pDriverPath[i];
  }
  DevicePoolFree(pdev->pool, info);
  if (!ok) return 0;
  WCHAR* cut = nullptr;
  for (WCHAR* p = path; *p; ++p)
    if (*p == u'\\') cut = p;
  if (!cut) return 0;
  *cut = 0;
  AddToPath(pdev, path);
  if (!withLibrary) return 1;
  if (!pdev->helperLibraryName) return 0;
  DWORD at = Length(path), name = Length(pdev->helperLibraryName);
  // The terminator lands at index at + 1 + name, so 259 is the last value that fits.
  if (at + 1 + name >= MAX_PATH) return 0;
  path[at] = u'\\';
  for (DWORD i = 0; i <= name; ++i) path[at + 1 + i] = pdev->helperLibraryName[i];
  return 1;
}
