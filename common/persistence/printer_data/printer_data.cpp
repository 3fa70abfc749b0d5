// Printer data: named values the spooler keeps with each printer, and the
// client settings directory that a shared printer names in them.
#include <string>
#include "persistence/locations/settings_locations.h"
#include "persistence/printer_data/registry_access.h"
#include "settings/text/wide_text.h"

int GetPrinterDataValue(HANDLE printer, void* buffer, DWORD size, const WCHAR* valueName) {
  if (!buffer || size == 0 || !valueName) return 0;
  DWORD type = 0, needed = 0;
  return GetPrinterDataW(printer, const_cast<LPWSTR>(valueName), &type, static_cast<LPBYTE>(buffer), size,
                         &needed) == ERROR_SUCCESS;
}

int SetPrinterDataTyped(HANDLE printer, const void* data, DWORD size, DWORD type, const WCHAR* valueName) {
  if (!data || size == 0 || !valueName) return 0;
  return SetPrinterDataW(printer, const_cast<LPWSTR>(valueName), type,
                         static_cast<LPBYTE>(const_cast<void*>(data)), size) == ERROR_SUCCESS;
}

int SetPrinterDataValue(HANDLE printer, const void* data, DWORD size, const WCHAR* valueName) {
  return SetPrinterDataTyped(printer, data, size, REG_BINARY, valueName);
}

namespace {

// Room left below the path limit for a file name joined later.
constexpr size_t kSpareForPrefixedForms = 47;
constexpr size_t kSpareForUserProfile = 41;

// Whether a configured folder exists. Tested without its trailing separator,
// which the folder search does not accept; a root ("D:\") has no name to
// search for and is asked for its attributes instead.
bool FolderExists(const std::u16string& folder) {
  std::u16string name = folder;
  while (name.size() > 1 && name.back() == u'\\') name.pop_back();
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(name.c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    FindClose(search);
    return true;
  }
  DWORD attributes = GetFileAttributesW(folder.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

int ResolvePrinterDataDirectory(HANDLE printer, const WCHAR* valueName, WCHAR* dest, DWORD capacity) {
  WCHAR value[MAX_PATH + 1] = {};
  if (!GetPrinterDataValue(printer, value, MAX_PATH * sizeof(WCHAR), valueName) || !value[0]) return 0;
  std::u16string directory;
  if (WideStartsWithNoCase(value, u"%SYSTEMROOT%")) {
    WCHAR windows[MAX_PATH] = {};
    UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return 0;
    directory = std::u16string(windows) + (value + 12);
    if (directory.size() + kSpareForPrefixedForms >= MAX_PATH) return 0;
  } else if (WideStartsWithNoCase(value, u"%USERPROFILE%")) {
    WCHAR perUser[MAX_PATH] = {};
    if (ComputePerUserSettingsDir(perUser, MAX_PATH) == 0) return -1;
    directory = perUser;
    if (directory.size() + kSpareForUserProfile >= MAX_PATH) return 0;
  } else {
    directory = value;
    if (directory.size() + kSpareForPrefixedForms >= MAX_PATH) return 0;
  }
  if (!WideStartsWithNoCase(value, u"%USERPROFILE%")) {
    if (!FolderExists(directory)) return 0;
    if (directory.back() != u'\\') directory += u'\\';
    directory += kSettingsFolderName;
  }
  if (dest && directory.size() < capacity) WideCopy(dest, capacity, directory.c_str());
  return 1;
}
