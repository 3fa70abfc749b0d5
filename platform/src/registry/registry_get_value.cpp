// RegGetValueW: a value read with a type restriction and strings that always
// end with their zeros.
#include <cstring>
#include <string>
#include "winreg.h"

#ifndef ERROR_DATATYPE_MISMATCH
#define ERROR_DATATYPE_MISMATCH 1629L
#endif
#ifndef ERROR_NOT_SUPPORTED
#define ERROR_NOT_SUPPORTED 50L
#endif

namespace {

// The restriction bit that admits a value type; 0 for types no bit names.
DWORD TypeBit(DWORD type) {
  switch (type) {
    case REG_NONE: return RRF_RT_REG_NONE;
    case REG_SZ: return RRF_RT_REG_SZ;
    case REG_EXPAND_SZ: return RRF_RT_REG_EXPAND_SZ;
    case REG_BINARY: return RRF_RT_REG_BINARY;
    case REG_DWORD: return RRF_RT_REG_DWORD;
    case REG_MULTI_SZ: return RRF_RT_REG_MULTI_SZ;
    case REG_QWORD: return RRF_RT_REG_QWORD;
    default: return 0;
  }
}

// Pads string data to whole characters ending in one zero (two for a list).
void Terminate(std::string& data, DWORD type) {
  if (type != REG_SZ && type != REG_EXPAND_SZ && type != REG_MULTI_SZ) return;
  if (data.size() % 2) data += '\0';
  size_t zeros = type == REG_MULTI_SZ ? 2 : 1;
  auto endsWithZeros = [&](size_t n) {
    if (data.size() < 2 * n) return false;
    for (size_t i = data.size() - 2 * n; i < data.size(); ++i)
      if (data[i]) return false;
    return true;
  };
  // An empty list is one zero character; otherwise add what is missing.
  if (type == REG_MULTI_SZ && data.empty()) zeros = 1;
  while (!endsWithZeros(zeros)) data.append(2, '\0');
}

LSTATUS Read(HKEY key, LPCWSTR value, DWORD flags, LPDWORD type, PVOID buf, LPDWORD size) {
  DWORD stored = 0, length = 0;
  if (LSTATUS error = RegQueryValueExW(key, value, nullptr, &stored, nullptr, &length)) return error;
  std::string data(length, '\0');
  if (LSTATUS error = RegQueryValueExW(key, value, nullptr, &stored, reinterpret_cast<LPBYTE>(data.data()), &length))
    return error;
  data.resize(length);
  if (!(TypeBit(stored) & flags)) return ERROR_UNSUPPORTED_TYPE;
  // Expanding environment references is not offered; callers ask for the stored text.
  if (stored == REG_EXPAND_SZ && !(flags & RRF_NOEXPAND)) return ERROR_NOT_SUPPORTED;
  if ((stored == REG_DWORD && data.size() != 4) || (stored == REG_QWORD && data.size() != 8))
    return ERROR_DATATYPE_MISMATCH;
  Terminate(data, stored);
  if (type) *type = stored;
  if (!size) return 0;
  DWORD have = *size;
  *size = DWORD(data.size());
  if (!buf) return 0;
  if (have < data.size()) return ERROR_MORE_DATA;
  memcpy(buf, data.data(), data.size());
  return 0;
}

}  // namespace

LSTATUS WINAPI RegGetValueW(HKEY hkey, LPCWSTR lpSubKey, LPCWSTR lpValue, DWORD dwFlags, LPDWORD pdwType,
                            PVOID pvData, LPDWORD pcbData) {
  if (!(dwFlags & RRF_RT_ANY) || (pvData && !pcbData)) return ERROR_INVALID_PARAMETER;
  DWORD capacity = pcbData ? *pcbData : 0;
  HKEY key = hkey;
  LSTATUS result = 0;
  if (lpSubKey && lpSubKey[0]) result = RegOpenKeyExW(hkey, lpSubKey, 0, KEY_QUERY_VALUE, &key);
  if (result == 0) {
    result = Read(key, lpValue, dwFlags, pdwType, pvData, pcbData);
    if (key != hkey) RegCloseKey(key);
  }
  if (result != 0 && pvData && (dwFlags & RRF_ZEROONFAILURE)) memset(pvData, 0, capacity);
  return result;
}
