// The wide registry calls over the hives of the machine root.
#include <algorithm>
#include <cstring>
#include "ini/profile_case.h"
#include "registry_hive.h"
#include "registry_keys.h"
#include "winreg.h"

using namespace zolp;
using namespace zolp::registry;

namespace {

// The key a handle stands for in the hive as it is now, when the handle
// carries the rights asked for.
DWORD ReadKey(HKEY handle, REGSAM need, std::shared_ptr<const Key>& hive, const Key*& key) {
  // On success key points into the tree that hive owns, so the caller must hold hive for as long
  // as it uses key.
  OpenKey open;
  if (DWORD error = ResolveKey(handle, open)) return error;
  // Each bit of need must be there; having some of them is not enough.
  if ((open.access & need) != need) return ERROR_ACCESS_DENIED;
  DWORD error = 0;
  hive = Snapshot(open.hive, error);
  if (!hive) return error;
  key = FindKey(*hive, open.path);
  // The handle stores a path and not a pointer, so a key deleted after it was opened shows up here
  // as a failed lookup.
  return key ? 0 : ERROR_KEY_DELETED;
}

// Changes the key a handle stands for, under its hive's lock.
DWORD WriteKey(HKEY handle, REGSAM need, const std::function<DWORD(Key&, bool&)>& change) {
  OpenKey open;
  if (DWORD error = ResolveKey(handle, open)) return error;
  // Both tests come before Change, so a refused call neither creates folders nor takes a lock.
  if (!MayWrite(open.hive) || (open.access & need) != need) return ERROR_ACCESS_DENIED;
  // The key is looked up again in the tree Change passes in, since that copy is the one that gets
  // stored. Change can run this callback with its batch mutex held, so a callback must not call
  // Snapshot or Change itself.
  return Change(open.hive, [&](Key& root, bool& changed) -> DWORD {
    Key* key = FindKey(root, open.path);
    return key ? change(*key, changed) : DWORD(ERROR_KEY_DELETED);
  });
}

// Splits 64-bit ticks into the two halves of a FILETIME; a null time means the caller does not
// want it.
void PutTime(uint64_t ticks, PFILETIME time) {
  if (!time) return;
  time->dwLowDateTime = DWORD(ticks);
  time->dwHighDateTime = DWORD(ticks >> 32);
}

// Copies a name and its zero into buf of *capacity units: 234 when it does not fit.
DWORD CopyName(const std::u16string& name, LPWSTR buf, LPDWORD capacity) {
  // Capacity counts the zero on the way in but not on the way out: "Run" needs 4 units and reports
  // 3. When the name does not fit, *capacity and the buffer stay as they were.
  if (name.size() + 1 > *capacity) return ERROR_MORE_DATA;
  name.copy(buf, name.size());
  buf[name.size()] = 0;
  *capacity = DWORD(name.size());
  return 0;
}

// The two-call size protocol: no buffer gives the size; a short one 234 and the size.
DWORD CopyData(const std::string& data, LPBYTE buf, LPDWORD size) {
  if (!size) return buf ? ERROR_INVALID_PARAMETER : 0;
  // The capacity must be read before the size overwrites it. With 4 bytes offered for 10 stored,
  // have is 4, *size becomes 10, and the buffer is left alone.
  DWORD have = *size;
  *size = DWORD(data.size());
  if (!buf) return 0;
  if (have < data.size()) return ERROR_MORE_DATA;
  if (!data.empty()) memcpy(buf, data.data(), data.size());
  return 0;
}

// A null name means the same as an empty one: the key's unnamed value.
std::u16string NameOf(LPCWSTR name) { return name ? std::u16string(name) : std::u16string(); }

}  // namespace

LSTATUS WINAPI RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  OpenKey target;
  if (DWORD error = ResolveKey(hKey, target)) return error;
  std::vector<std::u16string> sub;
  if (DWORD error = SplitKeyPath(lpSubKey, sub)) return error;
  // A handle's path is absolute within its hive, so opening a subkey just appends names: a handle
  // on A opened with "B\C" gives A, B, C. No names reopen the key itself.
  target.path.insert(target.path.end(), sub.begin(), sub.end());
  DWORD error = 0;
  auto hive = Snapshot(target.hive, error);
  if (!hive) return error;
  // Existence is tested before rights, so a missing key gives ERROR_FILE_NOT_FOUND whatever access
  // was asked for.
  if (!FindKey(*hive, target.path)) return ERROR_FILE_NOT_FOUND;
  if (DWORD denied = GrantAccess(target.hive, samDesired, target.access)) return denied;
  *phkResult = NewKeyHandle(target);
  return 0;
}

LSTATUS WINAPI RegOpenKeyW(HKEY hKey, LPCWSTR lpSubKey, PHKEY phkResult) {
  return RegOpenKeyExW(hKey, lpSubKey, 0, MAXIMUM_ALLOWED, phkResult);
}

LSTATUS WINAPI RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, LPWSTR, DWORD, REGSAM samDesired,
                               const SECURITY_ATTRIBUTES*, PHKEY phkResult, LPDWORD lpdwDisposition) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  OpenKey base;
  if (DWORD error = ResolveKey(hKey, base)) return error;
  std::vector<std::u16string> sub;
  if (DWORD error = SplitKeyPath(lpSubKey, sub)) return error;
  OpenKey target = base;
  target.path.insert(target.path.end(), sub.begin(), sub.end());
  DWORD error = 0;
  auto hive = Snapshot(target.hive, error);
  if (!hive) return error;
  bool created = false;
  // This first look needs no write rights, so a key that already exists opens even in a hive that
  // may not be written.
  if (!FindKey(*hive, target.path)) {
    // The right to create is taken from the handle passed in, not from samDesired, which concerns
    // the new handle.
    if (!MayWrite(base.hive) || !(base.access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
    error = Change(base.hive, [&](Key& root, bool& changed) -> DWORD {
      // The hive may have changed since the snapshot. If the base key is gone, creating the path
      // would bring it back, so the call fails instead.
      if (!FindKey(root, base.path)) return ERROR_KEY_DELETED;
      CreateKey(root, target.path, created, Now());
      // If the key appeared after the snapshot, CreateKey finds it and created stays false:
      // nothing is written and the disposition says it was opened.
      changed = created;
      return 0;
    });
    if (error) return error;
  }
  if (DWORD denied = GrantAccess(target.hive, samDesired, target.access)) return denied;
  *phkResult = NewKeyHandle(target);
  if (lpdwDisposition) *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return 0;
}

LSTATUS WINAPI RegCreateKeyW(HKEY hKey, LPCWSTR lpSubKey, PHKEY phkResult) {
  return RegCreateKeyExW(hKey, lpSubKey, 0, nullptr, 0, MAXIMUM_ALLOWED, nullptr, phkResult, nullptr);
}

LSTATUS WINAPI RegCloseKey(HKEY hKey) {
  // The predefined roots are constants and not made by NewKeyHandle, so closing one succeeds and
  // leaves it usable.
  if (hKey == HKEY_LOCAL_MACHINE || hKey == HKEY_CURRENT_USER || hKey == HKEY_CLASSES_ROOT) return 0;
  return CloseKeyHandle(hKey) ? 0 : ERROR_INVALID_HANDLE;
}

LSTATUS WINAPI RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                                LPDWORD lpcbData) {
  if (lpReserved || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
  std::shared_ptr<const Key> hive;
  const Key* key = nullptr;
  if (DWORD error = ReadKey(hKey, KEY_QUERY_VALUE, hive, key)) return error;
  const Value* value = FindValue(*key, NameOf(lpValueName));
  if (!value) return ERROR_FILE_NOT_FOUND;
  // The type is set before the copy, so a caller whose buffer is too short still learns both type
  // and size.
  if (lpType) *lpType = value->type;
  return CopyData(value->data, lpData, lpcbData);
}

LSTATUS WINAPI RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData,
                              DWORD cbData) {
  if (!lpData && cbData) return ERROR_INVALID_PARAMETER;
  // The value is built in full before WriteKey, so the callback only has to place it.
  Value value;
  value.name = NameOf(lpValueName);
  value.type = dwType;
  if (cbData) value.data.assign(reinterpret_cast<const char*>(lpData), cbData);
  return WriteKey(hKey, KEY_SET_VALUE, [&](Key& key, bool& changed) -> DWORD {
    auto it = std::find_if(key.values.begin(), key.values.end(),
                           [&](const Value& v) { return EqualsNoCase(v.name, value.name); });
    if (it != key.values.end()) {
      it->type = value.type;  // the stored name keeps its first spelling
      it->data = value.data;
    } else {
      // New values go at the end, so RegEnumValueW sees values in the order they were first set;
      // replacing one keeps its index.
      key.values.push_back(value);
    }
    key.lastWrite = Now();
    // Set even when type and data equal the old ones: each successful call counts as a write and
    // stamps the key.
    changed = true;
    return 0;
  });
}

LSTATUS WINAPI RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
  std::u16string name = NameOf(lpValueName);
  return WriteKey(hKey, KEY_SET_VALUE, [&](Key& key, bool& changed) -> DWORD {
    auto it = std::find_if(key.values.begin(), key.values.end(),
                           [&](const Value& v) { return EqualsNoCase(v.name, name); });
    if (it == key.values.end()) return ERROR_FILE_NOT_FOUND;
    // Later values move down one index: after index 0 is deleted, the former index 1 is at 0,
    // which matters to a caller that deletes while enumerating.
    key.values.erase(it);
    key.lastWrite = Now();
    changed = true;
    return 0;
  });
}

LSTATUS WINAPI RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) {
  // Null is refused, but an empty string is accepted and names the handle's own key.
  if (!lpSubKey) return ERROR_INVALID_PARAMETER;
  OpenKey target;
  if (DWORD error = ResolveKey(hKey, target)) return error;
  std::vector<std::u16string> sub;
  if (DWORD error = SplitKeyPath(lpSubKey, sub)) return error;
  target.path.insert(target.path.end(), sub.begin(), sub.end());
  // An empty path is the root of the hive, which has no parent to be removed from.
  if (target.path.empty() || !MayWrite(target.hive)) return ERROR_ACCESS_DENIED;
  // The key is erased from its parent's list, so the last name is split off: for A, B, C the
  // parent is A, B and the entry sought is C.
  std::vector<std::u16string> parentPath(target.path.begin(), target.path.end() - 1);
  return Change(target.hive, [&](Key& root, bool& changed) -> DWORD {
    Key* parent = FindKey(root, parentPath);
    if (!parent) return ERROR_FILE_NOT_FOUND;
    auto it = std::find_if(parent->subkeys.begin(), parent->subkeys.end(),
                           [&](const Key& k) { return EqualsNoCase(k.name, target.path.back()); });
    if (it == parent->subkeys.end()) return ERROR_FILE_NOT_FOUND;
    // As on Windows, a key with subkeys is not deleted.
    if (!it->subkeys.empty()) return ERROR_ACCESS_DENIED;
    parent->subkeys.erase(it);
    parent->lastWrite = Now();
    changed = true;
    return 0;
  });
}

LSTATUS WINAPI RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved,
                             LPWSTR lpClass, LPDWORD lpcchClass, PFILETIME lpftLastWriteTime) {
  if (!lpName || !lpcchName || lpReserved || (lpClass && !lpcchClass)) return ERROR_INVALID_PARAMETER;
  std::shared_ptr<const Key> hive;
  const Key* key = nullptr;
  if (DWORD error = ReadKey(hKey, KEY_ENUMERATE_SUB_KEYS, hive, key)) return error;
  // Each call takes its own snapshot, so an index refers to the hive as it is at that call. A
  // caller counts up from 0 until this error.
  if (dwIndex >= key->subkeys.size()) return ERROR_NO_MORE_ITEMS;
  const Key& sub = key->subkeys[dwIndex];
  if (DWORD error = CopyName(sub.name, lpName, lpcchName)) return error;
  if (lpClass) {
    // Keys here have no class, so an empty string is returned, which still needs room for its
    // zero.
    if (*lpcchClass == 0) return ERROR_MORE_DATA;
    lpClass[0] = 0;
    *lpcchClass = 0;
  }
  PutTime(sub.lastWrite, lpftLastWriteTime);
  return 0;
}

LSTATUS WINAPI RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName,
                             LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  if (!lpValueName || !lpcchValueName || lpReserved || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
  std::shared_ptr<const Key> hive;
  const Key* key = nullptr;
  if (DWORD error = ReadKey(hKey, KEY_QUERY_VALUE, hive, key)) return error;
  if (dwIndex >= key->values.size()) return ERROR_NO_MORE_ITEMS;
  const Value& value = key->values[dwIndex];
  if (DWORD error = CopyName(value.name, lpValueName, lpcchValueName)) return error;
  if (lpType) *lpType = value.type;
  // Name and type are already written here, so they are valid even when the data gives
  // ERROR_MORE_DATA.
  return CopyData(value.data, lpData, lpcbData);
}

LSTATUS WINAPI RegQueryInfoKeyW(HKEY hKey, LPWSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved,
                                LPDWORD lpcSubKeys, LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen,
                                LPDWORD lpcValues, LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen,
                                LPDWORD lpcbSecurityDescriptor, PFILETIME lpftLastWriteTime) {
  if (lpReserved || (lpClass && !lpcchClass)) return ERROR_INVALID_PARAMETER;
  std::shared_ptr<const Key> hive;
  const Key* key = nullptr;
  if (DWORD error = ReadKey(hKey, KEY_QUERY_VALUE, hive, key)) return error;
  if (lpClass) {
    if (*lpcchClass == 0) return ERROR_MORE_DATA;
    lpClass[0] = 0;
  }
  if (lpcchClass) *lpcchClass = 0;
  // The name maxima are in UTF-16 units without the zero, the data maximum in bytes. A caller
  // sizing a name buffer for the enum calls adds one: a longest name of 12 needs 13. With no
  // subkeys or values they stay 0.
  size_t maxSub = 0, maxName = 0, maxData = 0;
  for (const auto& s : key->subkeys) maxSub = std::max(maxSub, s.name.size());
  for (const auto& v : key->values) {
    maxName = std::max(maxName, v.name.size());
    maxData = std::max(maxData, v.data.size());
  }
  if (lpcSubKeys) *lpcSubKeys = DWORD(key->subkeys.size());
  if (lpcbMaxSubKeyLen) *lpcbMaxSubKeyLen = DWORD(maxSub);
  if (lpcbMaxClassLen) *lpcbMaxClassLen = 0;
  if (lpcValues) *lpcValues = DWORD(key->values.size());
  if (lpcbMaxValueNameLen) *lpcbMaxValueNameLen = DWORD(maxName);
  if (lpcbMaxValueLen) *lpcbMaxValueLen = DWORD(maxData);
  if (lpcbSecurityDescriptor) *lpcbSecurityDescriptor = 0;
  PutTime(key->lastWrite, lpftLastWriteTime);
  return 0;
}
