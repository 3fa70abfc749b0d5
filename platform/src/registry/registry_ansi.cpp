// The ANSI registry calls: names and string data converted with the machine's
// code page; sizes of string data are counted in ANSI bytes.
#include <cstring>
#include <optional>
#include <string>
#include "ini/profile_codepage.h"
#include "winreg.h"

using namespace zolp::profile;

namespace {

// The types whose data the hive holds as UTF-16 and these calls convert; data of any other type
// passes byte for byte.
bool IsText(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

}  // namespace

LSTATUS WINAPI RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult) {
  WideArgument sub(lpSubKey);
  return RegOpenKeyExW(hKey, sub.get(), ulOptions, samDesired, phkResult);
}

LSTATUS WINAPI RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR, DWORD dwOptions, REGSAM samDesired,
                               const SECURITY_ATTRIBUTES* lpSecurityAttributes, PHKEY phkResult,
                               LPDWORD lpdwDisposition) {
  WideArgument sub(lpSubKey);
  // The class string is not converted, as the wide call ignores its class parameter as well.
  return RegCreateKeyExW(hKey, sub.get(), Reserved, nullptr, dwOptions, samDesired, lpSecurityAttributes, phkResult,
                         lpdwDisposition);
}

LSTATUS WINAPI RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                                LPDWORD lpcbData) {
  // Tested here because the wide calls below get nullptr for lpReserved and would not see a bad
  // one.
  if (lpReserved || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
  WideArgument name(lpValueName);
  DWORD type = 0, length = 0;
  // The first call asks only for the length, the second fills a buffer of that length. The ANSI
  // size is known only after conversion, so the data is fetched even when the caller wants just
  // the size.
  if (LSTATUS error = RegQueryValueExW(hKey, name.get(), nullptr, &type, nullptr, &length)) return error;
  std::string data(length, '\0');
  if (LSTATUS error = RegQueryValueExW(hKey, name.get(), nullptr, &type, reinterpret_cast<LPBYTE>(data.data()), &length))
    return error;
  // The value may have become shorter between the two calls; length now holds what the second one
  // stored.
  data.resize(length);
  if (IsText(type)) {
    // Whole UTF-16 units only: an odd last byte is dropped.
    std::u16string wide(data.size() / 2, u'\0');
    memcpy(wide.data(), data.data(), wide.size() * 2);
    data = EncodeAnsi(wide, AnsiCodePage());
  }
  if (lpType) *lpType = type;
  if (!lpcbData) return 0;
  // Keeps the caller's capacity before the size replaces it. That size is the converted one: with
  // a single-byte code page, "AB" and its zero are 6 bytes in the hive and 3 here.
  DWORD have = *lpcbData;
  *lpcbData = DWORD(data.size());
  if (!lpData) return 0;
  if (have < data.size()) return ERROR_MORE_DATA;
  memcpy(lpData, data.data(), data.size());
  return 0;
}

LSTATUS WINAPI RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData,
                              DWORD cbData) {
  if (!lpData && cbData) return ERROR_INVALID_PARAMETER;
  WideArgument name(lpValueName);
  // Empty data has nothing to convert, so it goes straight on, even for a string type.
  if (!IsText(dwType) || !cbData) return RegSetValueExW(hKey, name.get(), Reserved, dwType, lpData, cbData);
  // The view takes its length from cbData and not from the first zero, so the later strings of a
  // REG_MULTI_SZ are included.
  std::u16string wide = DecodeAnsi(std::string_view(reinterpret_cast<const char*>(lpData), cbData), AnsiCodePage());
  return RegSetValueExW(hKey, name.get(), Reserved, dwType, reinterpret_cast<const BYTE*>(wide.data()),
                        DWORD(wide.size() * 2));
}

LSTATUS WINAPI RegDeleteValueA(HKEY hKey, LPCSTR lpValueName) {
  WideArgument name(lpValueName);
  return RegDeleteValueW(hKey, name.get());
}

LSTATUS WINAPI RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey) {
  WideArgument sub(lpSubKey);
  return RegDeleteKeyW(hKey, sub.get());
}
