// The 16-bit era's file calls over the file handles: a file number is the
// handle's value.
#include "windows.h"

namespace {

// Translates the old calls into CreateFileA, SetFilePointer, ReadFile and CloseHandle. An HFILE is
// the handle's value kept in an int, and HandleOf widens it back through unsigned, so that no sign
// bit spreads into the upper half of a 64-bit handle.
HANDLE HandleOf(HFILE file) { return reinterpret_cast<HANDLE>(uintptr_t(unsigned(file))); }

}  // namespace

extern "C" {

WINBASEAPI HFILE WINAPI _lopen(LPCSTR lpPathName, int iReadWrite) {
  DWORD access = (iReadWrite & 3) == OF_WRITE       ? GENERIC_WRITE
                 : (iReadWrite & 3) == OF_READWRITE ? GENERIC_READ | GENERIC_WRITE
                                                    : GENERIC_READ;
  DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  switch (iReadWrite & 0x70) {
    case OF_SHARE_EXCLUSIVE: share = 0; break;
    case OF_SHARE_DENY_WRITE: share = FILE_SHARE_READ; break;
    case OF_SHARE_DENY_READ: share = FILE_SHARE_WRITE; break;
    default: break;
  }
  HANDLE file = CreateFileA(lpPathName, access, share, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return HFILE_ERROR;
  uintptr_t value = reinterpret_cast<uintptr_t>(file);
  // A handle too large for a positive HFILE could not be told from an error or turned back, so it
  // is closed and the open fails.
  if (value > 0x7FFFFFFF) {
    CloseHandle(file);
    return HFILE_ERROR;
  }
  return HFILE(value);
}

WINBASEAPI LONG WINAPI _llseek(HFILE hFile, LONG lOffset, int iOrigin) {
  // The origins 0, 1 and 2 mean the same in both calls.
  DWORD at = SetFilePointer(HandleOf(hFile), lOffset, nullptr, DWORD(iOrigin));
  return at == INVALID_SET_FILE_POINTER ? HFILE_ERROR : LONG(at);
}

WINBASEAPI UINT WINAPI _lread(HFILE hFile, LPVOID lpBuffer, UINT uBytes) {
  DWORD read = 0;
  return ReadFile(HandleOf(hFile), lpBuffer, uBytes, &read, nullptr) ? read : UINT(HFILE_ERROR);
}

WINBASEAPI HFILE WINAPI _lclose(HFILE hFile) { return CloseHandle(HandleOf(hFile)) ? 0 : HFILE_ERROR; }

}  // extern "C"
