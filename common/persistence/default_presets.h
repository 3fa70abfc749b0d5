// Default presets: settings files listed in a list file (named by
// "DefaultZst" of the printer section) that become entries of the user's
// preset list, each backed by a per-user copy in the settings folder.
#pragma once
#include <windows.h>
#include <cstdint>

struct SettingsContext;

// One existing preset as the clean-up holds it.
struct PresetRecord {
  WCHAR zsdPath[260];     // the listed path with extension "zsd"
  WCHAR listedPath[260];  // as listed under "PresetList<n>"
  WCHAR name[513];
  WCHAR comment[513];
  uint16_t drop;
};

// Flags of InstallListedPresetFiles.
constexpr DWORD kInstallRegister = 0x1;
constexpr DWORD kInstallFromDriver = 0x2;
constexpr DWORD kInstallImportAll = 0x10;
constexpr DWORD kInstallDeleteCopies = 0x20;
constexpr DWORD kInstallFilter = 0x40;
constexpr DWORD kInstallKeepList = 0x80;
constexpr DWORD kInstallAddDirectly = 0x100;
constexpr DWORD kInstallNoImportIntoCopy = 0x1000;

// Drops presets that no longer fit the printer and adds the listed ones
// that are missing; 1, or 0 with the preset list untouched.
int InstallDefaultPresets(SettingsContext* ctx, BYTE unused);
int InstallListedPresetFiles(const WCHAR* listFile, const WCHAR* section, DWORD flags, SettingsContext* ctx,
                             int recordCount, PresetRecord* records);
// 1 with the list file in buffer (260 characters) when there is one.
int GetDefaultPresetListFile(WCHAR* buffer, SettingsContext* ctx);
// 1 when the file's settings suit this printer; the settings are unchanged.
int IsPresetFileUsable(const WCHAR* file, SettingsContext* ctx);
int FindMatchingPresetRecord(const WCHAR* file, const WCHAR* title, int recordCount, const PresetRecord* records,
                             int* index);
void ReadPresetFileTitle(const WCHAR* file, const WCHAR* section, WCHAR* name, WCHAR* comment);
int WriteIniInt(const WCHAR* file, const WCHAR* section, int value, const WCHAR* key);
// Reads only when every argument is present; the characters read, or 0.
DWORD ReadIniStringChecked(const WCHAR* section, const WCHAR* key, const WCHAR* defaultText, WCHAR* dest,
                           DWORD capacity, const WCHAR* file);
