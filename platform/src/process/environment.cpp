// The process's Windows environment variables, kept apart from the host's so
// that Windows paths never reach the host's own PATH.
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include "text/utf.h"
#include "text/wide_case.h"
#include "winbase.h"

namespace {

// Held for each use of Table() by the two calls below, which any thread may make.
std::mutex g_environmentLock;

// Names compare without case, as on Windows. A value of nullopt marks a
// variable the process removed.
std::map<std::u16string, std::optional<std::u16string>>& Table() {
  // The map is never freed, so calls made while static objects are destroyed at exit still find
  // it.
  static auto* table = [] {
    // These rows hide the host's variables of the same names, because a name found here is never
    // looked up in the host.
    auto* t = new std::map<std::u16string, std::optional<std::u16string>>();
    (*t)[u"PATH"] = std::u16string(u"C:\\Windows\\system32;C:\\Windows");
    (*t)[u"SYSTEMROOT"] = std::u16string(u"C:\\Windows");
    (*t)[u"WINDIR"] = std::u16string(u"C:\\Windows");
    return t;
  }();
  return *table;
}

std::u16string Key(LPCWSTR name) {
  std::u16string key(name);
  for (char16_t& c : key) c = zolp::UpperCase(c);
  return key;
}

}  // namespace

DWORD WINAPI GetEnvironmentVariableW(LPCWSTR lpName, LPWSTR lpBuffer, DWORD nSize) {
  if (!lpName || !*lpName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string value;
  {
    std::lock_guard<std::mutex> hold(g_environmentLock);
    auto it = Table().find(Key(lpName));
    if (it != Table().end()) {
      // A removed variable ends the search here; going on to getenv would bring back the host's
      // value.
      if (!it->second) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
      }
      value = *it->second;
    } else {
      const char* host = std::getenv(zolp::Utf16ToUtf8(lpName).c_str());
      if (!host) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
      }
      value = zolp::Utf8ToUtf16(host);
    }
  }
  // With the 10 units of "C:\Windows", nSize 10 writes nothing and returns 11, the room needed
  // with the terminator; nSize 11 copies the text and returns 10.
  if (!lpBuffer || nSize <= value.size()) return DWORD(value.size() + 1);
  value.copy(lpBuffer, value.size());
  lpBuffer[value.size()] = 0;
  return DWORD(value.size());
}

BOOL WINAPI SetEnvironmentVariableW(LPCWSTR lpName, LPCWSTR lpValue) {
  if (!lpName || !*lpName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> hold(g_environmentLock);
  // Removal stores a mark instead of erasing the row, since an erased name would fall through to
  // the host. An empty lpValue is a set variable of length 0.
  if (lpValue) Table()[Key(lpName)] = std::u16string(lpValue);
  else Table()[Key(lpName)] = std::nullopt;
  return TRUE;
}
