// The system directory and the user's own folders (profile, LocalLow).
#include "persistence/locations/system_folders.h"
#include <string>
#include "persistence/locations/location_chain.h"
#include "persistence/locations/settings_locations.h"
#include "settings/text/wide_text.h"

using namespace persistence;

namespace {

// Finds the system directory, the caller's profile folder and LocalLow, and writes each into a
// buffer the caller supplies. The two user-folder functions load their DLLs through
// LoadSystemLibrary, look the API up by name and unload the DLLs before returning, so a looked-up
// pointer must not outlive its call. A null or zero-size buffer gives 0.
typedef BOOL(WINAPI* GetUserProfileDirectoryFn)(HANDLE token, LPWSTR directory, LPDWORD size);
typedef HRESULT(WINAPI* KnownFolderPathFn)(REFKNOWNFOLDERID id, DWORD flags, HANDLE token, PWSTR* path);
typedef void(WINAPI* TaskMemFreeFn)(LPVOID block);

// The calling thread's token, or the process token when the thread has none.
HANDLE OpenCallerToken() {
  HANDLE token = nullptr;
  if (OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token)) return token;
  // Only "no token" leads on to the process token. After another failure the process's user could
  // be the wrong one for an impersonating thread, so null is returned.
  if (GetLastError() != ERROR_NO_TOKEN) return nullptr;
  if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return token;
  return nullptr;
}

}  // namespace

namespace persistence {

HMODULE LoadSystemLibrary(const WCHAR* name) {
  WCHAR path[MAX_PATH] = {};
  UINT n = GetSystemDirectoryW(path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return nullptr;
  // The directory is copied first because path is also the output of the join.
  ChainJoin(path, MAX_PATH, std::u16string(path).c_str(), name);
  if (!path[0]) return nullptr;
  return LoadLibraryW(path);
}

}  // namespace persistence

DWORD GetSystemDir(WCHAR* buffer, DWORD capacity, SettingsContext*) {
  if (!buffer || capacity == 0) return 0;
  UINT n = GetSystemDirectoryW(buffer, capacity);
  // On success the length excludes the terminator; otherwise it is the size needed.
  // "C:\Windows\system32" returns 19 with capacity 20, but 20 with capacity 19, which empties the
  // buffer.
  if (n == 0 || n >= capacity) {
    buffer[0] = 0;
    return 0;
  }
  return n;
}

int GetUserProfileDir(WCHAR* buffer, DWORD capacity) {
  if (!buffer || capacity == 0) return 0;
  HMODULE library = LoadSystemLibrary(u"UserEnv.dll");
  if (!library) return 0;
  int result = 0;
  auto profileDirectory =
      reinterpret_cast<GetUserProfileDirectoryFn>(GetProcAddress(library, "GetUserProfileDirectoryW"));
  if (profileDirectory) {
    HANDLE token = OpenCallerToken();
    if (token) {
      DWORD size = capacity;
      result = profileDirectory(token, buffer, &size) ? 1 : 0;
      CloseHandle(token);
    }
  }
  FreeLibrary(library);
  return result;
}

int GetLocalAppDataLowDir(WCHAR* buffer, DWORD capacity) {
  if (!buffer || capacity == 0) return 0;
  HMODULE shell = LoadSystemLibrary(u"shell32.dll");
  HMODULE ole = LoadSystemLibrary(u"ole32.dll");
  int result = 0;
  auto knownFolderPath =
      shell ? reinterpret_cast<KnownFolderPathFn>(GetProcAddress(shell, "SHGetKnownFolderPath")) : nullptr;
  auto taskMemFree = ole ? reinterpret_cast<TaskMemFreeFn>(GetProcAddress(ole, "CoTaskMemFree")) : nullptr;
  // Without CoTaskMemFree the returned path could not be released, so it is not requested.
  if (knownFolderPath && taskMemFree) {
    PWSTR path = nullptr;
    if (knownFolderPath(FOLDERID_LocalAppDataLow, 0, nullptr, &path) == S_OK && path)
      result = WideLength(path) < capacity && WideCopy(buffer, capacity, path);
    if (path) taskMemFree(path);
  }
  if (ole) FreeLibrary(ole);
  if (shell) FreeLibrary(shell);
  return result;
}
