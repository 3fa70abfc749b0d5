// Default presets: settings files listed in a list file (named by
// "DefaultZst" of the printer section) that become entries of the user's
// preset list, each backed by a per-user copy in the settings folder.
#pragma once
#include <windows.h>
#include <cstdint>
#include <vector>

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

// One entry of a listed-file walk as the kind's steps see it.
struct ListedFileWalk {
  const WCHAR* listFile;
  const WCHAR* section;
  DWORD flags;
  SettingsContext* ctx;
  uint32_t n;           // the entry's number, from 1
  const WCHAR* source;  // the listed file, resolved and placed
  const WCHAR* copy;    // the user's copy
  int count;            // entries in the list so far (read, written)
  int recordCount;      // the presets kept by the clean-up
  PresetRecord* records;
};

// What sets the preset and the quality lists apart in one walk over a list
// file's entries.
struct ListedFileKind {
  const WCHAR* countKey;       // "NumDeficonfiles"
  const WCHAR* entryFormat;    // "Deficonfiles%u"
  const WCHAR* doneMark;       // written with kInstallAddDirectly after success
  DWORD importFlags;           // transfer flags of an import into the user's copy
  bool importWithoutRegister;  // kInstallImportAll also without kInstallRegister
  // Before the walk: the list reset as the flags ask.
  void (*resetList)(DWORD flags, SettingsContext* ctx);
  // The place the listed file is installed to, in the source path (260
  // characters, read and written); false skips the entry.
  bool (*placeTarget)(WCHAR* source, DWORD flags, SettingsContext* ctx);
  // With kInstallRegister: the entry's list entry; false ends the walk.
  bool (*registerEntry)(ListedFileWalk& walk);
};

// The numbers n from 1 to last worth reading in a list's section: those for
// which it has a key named by the format ("Deficonfiles%u") with n, ascending.
// The count comes from a file any user may write: a walk over numbers no key
// has would read the file once a number, 65534 times for a count of 65534.
// Each entry is still read by its own key, so what it gives is what it gave
// before.
std::vector<uint32_t> ListedEntryNumbers(const WCHAR* list, const WCHAR* section, const WCHAR* format, uint32_t last);

// The walk over a list file: each entry resolved, registered, imported,
// installed and its copy deleted as the flags say; the done mark with
// kInstallAddDirectly. 1, or 0 without a usable user-settings INI. With
// kInstallFromDriver a user's copy is written only where it is missing or
// damaged: a copy whose set for the printer is whole holds what the user
// saved there and stays as it is. A refresh of an installed printer
// (kInstallNoImportIntoCopy) makes a missing copy again only while the
// user's list names it: one the list does not name was deleted by the user.
int InstallListedFiles(const ListedFileKind& kind, const WCHAR* listFile, const WCHAR* section, DWORD flags,
                       SettingsContext* ctx, int recordCount, PresetRecord* records);
// True when the copy's set for the printer is whole as a restore with
// `flags` reads it: the header of this printer and every setting of the set.
// The settings are as before afterwards.
bool IsUserCopyWhole(const WCHAR* copy, DWORD flags, SettingsContext* ctx);

// Drops presets that no longer fit the printer and adds the listed ones
// that are missing; 1, or 0 with the preset list untouched. With ask set,
// the library's hook may refuse the drop (0).
int InstallDefaultPresets(SettingsContext* ctx, BYTE ask);
int InstallListedPresetFiles(const WCHAR* listFile, const WCHAR* section, DWORD flags, SettingsContext* ctx,
                             int recordCount, PresetRecord* records);
// Entry n of a list file (the key's format, "Deficonfiles%u"), resolved into
// path (260 characters); 0 when empty, unresolved or without a usable file name.
int ReadListedFilePath(const WCHAR* list, const WCHAR* section, const WCHAR* format, uint32_t n, WCHAR* path,
                       SettingsContext* ctx);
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
