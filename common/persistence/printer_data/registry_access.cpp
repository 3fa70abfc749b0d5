// Values of the machine's registry: the driver's own key and the keys that
// tell whether a companion application is installed.
#include "persistence/printer_data/registry_access.h"

int ReadMachineRegistryValue(const WCHAR* keyPath, const WCHAR* valueName, void* buffer, DWORD size) {
  if (!keyPath || !valueName || !buffer || size == 0) return 0;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
  DWORD type = 0, read = size;
  // The size goes in as the buffer's capacity, so a value that does not fit fails the query and
  // gives 0. The type is not checked: the caller must know what the value holds.
  LSTATUS status = RegQueryValueExW(key, valueName, nullptr, &type, static_cast<LPBYTE>(buffer), &read);
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

int ReadDriverRegistryValue(const WCHAR* valueName, void* buffer, DWORD size) {
  return ReadMachineRegistryValue(kDriverRegistryKey, valueName, buffer, size);
}

int IsCompanionAppInstalled(int kind, SettingsContext*) {
  const WCHAR* key = nullptr;
  const WCHAR* value = nullptr;
  if (kind == kCompanionJobBinding) key = u"Software\\KESTO\\TaskBlend\\Liaset", value = u"INSTALL_COUNT";
  else if (kind == kCompanionPreview) key = u"Software\\KESTO\\TaskBlend\\Preview", value = u"VERSION";
  else return 0;
  // Zeroed first, so a value shorter than four bytes leaves the rest at 0. Any non-zero byte
  // counts as installed: a DWORD of 256 sets only bytes[1] and still gives 1.
  BYTE bytes[4] = {};
  if (!ReadMachineRegistryValue(key, value, bytes, sizeof bytes)) return 0;
  return (bytes[0] | bytes[1] | bytes[2] | bytes[3]) != 0;
}
