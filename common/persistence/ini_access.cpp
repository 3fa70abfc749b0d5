// Single keys through the private-profile functions. The section name is
// always cleaned first, so a printer name cannot break the file's sections.
#include "persistence/ini_access.h"
#include "persistence/ini_section_name.h"

using namespace persistence;

UINT ReadIniInt(const WCHAR* section, const WCHAR* key, INT defaultValue, const WCHAR* file) {
  CleanSectionName clean;
  MakeCleanSectionName(section, clean);
  return GetPrivateProfileIntW(clean.text, key, defaultValue, file);
}

DWORD ReadIniString(const WCHAR* section, const WCHAR* key, const WCHAR* defaultText, WCHAR* dest,
                    DWORD capacity, const WCHAR* file) {
  CleanSectionName clean;
  MakeCleanSectionName(section, clean);
  return GetPrivateProfileStringW(clean.text, key, defaultText, dest, capacity, file);
}

BOOL WriteIniString(const WCHAR* section, const WCHAR* key, const WCHAR* value, const WCHAR* file) {
  CleanSectionName clean;
  MakeCleanSectionName(section, clean);
  BOOL result = WritePrivateProfileStringW(clean.text, key, value, file);
  // All-null arguments make the profile cache reach the disk at once.
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, file);
  return result;
}
