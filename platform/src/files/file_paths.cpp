// Path calls: full paths, the current folder, the Windows, system and
// temporary folders, and temporary file names.
#include <atomic>
#include <cerrno>
#include <unistd.h>
#include "file_store.h"
#include "path_map.h"
#include "user_folders.h"
#include "winbase.h"
#include "winfile.h"

// The result is built in full before anything is copied, so the file part can be found from it.
// lpFilePart is cleared first and stays null on each early return.
DWORD WINAPI GetFullPathNameW(LPCWSTR lpFileName, DWORD nBufferLength, LPWSTR lpBuffer, LPWSTR* lpFilePart) {
  if (lpFilePart) *lpFilePart = nullptr;
  if (!lpFileName || !*lpFileName) {
    SetLastError(lpFileName ? ERROR_INVALID_NAME : ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string full;
  if (!zolp::FullWindowsPath(lpFileName, full)) {
    SetLastError(ERROR_INVALID_NAME);
    return 0;
  }
  std::u16string_view in(lpFileName);
  // The name is not empty here, so in.back() is valid. A separator the caller ended with is
  // restored as a backslash: a trailing slash marks a folder, and the file part below depends on
  // it.
  if ((in.back() == u'\\' || in.back() == u'/') && full.back() != u'\\') full += u'\\';
  DWORD n = zolp::CopyPathOut(full, lpBuffer, nBufferLength);
  // A count equal to the path's length is taken as a completed copy; with any other count the
  // pointer stays null. In C:\a\b.txt the last backslash is at index 4, so the file part starts at
  // index 5. A path ending in a backslash has none.
  if (lpFilePart && n == full.size() && full.back() != u'\\') *lpFilePart = lpBuffer + full.find_last_of(u'\\') + 1;
  return n;
}

// No 8.3 name is made: an existing file or folder gets its full path back, which can be longer
// than the name passed in.
DWORD WINAPI GetShortPathNameW(LPCWSTR lpszLongPath, LPWSTR lpszShortPath, DWORD cchBuffer) {
  if (!lpszLongPath || !*lpszLongPath) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (GetFileAttributesW(lpszLongPath) == INVALID_FILE_ATTRIBUTES) return 0;  // its last error stands
  std::u16string full;
  if (!zolp::FullWindowsPath(lpszLongPath, full)) {
    SetLastError(ERROR_INVALID_NAME);
    return 0;
  }
  return zolp::CopyPathOut(full, lpszShortPath, cchBuffer);
}

UINT WINAPI GetSystemDirectoryW(LPWSTR lpBuffer, UINT uSize) {
  return zolp::CopyPathOut(zolp::kSystemFolder, lpBuffer, uSize);
}

UINT WINAPI GetWindowsDirectoryW(LPWSTR lpBuffer, UINT uSize) {
  return zolp::CopyPathOut(zolp::kWindowsFolder, lpBuffer, uSize);
}

// One machine, one Windows folder: the shared folder of a terminal server is the same.
UINT WINAPI GetSystemWindowsDirectoryW(LPWSTR lpBuffer, UINT uSize) {
  return zolp::CopyPathOut(zolp::kWindowsFolder, lpBuffer, uSize);
}

DWORD WINAPI GetTempPathW(DWORD nBufferLength, LPWSTR lpBuffer) {
  std::u16string temp = zolp::UserProfilePath() + u"\\AppData\\Local\\Temp";
  zolp::EnsureFolder(temp);  // a user's temporary folder always exists
  return zolp::CopyPathOut(temp + u"\\", lpBuffer, nBufferLength);
}

// A nonzero uUnique only formats a name and makes no file. Zero searches for a free number and
// leaves an empty file under that name, which reserves it.
UINT WINAPI GetTempFileNameW(LPCWSTR lpPathName, LPCWSTR lpPrefixString, UINT uUnique, LPWSTR lpTempFileName) {
  if (!lpPathName || !lpTempFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string base(lpPathName);
  if (!base.empty() && base.back() != u'\\' && base.back() != u'/') base += u'\\';
  if (lpPrefixString)
    for (int i = 0; i < 3 && lpPrefixString[i]; ++i) base += lpPrefixString[i];
  // There are four digits for each number, so all candidates have one length. Prefix "abc" and
  // 0x1A2 give abc01A2.TMP.
  auto nameOf = [&](UINT unique) {
    static const char16_t digits[] = u"0123456789ABCDEF";
    std::u16string name = base;
    for (int shift = 12; shift >= 0; shift -= 4) name += digits[(unique >> shift) & 0xF];
    return name + u".TMP";
  };
  // As the length does not depend on the number, testing one name covers them all. It must be
  // below MAX_PATH to leave room for the terminating null.
  if (nameOf(0).size() >= MAX_PATH) {
    SetLastError(ERROR_BUFFER_OVERFLOW);
    return 0;
  }
  if (uUnique) {
    // Only the low 16 bits reach the name, while the caller's whole number is returned: 0x12345
    // gives 2345 in the name.
    zolp::CopyPathOut(nameOf(uUnique & 0xFFFF), lpTempFileName, MAX_PATH);
    return uUnique;
  }
  // Numbers are tried from a varying start until a new file can be made.
  static std::atomic<UINT> counter{0};
  UINT start = (UINT(getpid()) * 7919u + ++counter) & 0xFFFF;
  for (UINT i = 0; i < 0xFFFF; ++i) {
    // The range is 1 to 0xFFFF, because a return of 0 means failure. A start of 0xFFFF wraps to 1,
    // and the loop visits each number once.
    UINT unique = (start + i) % 0xFFFF + 1;
    std::u16string name = nameOf(unique);
    // CREATE_NEW tests and creates in one step, so two callers cannot both be given the same name.
    HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      CloseHandle(h);
      zolp::CopyPathOut(name, lpTempFileName, MAX_PATH);
      SetLastError(ERROR_SUCCESS);
      return unique;
    }
    // Only a name already taken moves on to the next number; another error would repeat for each
    // candidate, so it ends the search.
    if (GetLastError() != ERROR_FILE_EXISTS) {
      if (GetLastError() == ERROR_PATH_NOT_FOUND) SetLastError(ERROR_DIRECTORY);
      return 0;
    }
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}

DWORD WINAPI GetCurrentDirectoryW(DWORD nBufferLength, LPWSTR lpBuffer) {
  return zolp::CopyPathOut(zolp::CurrentDirectory(), lpBuffer, nBufferLength);
}

// The host folder is checked before the change, so a missing path or a plain file leaves the
// current folder as it was.
BOOL WINAPI SetCurrentDirectoryW(LPCWSTR lpPathName) {
  std::string host;
  if (!zolp::ResolveFilePath(lpPathName, host)) return FALSE;
  struct stat st {};
  if (stat(host.c_str(), &st) != 0) {
    SetLastError(errno == ENOENT ? zolp::MissingFileCode(host) : zolp::ErrorFromErrno(errno));
    return FALSE;
  }
  if (!S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_DIRECTORY);
    return FALSE;
  }
  if (!zolp::SetCurrentDirectoryPath(lpPathName)) {
    SetLastError(ERROR_INVALID_NAME);
    return FALSE;
  }
  return TRUE;
}
