// Settings packages.
#include "ui64/install/settings_packages.h"
#include <string>
#include <vector>
#include "persistence/ini/ini_access.h"
#include "persistence/ini/ini_gather.h"
#include "persistence/locations/fixed_sections.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/settings_files/settings_files.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/context/context.h"
#include "settings/context/feature_modules.h"
#include "settings/context/module_events.h"
#include "settings/fields/field_ids.h"
#include "settings/fields/lock_checks.h"
#include "settings/text/wide_text.h"
#include "ui64/install/settings_folders.h"
#include "ui64/services/favourites.h"


namespace {

// A character's position is its value, both for base-36 codes and for the slot digit in file
// names.
constexpr WCHAR kDigits[] = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr WCHAR kPackageFolder[] = u"zolp";
constexpr DWORD kSectionBufferChars = 32767;
constexpr DWORD kListEntriesMax = 65534;
constexpr int kFreeSizeSlots = 10;
// Room the main file's path needs besides the folder and the stem.
constexpr int kPathRoom = 34;

// The code's place in a package path: after the "Z" of the file name.
WCHAR* CodeOf(WCHAR* path) {
  // In "...\ZSSR0Q61.zsb" the slash is followed by "Z", so the code starts two places after it. A
  // path without a backslash starts with the "Z" itself.
  WCHAR* slash = const_cast<WCHAR*>(WideFindLast(path, u'\\'));
  return slash ? slash + 2 : path + 1;
}

// Puts digit(i) and the extension into the file name; false when i has no
// file-name character (36 and more).
bool SetFileSlot(WCHAR* path, int i, const WCHAR* extension) {
  if (i < 0 || i >= 36) return false;
  WCHAR* code = CodeOf(path);
  // The slot digit follows the six code characters, then comes the dot, which is left alone, then
  // the extension. The path must therefore already have the full form "Zcccccc1.zsb"; the 4 is
  // three letters and the end.
  code[kPackageFileCodeLength] = kDigits[i];
  WideCopy(code + kPackageFileCodeLength + 2, 4, extension);
  return true;
}

bool CopySection(const WCHAR* from, const WCHAR* fromFile, const WCHAR* to, const WCHAR* toFile, WCHAR* buffer,
                 bool mustExist) {
  DWORD n = ReadIniSectionEntries(from, buffer, kSectionBufferChars, fromFile);
  // A missing section and an empty one look alike here; mustExist decides whether that fails the
  // copy.
  if (n == 0) return !mustExist;
  return WriteIniSectionEntries(to, buffer, toFile) != FALSE;
}

std::u16string ListFileOf(const WCHAR* chosenPath) {
  std::u16string path(chosenPath);
  size_t dot = path.find_last_of(u'.');
  size_t slash = path.find_last_of(u'\\');
  // A dot before the last backslash belongs to a folder: "C:\v1.2\set" becomes "C:\v1.2\set.lst",
  // while "C:\out\set.zst" becomes "C:\out\set.lst".
  if (dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash)) return path + u".lst";
  return path.substr(0, dot + 1) + u"lst";
}

std::u16string FolderOf(const std::u16string& path) {
  size_t slash = path.find_last_of(u'\\');
  // A bare file name gives an empty folder, which DeleteFolderOfFile refuses.
  return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash);
}

// Capitals only, as FormatTimeCode writes them.
bool IsCodeCharacter(WCHAR c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z'); }

// A package main file: "Z", six code characters, "1.zsb", in a folder
// directly under the shared folder's "zolp", reached without a link.
bool IsPackageMainFile(const std::u16string& path) {
  std::u16string name = path.substr(path.find_last_of(u'\\') + 1);
  // Twelve characters are the "Z", the six of the code and the five of "1.zsb".
  if (name.size() != 12 || name[0] != u'Z' || name.substr(7) != u"1.zsb") return false;
  for (int i = 1; i <= kPackageFileCodeLength; ++i)
    if (!IsCodeCharacter(name[i])) return false;
  WCHAR shared[MAX_PATH] = {};
  if (!GetSharedSettingsDirForPrinter(shared, MAX_PATH, nullptr)) return false;
  std::u16string packages = std::u16string(shared) + u"\\" + kPackageFolder;
  std::u16string folder = FolderOf(path);
  // Comparing the folder above the package's own folder pins the depth: neither "zolp" itself nor
  // anything deeper gets through.
  if (!WideEqualsNoCase(FolderOf(folder).c_str(), packages.c_str())) return false;
  std::u16string leaf = folder.substr(folder.find_last_of(u'\\') + 1);
  // With one of these as the last step the comparison above would hold, yet the folder would be
  // "zolp" itself or its parent.
  if (leaf.empty() || leaf == u"." || leaf == u"..") return false;
  // All three steps have to exist and be no links, since a link at any of them would send the
  // later delete into some other folder.
  for (const std::u16string& step : {packages, folder, path}) {
    DWORD attributes = GetFileAttributesW(step.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return false;
  }
  return true;
}

}  // namespace

DWORD ComputeTimeCodeSeconds(const SYSTEMTIME& t) {
  // Every month counts 31 days and every year 372, so no calendar is needed; the numbers have gaps
  // but keep the order of time. For 2024-03-05 10:20:30 the days are 54 * 372 + 2 * 31 + 4 =
  // 20154, and the result is 1741342830.
  int32_t days = (int32_t(t.wYear) - 1970) * 372 + (t.wMonth - 1) * 31 + (t.wDay - 1);
  uint32_t value = uint32_t(days) * 24 + t.wHour;
  value = value * 60 + t.wMinute;
  return value * 60 + t.wSecond;
}

void FormatTimeCode(DWORD value, WCHAR* buffer) {
  // Fills from the right, lowest digit last, with leading zeros: 37 gives "000011" and 1741342830
  // gives "SSR0Q6". What does not fit six digits is dropped at the high end.
  for (int i = kPackageFileCodeLength - 1; i >= 0; --i) {
    buffer[i] = kDigits[value % 36];
    value /= 36;
  }
  buffer[kPackageFileCodeLength] = 0;
}

void IncrementPackageFileCode(WCHAR* code) {
  for (int i = kPackageFileCodeLength - 1; i >= 0; --i) {
    // "Z" turns to "0" and carries to the left: "00000Z" becomes "000010", and "ZZZZZZ" wraps to
    // "000000".
    if (code[i] == u'Z') {
      code[i] = u'0';
      continue;
    }
    // The letters do not follow "9" in the character set, so that step is made by hand.
    code[i] = code[i] == u'9' ? u'A' : WCHAR(code[i] + 1);
    return;
  }
}

// The exact inverse of IncrementPackageFileCode, at the wrap too: "000000" goes back to "ZZZZZZ".
// ExportQualityFiles relies on this to restore the path.
void DecrementPackageFileCode(WCHAR* code) {
  for (int i = kPackageFileCodeLength - 1; i >= 0; --i) {
    if (code[i] == u'0') {
      code[i] = u'Z';
      continue;
    }
    code[i] = code[i] == u'A' ? u'9' : WCHAR(code[i] - 1);
    return;
  }
}

int MakeExportPackagePath(const WCHAR* chosenPath, WCHAR* packagePath, SettingsContext* ctx) {
  if (!chosenPath || !packagePath || !ctx) return 0;
  std::u16string name = chosenPath;
  name = name.substr(name.find_last_of(u'\\') == std::u16string::npos ? 0 : name.find_last_of(u'\\') + 1);
  size_t dot = name.find_last_of(u'.');
  std::u16string stem = dot == std::u16string::npos ? name : name.substr(0, dot);
  WCHAR shared[MAX_PATH] = {};
  DWORD sharedLength = GetSharedSettingsDir(shared, MAX_PATH, ctx);
  if (!sharedLength) return 0;
  // The room set aside covers "\zolp" (5), "\" and the 14-digit stamp (15), "\Z" and the code (8),
  // "1.zsb" (5) and the end (1). A shared folder of 8 characters leaves 218 for the stem; a longer
  // stem is cut.
  int room = MAX_PATH - kPathRoom - int(sharedLength);
  if (room <= 0) return 0;  // no stem would fit
  if (stem.size() > size_t(room)) stem.resize(size_t(room));
  // The three levels are made from the top down, and each one only when the level above it is
  // there.
  int result = CreateContextSharedSettingsFolder(ctx);
  std::u16string folder = std::u16string(shared) + u"\\" + kPackageFolder;
  if (result == 1) result = EnsureDirectory(folder.c_str());
  packagePath[0] = 0;
  SYSTEMTIME now{};
  GetLocalTime(&now);
  WCHAR stamp[32];
  // The time in front of the stem keeps exports of the same name apart when they are made in
  // different seconds.
  wsprintfW(stamp, u"\\%04d%02d%02d%02d%02d%02d", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
            now.wSecond);
  folder += stamp + stem;
  if (result == 1) result = EnsureDirectory(folder.c_str());
  WCHAR code[kPackageFileCodeLength + 1];
  // Folder name and file code come from the same reading of the clock.
  FormatTimeCode(ComputeTimeCodeSeconds(now), code);
  std::u16string main = folder + u"\\Z" + code + u"1.zsb";
  // The path is filled in even when a folder could not be made; only the return value tells.
  if (!WideCopy(packagePath, MAX_PATH, main.c_str())) return 0;
  return result;
}

int WritePackageHeader(const WCHAR* file, SettingsContext* ctx) {
  WriteIniString(kPackageInstallSection, u"DriverType", u"ZOLP", file);
  WriteIniString(kPackageInstallSection, u"ZstFileOSVersion", u"1", file);
  WriteIniString(kPackageInstallSection, u"DriverVersion", ctx->modelInfo->descriptionVersion, file);
  WriteIniString(kPackageInstallSection, u"DrvInst", GetDriverName(ctx), file);
  return 1;
}

int WritePackageMainFile(WCHAR* packagePath, WCHAR* buffer, const WCHAR* chosenPath, SettingsContext* ctx) {
  const WCHAR* language = GetLanguageSection(ctx);
  const WCHAR* ini = GetUserSettingsIniPath(ctx);
  WCHAR key[32], value[MAX_PATH + 16];
  std::u16string code = std::u16string(CodeOf(packagePath), kPackageFileCodeLength);
  // Writes the count and the names of files that ExportPresetFiles and ExportQualityFiles make
  // later; both sides must build the names in the same way.
  auto listFiles = [&](const WCHAR* countKey, const WCHAR* entryKey, int count, std::u16string fileCode,
                       const WCHAR* extension) {
    wsprintfW(value, u"%d", count);
    if (!WriteIniString(language, countKey, value, packagePath)) return false;
    for (int i = 0; i < count && DWORD(i) < kListEntriesMax; ++i) {
      // Names have one slot character, so a 37th preset or quality list fails the whole export.
      if (i >= 36) return false;  // no file-name character for it
      wsprintfW(key, entryKey, i + 1);
      // Keys count from 1 and file slots from 0: with code "SSR0Q6", "Deficonfiles1" names
      // "%sysdir%ZSSR0Q60.zsd".
      std::u16string name = u"%sysdir%Z" + fileCode + kDigits[i] + u"." + extension;
      if (!WriteIniString(language, key, name.c_str(), packagePath)) return false;
    }
    return true;
  };
  std::u16string qualityCode = code;
  // Quality files carry the next code, here "SSR0Q7". ExportQualityFiles takes the same step, and
  // the names listed here match its files only while both do.
  IncrementPackageFileCode(qualityCode.data());
  if (!listFiles(u"NumDeficonfiles", u"Deficonfiles%u", GetPresetCount(ctx), code, u"zsd")) return 0;
  if (!listFiles(u"NumDefqualityfiles", u"Defqualityfiles%u", GetQualityListCount(ctx), qualityCode, u"zsq"))
    return 0;
  WriteSettingsFileHeader(packagePath, nullptr, ctx, language, nullptr, 0);
  if (!TransferPrinterFieldRange(packagePath, 10, ctx, language, buffer, kField_zdmLogCode + 1, 10434) ||
      !TransferPrinterFieldRange(packagePath, 10, ctx, language, buffer, 1494, 1584))
    return 0;
  wsprintfW(value, u"%d", kFreeSizeSlots);
  if (!WriteIniString(language, u"FreeSizeCount", value, packagePath)) return 0;
  WCHAR section[64];
  for (int i = 0; i < kFreeSizeSlots; ++i) {
    wsprintfW(section, u"FreeSize%d%s", i, language);
    // A slot without a section in the user's INI fails the export, and so does a counted stamp
    // further down.
    if (!CopySection(section, ini, section, packagePath, buffer, true)) return 0;
  }
  int stamps = GetStampCount(ctx);
  wsprintfW(value, u"%d", stamps);
  if (!WriteIniString(language, u"StampCount", value, packagePath)) return 0;
  for (int i = 0; i < stamps; ++i) {
    wsprintfW(section, u"Stamp%d%s", i, language);
    if (!CopySection(section, ini, section, packagePath, buffer, true)) return 0;
  }
  WritePackageHeader(packagePath, ctx);
  return WriteIniString(kPackageInstallSection, u"DefaultZstName", chosenPath, packagePath) ? 1 : 0;
}

int ExportPresetFiles(WCHAR* packagePath, WCHAR* buffer, SettingsContext* ctx) {
  const WCHAR* ini = GetUserSettingsIniPath(ctx);
  const WCHAR* printer = GetPrinterSection(ctx);
  const WCHAR* language = GetLanguageSection(ctx);
  WCHAR key[32], path[MAX_PATH] = {}, text[kSettingsFilePathChars] = {};
  for (int i = 0; i < GetPresetCount(ctx); ++i) {
    // The path is changed in place, so after the loop it names the last preset's file and no
    // longer the main file.
    if (!SetFileSlot(packagePath, i, u"zsd")) return 0;
    ReadIniString(printer, FormatPresetKey(key, i, 0), u"", path, MAX_PATH, ini);
    // The preset keeps its fields under the printer's section; the package stores them under the
    // language section, free of the printer's name.
    if (!CopySection(printer, path, language, packagePath, buffer, true)) return 0;
    WideAppend(key, 32, u"Name");
    ReadIniString(printer, key, u"", text, kSettingsFilePathChars, ini);
    WriteIniString(language, u"setname", text, packagePath);
    // The key has "Name" at its end by now and is built afresh before "Comment" is added.
    FormatPresetKey(key, i, 0);
    WideAppend(key, 32, u"Comment");
    ReadIniString(printer, key, u"", text, kSettingsFilePathChars, ini);
    WriteIniString(language, u"setcomment", text, packagePath);
    // Conditions and disabled fields are optional: a preset without these sections is still
    // exported.
    if (!CopySection(kConditionSection, path, kConditionSection, packagePath, buffer, false) ||
        !CopySection(kDisableSection, path, kDisableSection, packagePath, buffer, false))
      return 0;
    WritePackageHeader(packagePath, ctx);
  }
  return 1;
}

int ExportQualityFiles(WCHAR* packagePath, WCHAR* buffer, SettingsContext* ctx) {
  const WCHAR* ini = GetUserSettingsIniPath(ctx);
  const WCHAR* printer = GetPrinterSection(ctx);
  const WCHAR* language = GetLanguageSection(ctx);
  WCHAR key[32], path[MAX_PATH] = {}, text[MAX_PATH] = {};
  IncrementPackageFileCode(CodeOf(packagePath));
  int result = 1;
  for (int i = 0; result && i < GetQualityListCount(ctx); ++i) {
    if (!SetFileSlot(packagePath, i, u"zsq")) {
      // Failures leave the loop instead of the function, so that the code is set back below in
      // every case.
      result = 0;
      break;
    }
    // The last argument picks the entry: 0 for the list's file path, 1 for its display name.
    ReadIniString(printer, FormatQualityListKey(key, i, 0), u"", path, MAX_PATH, ini);
    if (!CopySection(printer, path, language, packagePath, buffer, true)) {
      result = 0;
      break;
    }
    ReadIniString(printer, FormatQualityListKey(key, i, 1), u"", text, MAX_PATH, ini);
    WriteIniString(language, u"qualityname", text, packagePath);
    WritePackageHeader(packagePath, ctx);
  }
  DecrementPackageFileCode(CodeOf(packagePath));
  return result;
}

int WritePackageListFile(WCHAR* packagePath, const WCHAR* chosenPath, SettingsContext* ctx) {
  // The path still names the last preset or quality file written; slot 1 with "zsb" turns it back
  // into the main file.
  SetFileSlot(packagePath, 1, u"zsb");
  std::u16string main = packagePath;
  std::u16string list = ListFileOf(chosenPath);
  WriteIniString(kPackageInstallSection, u"KESTOZOLPDriverFileList", u"1", list.c_str());
  WriteIniString(kPackageInstallSection, u"DefaultZst", main.c_str(), list.c_str());
  WCHAR key[32];
  int number = 1;
  // The number runs on through both loops: three presets and two quality lists give OtherFiles1 to
  // 3 and then 4 and 5.
  for (int i = 0; i < GetPresetCount(ctx) && SetFileSlot(packagePath, i, u"zsd"); ++i, ++number) {
    wsprintfW(key, u"OtherFiles%d", number);
    WriteIniString(kPackageInstallSection, key, packagePath, list.c_str());
  }
  // This step is not taken back, because the path is replaced by the list file's at the end.
  IncrementPackageFileCode(CodeOf(packagePath));
  for (int i = 0; i < GetQualityListCount(ctx) && SetFileSlot(packagePath, i, u"zsq"); ++i, ++number) {
    wsprintfW(key, u"OtherFiles%d", number);
    WriteIniString(kPackageInstallSection, key, packagePath, list.c_str());
  }
  WritePackageHeader(list.c_str(), ctx);
  // From here on the caller's buffer holds the list file's path instead of the package's.
  return WideCopy(packagePath, MAX_PATH, list.c_str()) ? 1 : 0;
}

// The package's files: the header of the chosen file, the main file, the
// preset and quality files and the list file.
static int ExportPackageFiles(const WCHAR* chosenPath, WCHAR* packagePath, SettingsContext* ctx) {
  // One buffer serves all section copies in turn; each copy overwrites the one before.
  std::vector<WCHAR> buffer(kSectionBufferChars + 1);
  WritePackageHeader(chosenPath, ctx);
  if (!WritePackageMainFile(packagePath, buffer.data(), chosenPath, ctx)) return 0;
  if (!ExportPresetFiles(packagePath, buffer.data(), ctx)) return 0;
  // The modules are told only when the feature level is supported and some setting is locked. Each
  // event comes right after its files, while the path still names the last of them.
  bool locked = IsFeatureLevelSupported(ctx, 2, nullptr) && IsAnySettingLocked(ctx);
  if (locked) BroadcastModuleEvent(ctx, kModuleEventPackagePresetFiles, packagePath);
  if (!ExportQualityFiles(packagePath, buffer.data(), ctx)) return 0;
  if (locked) BroadcastModuleEvent(ctx, kModuleEventPackageQualityFiles, packagePath);
  return WritePackageListFile(packagePath, chosenPath, ctx);
}

int ExportSettingsPackage(const WCHAR* chosenPath, WCHAR* packagePath, SettingsContext* ctx) {
  // Every file of the package is written once, when it is complete.
  IniWriteGather gather;
  const int exported = ExportPackageFiles(chosenPath, packagePath, ctx);
  // Commit comes first in the condition and so runs even after a failed export; 1 needs both to
  // succeed.
  return gather.Commit() && exported ? 1 : 0;
}

BOOL DeleteFolderOfFile(const WCHAR* filePath) {
  if (!filePath) return FALSE;
  std::u16string folder = FolderOf(filePath);
  if (folder.empty()) return FALSE;
  // An empty folder gives 0 here and is therefore not removed.
  if (!DeleteMatchingFiles((folder + u"\\*.*").c_str())) return FALSE;
  return RemoveDirectoryW(folder.c_str());
}

int RemoveSettingsPackage(const WCHAR* chosenPath) {
  if (!chosenPath) return 1;
  std::u16string list = ListFileOf(chosenPath);
  // Without a list file there is nothing to remove, which counts as done.
  if (!IsFilePresent(list.c_str())) return 1;
  WCHAR main[MAX_PATH] = {};
  ReadIniString(kPackageInstallSection, u"DefaultZst", u"", main, MAX_PATH, list.c_str());
  // A list file travels between machines: only a package of ours is removed.
  if (main[0] && IsPackageMainFile(main)) DeleteFolderOfFile(main);
  // The list file goes even when the package it names was refused above.
  DeleteFileForced(list.c_str());
  return 1;
}

int TransferPrinterInformationKey(const WCHAR* section, const WCHAR* destination, const WCHAR* source) {
  WCHAR value[MAX_PATH] = {};
  // A key missing from the source reads as empty and is written that way, so the destination does
  // not keep an older value.
  ReadIniString(section, u"KESTOINFO", u"", value, MAX_PATH, source);
  WriteIniString(section, u"KESTOINFO", value, destination);
  return 1;
}
