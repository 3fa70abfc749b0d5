// Keys and whole sections through the private-profile functions. The section
// name is always cleaned first, so a printer name cannot break the file's
// sections, and a section copied whole lands where its single keys are read.
#include "persistence/ini/ini_access.h"
#include "persistence/ini/ini_gather.h"
#include "persistence/ini/ini_section_name.h"

using namespace persistence;

UINT ReadIniInt(const WCHAR* section, const WCHAR* key, INT defaultValue, const WCHAR* file) {
  CleanSectionName clean;
  MakeCleanSectionName(section, clean);
  // Inside a save the key may be one the save has written and not yet stored.
  UINT value = 0;
  if (section && key) {
    if (ReadGatheredIniInt(clean.text, key, defaultValue, file, &value)) return value;
  } else {
    FlushGatheredIniFile(file);
  }
  return GetPrivateProfileIntW(clean.text, key, defaultValue, file);
}

DWORD ReadIniString(const WCHAR* section, const WCHAR* key, const WCHAR* defaultText, WCHAR* dest,
                    DWORD capacity, const WCHAR* file) {
  CleanSectionName clean;
  MakeCleanSectionName(section, clean);
  DWORD copied = 0;
  if (section && key) {
    if (ReadGatheredIniString(clean.text, key, defaultText, dest, capacity, file, &copied)) return copied;
  } else {
    // A list of sections or keys is read after every gathered write.
    FlushGatheredIniFile(file);
  }
  return GetPrivateProfileStringW(clean.text, key, defaultText, dest, capacity, file);
}

BOOL WriteIniString(const WCHAR* section, const WCHAR* key, const WCHAR* value, const WCHAR* file) {
  CleanSectionName clean;
  MakeCleanSectionName(section, clean);
  // Inside a save the write waits for the save's one rewrite of the file.
  if (GatherIniWrite(clean.text, key, value, file)) return TRUE;
  BOOL result = WritePrivateProfileStringW(clean.text, key, value, file);
  // All-null arguments make the profile cache reach the disk at once.
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, file);
  return result;
}

BOOL WriteIniSectionEntries(const WCHAR* section, const WCHAR* entries, const WCHAR* file) {
  CleanSectionName clean;
  MakeCleanSectionName(section, clean);
  const WCHAR* name = section ? clean.text : nullptr;
  if (GatherIniSectionEntries(name, entries, file)) return TRUE;
  return WritePrivateProfileSectionW(name, entries, file);
}

DWORD ReadIniSectionEntries(const WCHAR* section, WCHAR* entries, DWORD capacity, const WCHAR* file) {
  CleanSectionName clean;
  MakeCleanSectionName(section, clean);
  FlushGatheredIniFile(file);
  return GetPrivateProfileSectionW(section ? clean.text : nullptr, entries, capacity, file);
}
