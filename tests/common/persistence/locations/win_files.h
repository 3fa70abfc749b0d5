// Writing test files and their times through the Windows stand-in itself.
#pragma once
#include <windows.h>
#include <string>

// Writes, reads and time-stamps whole files through the Windows file calls, so tests and the code
// under test see the same paths. Each helper opens and closes its own handle, and a file that
// cannot be opened is reported in the return value.
inline bool WriteWinFile(const WCHAR* path, const std::string& bytes) {
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // A write that stores fewer bytes than asked counts as failure, and the handle is closed either
  // way.
  bool ok = WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size();
  CloseHandle(file);
  return ok;
}

inline std::string ReadWinFile(const WCHAR* path) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<missing>";
  std::string bytes(GetFileSize(file, nullptr), '\0');
  DWORD read = 0;
  // An empty file skips the read and returns "", which stays distinct from "<missing>".
  if (!bytes.empty()) ReadFile(file, bytes.data(), DWORD(bytes.size()), &read, nullptr);
  CloseHandle(file);
  return bytes;
}

// Sets the last-write time in 100 ns units.
inline bool SetWinWriteTime(const WCHAR* path, ULONGLONG time) {
  // Opens existing files only, so a wrong path returns false instead of creating an empty file.
  HANDLE file = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  // FILETIME takes the low half first: 0x100000002 becomes low 2 and high 1.
  FILETIME t{DWORD(time), DWORD(time >> 32)};
  bool ok = SetFileTime(file, nullptr, nullptr, &t);
  CloseHandle(file);
  return ok;
}

inline std::u16string Concat(const WCHAR* a, const WCHAR* b) { return std::u16string(a) + b; }
