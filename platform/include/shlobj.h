// Known folders and the task memory their paths are returned in.
#pragma once
#include "wintypes.h"
#include "winerror.h"

#ifndef HRESULT_FROM_WIN32
#define HRESULT_FROM_WIN32(x) \
  ((HRESULT)(x) <= 0 ? ((HRESULT)(x)) : ((HRESULT)(((x)&0x0000FFFF) | (7 << 16) | 0x80000000)))
#endif

WINBASEAPI LPVOID WINAPI CoTaskMemAlloc(SIZE_T cb);
WINBASEAPI void WINAPI CoTaskMemFree(LPVOID pv);

#define KF_FLAG_DEFAULT 0x00000000
#define KF_FLAG_CREATE 0x00008000
#define KF_FLAG_DONT_VERIFY 0x00004000

// The folders known here; per-user folders lie under the user's profile.
#define KNOWN_FOLDER_ROW(name, d1, d2, d3, b0, b1, b2, b3, b4, b5, b6, b7, base, path) \
  WINBASEAPI const KNOWNFOLDERID name;
#include "known_folders.inc"
#undef KNOWN_FOLDER_ROW

// The folder's path in new task memory (free it with CoTaskMemFree); the
// folder exists afterwards. hToken null means the current user.
// HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) for a folder not known here.
WINBASEAPI HRESULT WINAPI SHGetKnownFolderPath(REFKNOWNFOLDERID rfid, DWORD dwFlags, HANDLE hToken, PWSTR* ppszPath);

// Folders by the older numbering; only the ones the driver asks for.
#define CSIDL_PERSONAL 0x0005
#define CSIDL_FLAG_CREATE 0x8000
#define SHGFP_TYPE_CURRENT 0
#define SHGFP_TYPE_DEFAULT 1
// The folder's path into pszPath (MAX_PATH characters); E_INVALIDARG for a
// folder not known here.
WINBASEAPI HRESULT WINAPI SHGetFolderPathW(HWND hwnd, int csidl, HANDLE hToken, DWORD dwFlags, LPWSTR pszPath);
