// The per-user first-use check and the install stamps.
#include "ui64/install/user_install.h"
#include <memory>
#include <new>
#include <string>
#include "description/value_checks/devmode_versions.h"
#include "persistence/bidi/bidi_settings.h"
#include "persistence/companions/print_notification.h"
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/printer_data/printer_info.h"
#include "persistence/printer_data/registry_access.h"
#include "persistence/settings_files/default_settings.h"
#include "persistence/system/process_locks.h"
#include "persistence/system/system_checks.h"
#include "persistence/user_lists/user_lists.h"
#include "session/contexts.h"
#include "settings/context/context.h"
#include "settings/context/option_helpers.h"
#include "settings/fields/lock_checks.h"
#include "settings/library/global_memory.h"
#include "settings/text/language_tables.h"
#include "settings/text/wide_text.h"
#include "ui64/install/default_packages.h"
#include "ui64/install/install_ini.h"
#include "ui64/install/printer_data_registration.h"
#include "ui64/install/printer_information.h"
#include "ui64/install/printer_installation.h"
#include "ui64/install/settings_folders.h"
#include "ui64/install/user_lists_upgrade.h"
#include "ui64/services/administrator_locks.h"
#include "ui64/services/job_items.h"
#include "ui64/services/job_merge_keys.h"
#include "ui64/services/platform_flags.h"
#include "ui64/services/printer_paths.h"
#include "ui64/services/settings_contexts.h"

namespace {

// Brings a printer's installed settings up to this driver when the printer is used, and keeps the
// stamps that tell whether that is needed. CheckUserInstallEx is the entry: it updates a
// connection's machine copy when asked, then on a terminal server DecideUserInstallKind compares
// the stamps of the user's and the machine's INI, and the kind leads to a copy, a refresh or
// nothing. Elsewhere the client directory check takes that place. WriteInstallStamp writes the
// times that the next decision reads, so a stamp comes after the work it vouches for.
// HandleRenamedPrinter stands apart and carries settings to a printer's new name.
constexpr DWORD kRefreshOpenFlags = kOpenNoMutex | kOpenNoAdminCheck;
// Given to ReadIniInt as the default, so an absent "ZstVersion" can be told from a stored one; a
// stored 65535 would count as absent too.
constexpr DWORD kMissingVersion = 0xFFFF;
// The digits of a stamp time as WriteInstallStamp prints it: 4 for the year and 2 for each of the
// five other parts, 4 + 5 * 2 = 14.
constexpr int kStampTimeChars = 14;
// A size in characters, not bytes: 61440 / 2 = 30720.
constexpr DWORD kBidiSectionChars = 61440 / sizeof(WCHAR);

const WCHAR* DriverVersionText() { return GetSettingsCatalogue()->modelInfo->descriptionVersion; }

// Releases the fetched record at every exit of its holder. A unique_ptr does not call its deleter
// for null, so a failed fetch needs no extra care.
struct FreeInfo {
  void operator()(PRINTER_INFO_2W* info) const { FreeZeroed(info); }
};
using PrinterInfo = std::unique_ptr<PRINTER_INFO_2W, FreeInfo>;

PrinterInfo FetchInfo(HANDLE printer) { return PrinterInfo(static_cast<PRINTER_INFO_2W*>(GetPrinterInfo(printer, 2))); }

// The printer's section: its name, when it fits.
bool SectionOf(const PRINTER_INFO_2W* info, WCHAR* section) {
  // Emptied first, so a caller that ignores a false result still has a terminated, empty name.
  section[0] = 0;
  // The longest name taken is 259 characters, which leaves room for the NUL in a MAX_PATH buffer.
  return info && info->pPrinterName && WideLength(info->pPrinterName) < MAX_PATH &&
         WideCopy(section, MAX_PATH, info->pPrinterName);
}

// The temporary record lives until the full expression ends, so the name is copied out before the
// record is freed.
bool SectionOf(HANDLE printer, WCHAR* section) { return SectionOf(FetchInfo(printer).get(), section); }

// An absent key and an empty value both come back as an empty string; callers treat them alike.
std::u16string IniText(const WCHAR* file, const WCHAR* section, const WCHAR* key) {
  WCHAR text[MAX_PATH + 1] = {};
  ReadIniString(section, key, u"", text, MAX_PATH + 1, file);
  return text;
}

SettingsContext* OpenRefreshContext(HANDLE printer, DWORD flags) {
  return OpenSettingsContextWithFlags(printer, printer, nullptr, flags, kKindUserInterface);
}

// Copies a file unless the target is at least as new; an older target goes
// first. 1 when the target is current afterwards or the source is missing.
int CopyWhenNewer(const WCHAR* source, const WCHAR* target) {
  if (!IsFilePresent(source)) return 1;
  if (IsFilePresent(target)) {
    if (CompareFileWriteTimes(source, target, 1)) return 1;
    DeleteFileForced(target);
  }
  return CopyFileClearAttributes(source, target, FALSE);
}

// The folder and every missing parent.
bool CreateFolderTree(const std::u16string& folder) {
  // The search starts behind the root: for "C:\A\B" the first backslash found is at 4 and gives
  // "C:\A", the next search finds none and gives the whole path.
  for (size_t at = folder.find(u'\\', 3);; at = folder.find(u'\\', at + 1)) {
    std::u16string part = folder.substr(0, at);
    if (!EnsureDirectory(part.c_str())) return false;
    // Tested after the folder is made, so the last folder is created too, and before the loop
    // would add 1 to npos and start again at 0.
    if (at == std::u16string::npos) return true;
  }
}

// The listed files of one list ("Count" / "PresetList%d", "QualityCount" /
// "QualityList%d") copied into the user's folder, the user's keys pointed at
// the copies. Entries whose file name is not plain are skipped.
void CopyListedFiles(const WCHAR* machine, const WCHAR* user, const WCHAR* section, const WCHAR* countKey,
                     WCHAR* (*format)(WCHAR*, int), const WCHAR* folder) {
  // Taken as signed, so a negative count runs the loop zero times.
  INT count = INT(ReadIniInt(section, countKey, 0, machine));
  for (INT n = 0; n < count; ++n) {
    WCHAR key[64] = {};
    format(key, n);
    std::u16string listed = IniText(machine, section, key);
    // A gap in the numbering skips one entry and does not end the list.
    if (listed.empty()) continue;
    WCHAR target[MAX_PATH] = {};
    // Only the file name of the listed path is kept, which puts the copy directly into the user's
    // folder whatever folder the machine's file is in.
    if (!JoinPlainFileName(target, MAX_PATH, folder, FindFileName(listed.c_str()))) continue;
    // Written whether or not a copy follows: a target that is already current must still be listed
    // in the user's file.
    WriteIniString(section, key, target, user);
    CopyWhenNewer(listed.c_str(), target);
  }
}

// These two give both key formatters the one signature that CopyListedFiles takes.
WCHAR* PresetKey(WCHAR* key, int n) { return FormatPresetKey(key, n, 0); }
WCHAR* QualityKey(WCHAR* key, int n) { return FormatQualityKey(key, n); }

// Step 1 of the check: a connection's machine copy brought up to this driver.
void CheckConnectionInstall(HANDLE printer, const PRINTER_INFO_2W* info) {
  WCHAR section[MAX_PATH] = {}, machine[MAX_PATH] = {};
  if (!SectionOf(info, section) || !BuildUserSettingsIniPathFor(machine, 0, printer, info)) return;
  // An absent key reads as 0, so a printer without the mark gets the full initialization. A marked
  // one returns when the version text matches and is refreshed when it differs.
  if (ReadIniInt(section, u"BatchInstallDone", 0, machine) == 0) {
    {
      // The inner braces end this scope object before the stamp is written.
      InstallInProgressScope installing;
      InitializePrinterSettings(printer, nullptr, kInstallConnectionFirstUse);
    }
    WriteInstallStamp(printer, kStampInstalled, kStampMachine);
  } else if (WideEqualsNoCase(IniText(machine, section, u"DrvInstVersion").c_str(), DriverVersionText())) {
    return;
  } else {
    SettingsContextHold hold(OpenRefreshContext(printer, kOpenNoAdminCheck), kDestroyNow);
    // Leaving here keeps the old version text, so the next check tries the refresh again.
    if (!hold.get()) return;
    InstallDriverFileSets(hold.get(), kFileSetsRefresh);
    RefreshUserListsAfterUpgrade(nullptr, hold.get());
    SecureSharedSettingsFiles(hold.get());
  }
  // Needed after the first installation as well, because WriteInstallStamp writes no version on a
  // machine that is not a terminal server.
  WriteIniString(section, u"DrvInstVersion", DriverVersionText(), machine);
}

int CheckClientDirectoryInstall(HANDLE printer, const PRINTER_INFO_2W* info) {
  if (!IsNt5OrLater() || !IsPrinterInfoFromServer(info)) return 1;
  // Called without a buffer, for the result alone: -1 fails the check, 1 starts the refresh, and
  // other results need no work.
  switch (ResolvePrinterDataDirectory(printer, kClientDirectoryValue, nullptr, 0)) {
    case -1: return 0;
    case 1: return RefreshFromClientDirectory(printer, nullptr, nullptr);
    default: return 1;
  }
}

// Accepts digits, one point, digits: "10.25" gives 10 and 25, while "10", ".5", "10." and "1.2.3"
// are refused, as is a null text.
bool ParseVersion(const WCHAR* text, unsigned* major, unsigned* minor) {
  unsigned* part = major;
  *major = *minor = 0;
  bool digits = false, point = false;
  for (const WCHAR* c = text; c && *c; ++c) {
    if (*c >= u'0' && *c <= u'9') {
      *part = *part * 10 + unsigned(*c - u'0');
      // Checked after each digit, so the value multiplied next is at most 1000000 and the result
      // at most 10000009, which cannot overflow.
      if (*part > 1000000) return false;
      digits = true;
    } else if (*c == u'.' && !point && digits) {
      // Clearing digits makes at least one digit after the point necessary for the final test.
      point = true, digits = false, part = minor;
    } else {
      return false;
    }
  }
  return point && digits;
}

}  // namespace

int IsOlderVersionText(const WCHAR* have, const WCHAR* want) {
  unsigned haveMajor, haveMinor, wantMajor, wantMinor;
  // Tested before the other text: when the wanted version cannot be parsed, nothing counts as
  // older, even if neither text is a version.
  if (!ParseVersion(want, &wantMajor, &wantMinor)) return 0;
  if (!ParseVersion(have, &haveMajor, &haveMinor)) return 1;
  if (haveMajor != wantMajor) return haveMajor < wantMajor ? 1 : 0;
  // Compared as numbers, so "5.9" is older than "5.10", where a text comparison would say the
  // opposite.
  return haveMinor < wantMinor ? 1 : 0;
}

int CheckUserInstall(HANDLE printer) { return CheckUserInstallEx(printer, 1, nullptr); }

int CheckUserInstallEx(HANDLE printer, DWORD flags, const PRINTER_INFO_2W* info) {
  PrinterInfo fetched;
  // A record passed in stays the caller's; only one fetched here is released, and it lives until
  // the function returns.
  if (!info) {
    fetched = FetchInfo(printer);
    info = fetched.get();
  }
  // This step reports nothing back; the result of the check comes from the steps below.
  if ((flags & 1) && IsPrinterInfoFromServer(info)) CheckConnectionInstall(printer, info);
  if (!IsTerminalServer(printer)) return CheckClientDirectoryInstall(printer, info);
  WORD kind = kUserInstallCurrent;
  if (!DecideUserInstallKind(printer, &kind, info)) return 0;
  if (kind == kUserInstallCopy) return CopyMachineSettingsForUser(printer);
  // Relies on kinds 2, 3 and 4 being consecutive; a new kind needs its place in this range
  // considered.
  if (kind >= kUserInstallUpgrade && kind <= kUserInstallUnstamped) return RefreshUserSettings(printer, kind);
  return 1;
}

int DecideUserInstallKind(HANDLE printer, WORD* kind, const PRINTER_INFO_2W* info) {
  if (!kind) return 0;
  *kind = kUserInstallCurrent;
  WCHAR user[MAX_PATH] = {}, machine[MAX_PATH] = {}, section[MAX_PATH] = {};
  // Without a per-user path there is nothing to compare, and the kind stays current.
  if (!BuildUserSettingsIniPathFor(user, 1, printer, info)) return 1;
  if (!IsFilePresent(user)) {
    // A copy that is there but cannot be read holds the user's presets,
    // names and stamps all the same: no copy of the machine's replaces it.
    if (GetFileAttributesW(user) != INVALID_FILE_ATTRIBUTES) return 0;
    *kind = kUserInstallCopy;
    return 1;
  }
  SectionOf(info, section);
  // WriteInstallStamp holds the same mutex while it writes, so the stamp keys read here belong
  // together.
  SettingsMutexHold held;
  std::u16string userTime = IniText(user, section, u"DrvInstTime");
  if (!BuildUserSettingsIniPathFor(machine, 0, printer, info)) return 1;
  std::u16string machineTime = IniText(machine, section, u"DrvInstTime");
  // The times are zero-padded digits from year down to second, so text order is time order; only
  // the first 14 characters count.
  auto later = [](const std::u16string& a, const std::u16string& b) {
    return a.compare(0, kStampTimeChars, b, 0, kStampTimeChars) > 0;
  };
  // The order matters. A machine time that is empty, equal or earlier ends as current. With a
  // later one, an administrator's change, a first installation after the user's stamp or a stamp
  // type other than upgraded gives changed. Only a plain upgrade reaches the version test, and if
  // the user's version is not older the kind stays current.
  if (userTime.empty()) *kind = machineTime.empty() ? kUserInstallUpgrade : kUserInstallUnstamped;
  else if (!later(machineTime, userTime)) *kind = kUserInstallCurrent;
  else if (ReadAdminChange(printer, nullptr)) *kind = kUserInstallChanged;
  else if (later(IniText(machine, section, u"DrvFirstInstTime"), userTime)) *kind = kUserInstallChanged;
  else if (ReadIniInt(section, u"DrvInstType", 0, machine) != kStampUpgraded) *kind = kUserInstallChanged;
  else if (IsOlderVersionText(IniText(user, section, u"DrvInstVersion").c_str(), DriverVersionText()))
    *kind = kUserInstallUpgrade;
  return 1;
}

int GetUserInstallKind(HANDLE printer, WORD* kind) {
  PrinterInfo info = FetchInfo(printer);
  return DecideUserInstallKind(printer, kind, info.get());
}

int CopyMachineSettingsForUser(HANDLE printer) {
  WCHAR user[MAX_PATH] = {}, machine[MAX_PATH] = {}, section[MAX_PATH] = {};
  if (!BuildIniFileName(user, 1, printer) || !BuildIniFileName(machine, 0, printer) || !SectionOf(printer, section))
    return 0;
  const WCHAR* name = FindFileName(user);
  // A path without a folder part cannot say where the copies go.
  if (name == user) return 0;
  std::u16string folder(user, size_t(name - user - 1));
  if (!CreateFolderTree(folder)) return 0;
  // Comes before the list copies, since replacing the user's file later would undo the keys
  // pointed at the user's folder. The copy also brings the machine's stamp along, so the next
  // decision finds equal times and the kind current.
  CopyWhenNewer(machine, user);
  SettingsMutexHold held;
  CopyListedFiles(machine, user, section, u"Count", PresetKey, folder.c_str());
  CopyListedFiles(machine, user, section, u"QualityCount", QualityKey, folder.c_str());
  WritePerUserJobMergePaths(printer);
  return 1;
}

int RefreshUserSettings(HANDLE printer, WORD kind) {
  SettingsContextHold hold(OpenRefreshContext(printer, kRefreshOpenFlags), kDestroyNow);
  SettingsContext* ctx = hold.get();
  if (!ctx) return 0;
  // 2 means full initialization and holds for the changed and unstamped kinds; only an upgrade
  // compares versions and may settle for less.
  int decision = 2;
  if (kind == kUserInstallUpgrade) {
    WCHAR user[MAX_PATH] = {}, machine[MAX_PATH] = {};
    if (!BuildIniFileName(user, 1, printer) || !BuildIniFileName(machine, 0, printer)) return 0;
    DWORD userVersion, machineVersion;
    {
      // Held for the two reads only, so it is released before the longer steps below.
      SettingsMutexHold held;
      const WCHAR* language = GetLanguageCode(ctx);
      // Both versions stand in the language section here, whereas RefreshFromClientDirectory reads
      // its version from the printer's section.
      userVersion = ReadIniInt(language, u"ZstVersion", kMissingVersion, user);
      machineVersion = ReadIniInt(language, u"ZstVersion", kMissingVersion, machine);
    }
    // Without both versions the check runs again at the next entry.
    if (userVersion == kMissingVersion || machineVersion == kMissingVersion) return 1;
    decision = CompareDriverVersions(userVersion, machineVersion);
  }
  SyncDriverInfoToJobControl(ctx);
  QueryPrintNotification(ctx, 1);
  if (decision == 2) {
    if (!InitializePrinterSettings(printer, nullptr, kInstallUserRefresh)) return 0;
  } else {
    InstallDriverFileSets(ctx, kFileSetsRefresh);
    if (decision == 1) RefreshUserListsAfterUpgrade(printer, ctx);
    TransferPrinterInformation(printer, nullptr, 1, ctx);
    // Default settings are refreshed only when the lists were, and only if the lock field is set
    // and the defaults are locked.
    if (decision == 1 && GetLockInfoField(ctx) && IsDefaultLocked(ctx)) RefreshDefaultSettings(ctx);
  }
  WritePerUserJobMergePaths(printer);
  // Placed after the work: the failures above return with the old stamp, so the refresh is tried
  // again at the next check.
  if (!WriteInstallStamp(printer, kStampInstalled, kStampPerUser)) return 0;
  SecureSharedSettingsFiles(ctx);
  return 1;
}

int RefreshFromClientDirectory(HANDLE printer, const WCHAR* iniPath, const WCHAR* section) {
  WCHAR machine[MAX_PATH] = {}, name[MAX_PATH] = {};
  if (!iniPath) {
    if (!BuildIniFileName(machine, 0, printer)) return 0;
    iniPath = machine;
  }
  if (!section) {
    if (!SectionOf(printer, name)) return 0;
    section = name;
  }
  const DWORD privateVersion = DWORD(GetSettingsCatalogue()->modelInfo->privateVersion);
  DWORD value = ReadIniInt(section, u"ZstVersion", kMissingVersion, iniPath);
  // A section without a version counts as never installed and gets the full initialization.
  int decision = value == kMissingVersion ? 2 : CompareDriverVersions(value, privateVersion);
  // Both the number and the text must agree to skip the work; a differing text alone still
  // refreshes the file sets and the printer information.
  if (decision == 0 && WideEqualsNoCase(IniText(iniPath, section, u"DrvInstVersion").c_str(), DriverVersionText()))
    return 1;
  // Runs before the context is opened, so the context starts from initialized settings.
  if (decision == 2 && !InitializePrinterSettings(printer, nullptr, kInstallConnection)) return 0;
  SettingsContextHold hold(OpenRefreshContext(printer, kRefreshOpenFlags), kDestroyNow);
  if (!hold.get()) return 0;
  SyncDriverInfoToJobControl(hold.get());
  if (decision != 2) {
    InstallDriverFileSets(hold.get(), kFileSetsRefresh);
    if (decision == 1) RefreshUserListsAfterUpgrade(printer, hold.get());
    TransferPrinterInformation(printer, nullptr, 1, hold.get());
    if (decision == 1 && IsDefaultLocked(hold.get())) RefreshDefaultSettings(hold.get());
  }
  WCHAR version[16] = {};
  wsprintfW(version, u"%u", unsigned(privateVersion));
  // Both version keys are written after the steps that can fail; an earlier return leaves them as
  // they were and the next check repeats the work.
  WriteIniString(section, u"ZstVersion", version, iniPath);
  WriteIniString(section, u"DrvInstVersion", DriverVersionText(), iniPath);
  SecureSharedSettingsFiles(hold.get());
  return 1;
}

int WriteInstallStamp(HANDLE printer, WORD type, int mode) {
  if (!IsTerminalServer(printer)) return 1;
  SYSTEMTIME now{};
  GetLocalTime(&now);
  WCHAR time[32] = {}, number[16] = {};
  wsprintfW(time, u"%04d%02d%02d%02d%02d%02d", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
            now.wSecond);
  wsprintfW(number, u"%d", int(type));
  SettingsMutexHold held;
  WCHAR section[MAX_PATH] = {}, file[MAX_PATH] = {};
  // Each mode but kStampPerUser goes to the machine copy, kStampMachineFirst included.
  if (!SectionOf(printer, section) || !BuildIniFileName(file, mode == kStampPerUser ? 1 : 0, printer)) return 0;
  WriteIniString(section, u"DrvInstTime", time, file);
  // DecideUserInstallKind compares this time with the user's stamp to notice a printer installed
  // anew since then.
  if (mode == kStampMachineFirst) WriteIniString(section, u"DrvFirstInstTime", time, file);
  WriteIniString(section, u"DrvInstType", number, file);
  WriteIniString(section, u"DrvInstVersion", DriverVersionText(), file);
  return 1;
}

int HandleRenamedPrinter(SettingsContext* ctx) {
  if (!ctx || !ctx->workArea || IsRemotePrinter(ctx)) return 0;
  HANDLE printer = ctx->printer;
  WCHAR client[MAX_PATH + 1] = {};
  // A printer with a non-empty "ClientName" is left alone. The buffer is zeroed and one character
  // longer than the size passed, so the text stays terminated.
  if (GetPrinterDataValue(printer, client, MAX_PATH * sizeof(WCHAR), u"ClientName") && client[0]) return 0;
  WCHAR recorded[MAX_PATH + 2] = {};
  bool known = ReadPrinterNameData(printer, recorded, ctx) != 0;
  const WCHAR* current = GetPrinterSection(ctx);
  // Case differences are no rename. A printer without a recorded name passes on and is handled as
  // renamed, but without a bidi section to carry over.
  if (known && WideEqualsNoCase(recorded, current)) return 0;
  // The carried settings go to the machine copy.
  const DWORD kind = ctx->workArea->kind;
  // No return may come between here and the line that restores the kind, or the context would keep
  // the shared directory flag.
  ctx->workArea->kind = kind | kKindSharedSettingsDirectory;
  CopyJobMergeKeys(ctx, kJobMergeInitial, nullptr);
  WCHAR bidiIni[MAX_PATH] = {};
  if (known && recorded[0] && MakeSettingsDirPath(bidiIni, MAX_PATH, kBidiIniFileName, ctx)[0]) {
    // Running out of memory skips the bidi section only; the other settings are still carried
    // over.
    std::unique_ptr<WCHAR[]> text(new (std::nothrow) WCHAR[kBidiSectionChars]());
    if (text && ReadIniSectionEntries(recorded, text.get(), kBidiSectionChars, bidiIni) > 0)
      WriteIniSectionEntries(current, text.get(), bidiIni);
  }
  InstallModelDefaultPresets(16, -1, ctx);
  RepairFreeSizesAndStamps(ctx);
  ResetInstallIniSettings(current, ctx);
  ctx->workArea->kind = kind;
  // The new name is recorded only after the stamp succeeds; on failure the old name still differs,
  // so the next call carries the settings over again.
  if (!WriteInstallStamp(printer, kStampInstalled, kStampMachine)) return 0;
  WritePrinterNameData(printer);
  WriteDriverNameData(printer);
  return 1;
}
