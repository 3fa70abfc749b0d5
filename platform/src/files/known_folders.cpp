// SHGetKnownFolderPath, GetUserProfileDirectoryW and task memory.
#include <cstdlib>
#include <cstring>
#include "security/security_token.h"
#include "shlobj.h"
#include "user_folders.h"
#include "userenv.h"
#include "winbase.h"

// The row list is included twice with different meanings of this macro. Here each row defines its
// GUID constant and ignores base and path; the table below then takes the address of that
// constant, so this pass must come first.
#define KNOWN_FOLDER_ROW(name, d1, d2, d3, b0, b1, b2, b3, b4, b5, b6, b7, base, path) \
  const KNOWNFOLDERID name = {d1, d2, d3, {b0, b1, b2, b3, b4, b5, b6, b7}};
#include "known_folders.inc"
#undef KNOWN_FOLDER_ROW

namespace {

// PROFILE rows hold a path appended to the user's profile path; ROOT rows hold a complete path.
enum Base { PROFILE,
            ROOT };

struct FolderRow {
  const KNOWNFOLDERID* id;
  Base base;
  const char16_t* path;
};

const FolderRow kFolders[] = {
#define KNOWN_FOLDER_ROW(name, d1, d2, d3, b0, b1, b2, b3, b4, b5, b6, b7, base, path) {&name, base, path},
#include "known_folders.inc"
#undef KNOWN_FOLDER_ROW
};

// The user a token names; a null token is the current user.
bool UserOfToken(HANDLE token, std::string& userName) {
  if (!token) {
    userName = zolp::EffectiveToken()->userName;
    return true;
  }
  auto object = zolp::LookupHandleAs<zolp::TokenObject>(token);
  if (!object) return false;
  userName = object->userName;
  return true;
}

}  // namespace

// malloc(0) may return null, so one byte is asked for instead and null always means that memory
// ran out.
LPVOID WINAPI CoTaskMemAlloc(SIZE_T cb) { return std::malloc(cb ? cb : 1); }

void WINAPI CoTaskMemFree(LPVOID pv) { std::free(pv); }

// Finds the user first, then the row with the same GUID bytes, makes sure its folder exists and
// returns a copy of the path. The output is nulled early, so later failures leave no stale
// pointer. On success the caller owns the copy and releases it with CoTaskMemFree.
HRESULT WINAPI SHGetKnownFolderPath(REFKNOWNFOLDERID rfid, DWORD, HANDLE hToken, PWSTR* ppszPath) {
  if (!ppszPath) return E_INVALIDARG;
  *ppszPath = nullptr;
  std::string user;
  if (!UserOfToken(hToken, user)) return E_INVALIDARG;
  for (const FolderRow& row : kFolders) {
    if (std::memcmp(row.id, &rfid, sizeof(GUID)) != 0) continue;
    std::u16string path = row.base == PROFILE ? zolp::UserProfilePath(user) + row.path : std::u16string(row.path);
    // The machine's standard folders exist.
    if (!zolp::EnsureFolder(path)) return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
    auto* out = static_cast<PWSTR>(CoTaskMemAlloc((path.size() + 1) * sizeof(WCHAR)));
    if (!out) return E_OUTOFMEMORY;
    std::memcpy(out, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
    *ppszPath = out;
    return S_OK;
  }
  return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
}

BOOL WINAPI GetUserProfileDirectoryW(HANDLE hToken, LPWSTR lpProfileDir, LPDWORD lpcchSize) {
  auto token = zolp::LookupHandleAs<zolp::TokenObject>(hToken);
  if (!token) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!lpcchSize) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!(token->access & TOKEN_QUERY)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  std::u16string path = zolp::UserProfilePath(token->userName);
  // Counted in characters with the terminator: a path of 15 needs 16. A null buffer or a capacity
  // of 15 gets 16 back in lpcchSize with ERROR_INSUFFICIENT_BUFFER, so a caller can ask for the
  // size first and call again.
  DWORD needed = DWORD(path.size() + 1);
  if (!lpProfileDir || *lpcchSize < needed) {
    *lpcchSize = needed;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  zolp::EnsureFolder(path);
  std::memcpy(lpProfileDir, path.c_str(), needed * sizeof(WCHAR));
  *lpcchSize = needed;
  return TRUE;
}

HRESULT WINAPI SHGetFolderPathW(HWND, int csidl, HANDLE hToken, DWORD, LPWSTR pszPath) {
  if (!pszPath) return E_INVALIDARG;
  pszPath[0] = 0;
  // The create flag is masked out because the folder is created either way by the call below.
  if ((csidl & ~CSIDL_FLAG_CREATE) != CSIDL_PERSONAL) return E_INVALIDARG;
  PWSTR path = nullptr;
  HRESULT hr = SHGetKnownFolderPath(FOLDERID_Documents, 0, hToken, &path);
  if (FAILED(hr)) return hr;
  size_t n = std::char_traits<char16_t>::length(path);
  // n leaves out the terminator, so with MAX_PATH at 260 a path of 259 characters still fits and
  // one of 260 does not. The temporary copy is freed on both ways out.
  if (n >= MAX_PATH) {
    CoTaskMemFree(path);
    return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
  }
  std::memcpy(pszPath, path, (n + 1) * sizeof(WCHAR));
  CoTaskMemFree(path);
  return S_OK;
}
