// Applying the batch installation file. Every key is read into a buffer one
// character longer than its accepted length, so an over-long value arrives
// too long and is refused rather than cut; "SetUserCode" alone is cut to its
// first eight characters. Every key read is deleted, valid or not.
#include "ui64/install/batch_install.h"
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include "description/compiler/description_compiler.h"
#include "persistence/companions/job_control.h"
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/printer_data/printer_data_store.h"
#include "persistence/printer_data/registry_access.h"
#include "persistence/settings_files/settings_file_transfer.h"
#include "persistence/system/owner_only_files.h"
#include "persistence/system/system_checks.h"
#include "persistence/system/user_code.h"
#include "persistence/user_lists/default_presets.h"
#include "persistence/user_lists/free_size_list.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/text/ansi_text.h"
#include "settings/text/text_classes.h"
#include "settings/text/wide_text.h"
#include "ui64/install/batch_install_marks.h"
#include "ui64/install/default_packages.h"
#include "ui64/install/install_paths.h"
#include "ui64/install/package_free_size_checks.h"
#include "ui64/install/package_notices.h"
#include "ui64/install/package_setting_checks.h"
#include "ui64/install/package_stamp_checks.h"
#include "ui64/install/printer_data_registration.h"
#include "ui64/install/settings_folders.h"
#include "ui64/services/job_items.h"
#include "ui64/services/job_merge_keys.h"
#include "ui64/services/platform_flags.h"
#include "ui64/services/settings_contexts.h"

namespace {

// Default text of the reads, so that an absent key can be told from a present but empty one, which
// for several keys means "clear". A key whose value is literally "*" therefore counts as absent.
constexpr WCHAR kNotSet[] = u"*";
constexpr DWORD kPathChars = MAX_PATH;
constexpr DWORD kPackageFlags = 258;  // register and install the listed files
constexpr DWORD kPackageRestoreFlags = kTransferPrinterLevel;
constexpr DWORD kBatchPackagePrinterFieldFlags = kTransferRead | kTransferPrinterLevel;
constexpr size_t kSpoolRoom = 21;  // a spool file name after the folder
// Characters that must stay free behind the base folder before kSettingsFolderName is appended.
// With MAX_PATH at 260 the base, its closing backslash included, may have at most 213 characters.
constexpr size_t kSettingsFolderRoom = 46;

// Identity mask bits.
constexpr BYTE kIdentityMode = 0x01;
constexpr BYTE kIdentitySecureMode = 0x02;
constexpr BYTE kIdentityNetworkKey = 0x04;
// Set in addition to the bits of a value: a network key with text gives 0x01 | 0x02 | 0x04 = 0x07,
// an empty one 0x0F. Code that tests kIdentityNetworkKey thus sees both cases.
constexpr BYTE kIdentityNetworkKeyCleared = 0x08;
constexpr BYTE kIdentityUserName = 0x10;
constexpr BYTE kIdentityUserNameCleared = 0x20;

// An item number for DeleteJobControlItem, not a mask bit like the kJobItem values that are
// combined with |.
constexpr DWORD kJobItemNameItem = 9;

bool IsNotSet(const WCHAR* value) { return WideEquals(value, kNotSet); }

// Reads a key into a buffer of `chars` characters (terminator included).
std::u16string ReadKey(const WCHAR* ini, const WCHAR* section, const WCHAR* key, const WCHAR* defaultText,
                       DWORD chars) {
  // The buffer starts at full size and is cut to the returned length, so that size() and empty()
  // describe the text and not the padding.
  std::u16string value(chars, u'\0');
  DWORD n = ReadIniString(section, key, defaultText, value.data(), chars, ini);
  value.resize(n);
  return value;
}

// The null value is what removes the key; an empty string would leave it in the section and read
// as present.
void DeleteKey(const WCHAR* ini, const WCHAR* section, const WCHAR* key) { WriteIniString(section, key, nullptr, ini); }

// The ANSI form of a text; its length in bytes.
std::string Ansi(const std::u16string& text) {
  std::string out;
  ToAnsi(text.c_str(), out);
  return out;
}

// The limit is in ANSI bytes, not characters, so a character that takes two bytes in the code page
// uses up two. The callers deal with empty text before they come here.
bool IsAlphanumericUpTo(const std::u16string& text, size_t maxBytes) {
  std::string ansi = Ansi(text);
  return ansi.size() <= maxBytes && IsAlphanumericString(ansi.c_str());
}

// "%SYSTEMDRIVE%" becomes "C:" (the Windows directory's drive) and, when
// asked, "%SYSTEMROOT%" the Windows directory.
std::u16string ExpandBatchPath(const std::u16string& path, bool systemRoot) {
  WCHAR windows[MAX_PATH] = {};
  if (!GetWindowsDirectoryW(windows, MAX_PATH)) return path;
  // 13 and 12 are the lengths of the two placeholders, which are recognised only at the start of
  // the path. With Windows in C:\Windows, "%SYSTEMDRIVE%\Spool" becomes "C:\Spool" and
  // "%SYSTEMROOT%\Spool" becomes "C:\Windows\Spool".
  if (WideStartsWithNoCase(path.c_str(), u"%SYSTEMDRIVE%")) return std::u16string(windows, 2) + path.substr(13);
  if (systemRoot && WideStartsWithNoCase(path.c_str(), u"%SYSTEMROOT%")) return windows + path.substr(12);
  return path;
}

bool FolderExists(const std::u16string& path) {
  // FindFirstFileW does not accept a trailing backslash, so these are removed from a copy. A path
  // of three characters or fewer, such as "C:\", is left whole.
  std::u16string probe = path;
  while (probe.size() > 3 && probe.back() == u'\\') probe.pop_back();
  WIN32_FIND_DATAW data = {};
  HANDLE find = FindFirstFileW(probe.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Registry and printer data sizes are in bytes and include the terminator: "abc" gives 8.
DWORD TextBytes(const std::u16string& text) { return DWORD((text.size() + 1) * sizeof(WCHAR)); }

void SetText(SettingsContext* ctx, uint16_t id, const WCHAR* text) {
  SetFieldString(ctx, FindFieldDescriptor(ctx, id), text);
}

// This library's printer-data writer stores the default-settings copy: a
// value the batch file or its package sets goes there too before it is
// written, or the write would store the value the copy had.
void KeepInDefaultSettings(SettingsContext* ctx, std::initializer_list<uint16_t> ids) {
  // An id without a descriptor in this context is skipped.
  for (uint16_t id : ids)
    if (FieldEntry* entry = FindFieldDescriptor(ctx, id)) SetDefaultFieldValue(ctx, entry, GetFieldValue(ctx, entry));
}

void WriteFieldsToPrinterData(SettingsContext* ctx, std::initializer_list<uint16_t> ids) {
  for (uint16_t id : ids) WriteFieldToPrinterData(ctx->printer, ctx, FindFieldDescriptor(ctx, id));
}

// Sends the masked items to the companion and keeps their fields in printer data.
void HandOverJobItems(SettingsContext* ctx, DWORD mask) {
  SendJobControlItems(ctx, mask);
  SaveJobItemFields(ctx, mask);
}

void MarkIdentityPending(const WCHAR* ini, const WCHAR* section) {
  // Must come first, since the flag cannot be written to a file that is still read-only.
  ClearReadOnlyAttribute(ini);
  WriteDrvInstSetFlag(ini, section, 1);
}

// "DefaultZst" of the batch section, read only from an absolute INI path.
bool ReadBatchDefaultZst(const WCHAR* ini, const WCHAR* section, WCHAR* path) {
  // Emptied before the path test, so that a refused INI path also leaves the caller with an empty
  // string.
  path[0] = 0;
  if (!IsAbsolutePath(ini)) return false;
  ReadIniString(section, u"DefaultZst", u"", path, kPathChars, ini);
  return path[0] != 0;
}

int IsUsableSettingsFile(const WCHAR* path) { return HasShortExtension(path) && IsFilePresent(path) ? 1 : 0; }

// Settings and printer-level fields of the package; a number its field
// cannot hold leaves the field as it was in `before`. The UI mode follows.
void RestoreBatchPackageSettings(const WCHAR* package, const SettingsRecord* before, SettingsContext* ctx) {
  // `before` has to be a copy taken ahead of this call: the two transfers overwrite the fields in
  // ctx, and PutBackCutPackageSettings then needs the earlier values for the numbers that did not
  // fit.
  RestoreSettingsFromFile(ctx->printer, package, kPackageRestoreFlags, ctx);
  SavePrinterSettingsSection(package, kBatchPackagePrinterFieldFlags, ctx);
  std::unique_ptr<char, int (*)(char*)> image(LoadIniImage(package), FreeIniImage);
  PutBackCutPackageSettings(package, image.get(), GetLanguageSection(ctx), before, ctx);
  // Runs last so that it sees the change flag as the package left it; any non-zero value becomes
  // 1.
  SetOptionValue(ctx, kField_zdmPresentUIMode, GetOptionValue(ctx, kField_zdmUIModeChange) ? 1 : 0);
}

// A package may come from any user of the machine: its counts are held to
// what the user's lists hold, as a server's are held to what it may name;
// a count cut is told to the administrator.
int PackageListCount(const WCHAR* package, const WCHAR* key, int limit, const WCHAR* list, SettingsContext* ctx) {
  const WCHAR* section = GetLanguageSection(ctx);
  const int count = int(ReadIniInt(section, key, 0, package));
  // With a limit of 20, a count of -3 gives 0 and 25 gives 20, both with a notice; 20 passes
  // without one.
  const int taken = std::clamp(count, 0, limit);
  if (taken != count)
    ReportPackageNotice(package, section, key, count,
                        count < 0 ? u"is below 0: none taken"
                                  : u"is more than the " + DecimalText(limit) + u" " + list + u": " +
                                        DecimalText(taken) + u" taken");
  return taken;
}

// Run before each transfer, so that a key the section lacks reads as empty or 0 and does not keep
// the value of the slot handled before.
void ClearFreeSizeFields(SettingsContext* ctx) {
  SetText(ctx, kField_wdmFreeSizeName, u"");
  for (uint16_t id : {uint16_t(kField_wdmFreeSizeWidth), uint16_t(kField_wdmFreeSizeLength),
                      uint16_t(kField_wdmFreeSizeTray), uint16_t(kField_wdmFreeSizeOrient)})
    SetOptionValue(ctx, id, 0);
}

// The package's free sizes replace the user's slots of the same numbers; a
// slot with a value no tray takes or the slot cannot hold leaves the user's
// slot as it was, each such value told.
void ApplyPackageFreeSizes(const WCHAR* package, SettingsContext* ctx) {
  const int count =
      PackageListCount(package, u"FreeSizeCount", GetFreeSizeSlotCount(ctx), u"free-size slots", ctx);
  // The image serves the value checks in the loop, so it is loaded only when there is at least one
  // slot to check.
  std::unique_ptr<char, int (*)(char*)> image(count > 0 ? LoadIniImage(package) : nullptr, FreeIniImage);
  for (int i = 0; i < count; ++i) {
    WCHAR section[kSectionChars] = {};
    FormatFreeSizeSection(section, i, ctx);
    ClearFreeSizeFields(ctx);
    TransferIniFileSection(ctx, package, section, kTransferFreeSize, false);
    // The check runs after the transfer, when the refused values are already in the fields. They
    // are cleared again, and skipping the save is what keeps the user's slot i.
    if (CountRefusedPackageFreeSizeValues(package, image.get(), section, ctx)) {
      ClearFreeSizeFields(ctx);
      continue;
    }
    SaveFreeSizeByIndex(ctx, i);
  }
}

// The package's stamps become the user's; the chosen stamp stays chosen. A
// stamp with a number the driver does not print leaves the user's slot as it
// was, and the settings as they were before it, so that the next stamp does
// not take its numbers for the keys it lacks.
void ApplyPackageStamps(const WCHAR* package, SettingsContext* ctx) {
  // The chosen stamp shares the record with the stamp fields that the loop loads and saves, so its
  // id is kept here and put back after the last stamp.
  const uint64_t chosen = GetOptionValue(ctx, kField_zdmWmID);
  const int count = PackageListCount(package, u"StampCount", kMaxListedStamps, u"stamps of the list", ctx);
  // The list grows but never shrinks: three package stamps in a list of five replace the first
  // three and leave the count at 5.
  if (count > GetStampCount(ctx)) SetStampCount(ctx, count);
  std::unique_ptr<char, int (*)(char*)> image(count > 0 ? LoadIniImage(package) : nullptr, FreeIniImage);
  // Allocated without throwing, so it may be null; both copies below test for that.
  std::unique_ptr<SettingsRecord> before(new (std::nothrow) SettingsRecord);
  for (int i = 0; i < count; ++i) {
    WCHAR section[kSectionChars] = {};
    FormatStampSection(section, i, ctx);
    // Taken anew for each stamp, so a refusal goes back to the state after the last accepted stamp
    // and not to the state before the loop.
    if (before) std::memcpy(before.get(), ctx->record, sizeof(SettingsRecord));
    TransferIniFileSection(ctx, package, section, kTransferStamp, false);
    if (CountRefusedPackageStampValues(package, image.get(), section, ctx)) {
      if (before) std::memcpy(ctx->record, before.get(), sizeof(SettingsRecord));
      continue;
    }
    SaveStampByIndex(ctx, i);
  }
  SetOptionValue(ctx, kField_zdmWmID, chosen);
}

// An authentication text of the batch section: empty clears the field, a
// valid value sets it; either hands the item over.
struct IdentityKey {
  const WCHAR* key;
  DWORD chars;      // read buffer, terminator included
  size_t maxBytes;  // accepted ANSI length
  uint16_t field;
  BYTE setBits;     // identity bits of a value or a clear
  BYTE clearedBit;  // added when cleared
  DWORD item;       // job item of the field
};

// True when the key was present (not "*").
bool ApplyIdentityText(const WCHAR* ini, const WCHAR* section, const IdentityKey& k, SettingsContext* ctx,
                       BYTE& identity, DWORD& items) {
  const std::u16string value = ReadKey(ini, section, k.key, kNotSet, k.chars);
  // An absent key returns before the mask is touched, so the caller keeps the authentication
  // fields as they are.
  if (IsNotSet(value.c_str())) return false;
  // The empty test comes first because an empty value is an order to clear. A text that is too
  // long or not alphanumeric sets no field, bit or item but still returns true, so the caller
  // treats the key as present.
  if (value.empty() || IsAlphanumericUpTo(value, k.maxBytes)) {
    SetText(ctx, k.field, value.c_str());
    identity |= k.setBits | (value.empty() ? k.clearedBit : 0);
    items |= k.item;
  }
  return true;
}

// An authentication mode of the batch section: empty sets 0, "0" or "1"
// that value (an explicit mode); the key is deleted. True when present.
bool ApplyIdentityMode(const WCHAR* ini, const WCHAR* section, const WCHAR* key, uint16_t field, BYTE bits,
                       SettingsContext* ctx, BYTE& identity, bool& explicitMode) {
  // Room for two characters, so "10" arrives whole and is refused; with room for one it would pass
  // as "1".
  const std::u16string value = ReadKey(ini, section, key, kNotSet, 3);
  const bool present = !IsNotSet(value.c_str());
  if (present && (value.empty() || value == u"0" || value == u"1")) {
    SetOptionValue(ctx, field, value == u"1" ? 1 : 0);
    identity |= bits;
    // Once true it stays true over several calls. An empty value sets the mode to 0 without
    // counting as explicit, so by itself it does not make ApplyBatchUserIdentity mark the identity
    // as pending.
    explicitMode = explicitMode || !value.empty();
  }
  // Also reached for refused values, so a bad mode is not met again on the next run.
  DeleteKey(ini, section, key);
  return present;
}

}  // namespace

int IsBatchSectionEmpty(const WCHAR* ini, const WCHAR* section) {
  // Null arguments answer "not empty", so a caller must have made sure of the INI path before it
  // takes 0 to mean that there is something to apply.
  if (!ini || !section) return 0;
  // An empty DefaultZst, SetUserID or SetOwnerID orders nothing and counts as absent. For the keys
  // compared with "*" an empty value is an order to clear, so their mere presence makes the
  // section non-empty.
  if (!ReadKey(ini, section, u"DefaultZst", u"", kPathChars).empty()) return 0;
  if (!IsNotSet(ReadKey(ini, section, u"SetUserCode", kNotSet, kPathChars).c_str())) return 0;
  if (!ReadKey(ini, section, u"SetUserID", u"", kPathChars).empty()) return 0;
  if (!ReadKey(ini, section, u"SetOwnerID", u"", kPathChars).empty()) return 0;
  for (const WCHAR* key : {u"SetAuthenticationMode", u"SetAuthenticationSecureMode", u"SetAuthenticationNetworkKey",
                           u"SetAuthenticationUserName", u"ZOLPDirectory", u"ZOLPDirectoryClient"})
    if (!IsNotSet(ReadKey(ini, section, key, kNotSet, kPathChars).c_str())) return 0;
  // SpoolDirectory and SpoolDirectoryAll are not looked at: a section that holds nothing else
  // counts as empty.
  return 1;
}

int HasBatchInstallSettings(const WCHAR* section) {
  WCHAR ini[MAX_PATH] = {};
  // The order matters: the path must have been made and the file must exist before the section is
  // read, because IsBatchSectionEmpty cannot report a missing file.
  return MakeBatchInstallIniPath(ini)[0] && IsFilePresent(ini) && !IsBatchSectionEmpty(ini, section) ? 1 : 0;
}

int HasPendingBatchSection(SettingsContext* ctx) { return ctx ? HasBatchInstallSettings(GetPrinterSection(ctx)) : 0; }

int HasDriverDirBatchSettings(const WCHAR* section, HANDLE printer) {
  WCHAR ini[MAX_PATH] = {};
  GetModelListIniPathForPrinter(printer, ini);
  // The same test as HasBatchInstallSettings, made on the model list INI that belongs to the
  // printer handle.
  return ini[0] && IsFilePresent(ini) && !IsBatchSectionEmpty(ini, section) ? 1 : 0;
}

int HasPrinterBatchSettings(HANDLE printer) {
  WCHAR ini[MAX_PATH] = {}, name[kIniSectionNameMax + 1] = {};
  // Works from the printer handle alone, so it can be asked before a settings context exists.
  if (!MakeBatchInstallIniPath(ini)[0] || !IsFilePresent(ini)) return 0;
  GetPrinterNameFromHandle(printer, name, kIniSectionNameMax + 1);
  if (!name[0]) return 0;
  WCHAR section[kIniSectionNameMax + 1] = {};
  WideCopy(section, kIniSectionNameMax + 1, name);
  SanitizeIniSectionName(section);
  WCHAR text[64] = {};
  // The entries themselves are not used, only whether there is at least one, so the small buffer
  // is enough.
  if (ReadIniSectionEntries(section, text, 64, ini) < 1) return 0;
  return IsBatchSectionEmpty(ini, name) ? 0 : 1;
}

int ApplyDirectoryKeys(HANDLE printer, const WCHAR* section, const WCHAR* ini) {
  if (!section || !ini) return 0;
  WCHAR raw[kPathChars] = {};
  DWORD n = ReadIniString(section, u"ZOLPDirectory", kNotSet, raw, kPathChars, ini);
  if (!IsNotSet(raw)) {
    // A present but empty key clears the setting by storing an empty string, whose size is just
    // its terminator. An absent key has read as "*" and does not get here.
    if (n == 0) {
      WriteDriverRegistryString(u"_ZOLPDirectory", u"", sizeof(WCHAR));
    } else {
      std::u16string path = ExpandBatchPath(raw, true);
      // A folder that does not exist, or a path that leaves too little room, keeps the registry
      // value as it was; the key is still removed below.
      if (FolderExists(path)) {
        // The folder name is appended directly, so the path needs exactly one backslash at its
        // end: "D:\Data" and "D:\Data\" lead to the same result.
        if (path.back() != u'\\' && path.size() + 1 < kPathChars) path += u'\\';
        if (path.size() + kSettingsFolderRoom < kPathChars) {
          path += kSettingsFolderName;
          WriteDriverRegistryString(u"_ZOLPDirectory", path.c_str(), TextBytes(path));
        }
      }
    }
  }
  WriteIniStringKeepTime(section, u"ZOLPDirectory", nullptr, ini);
  // The client folder is kept in printer data, for a local printer only. It is stored as read,
  // with neither the expansion nor the folder check of ZOLPDirectory, and an empty value stores
  // nothing. The key is removed for other printers too.
  if (IsLocalPrinterHandle(printer)) {
    WCHAR client[kPathChars] = {};
    DWORD length = ReadIniString(section, u"ZOLPDirectoryClient", kNotSet, client, kPathChars, ini);
    if (length && !IsNotSet(client))
      SetPrinterDataTyped(printer, client, DWORD(length * sizeof(WCHAR)), REG_SZ, u"_ZOLPDirectoryClient");
  }
  WriteIniStringKeepTime(section, u"ZOLPDirectoryClient", nullptr, ini);
  return 1;
}

int ApplyDirectoryKeysFromModelList(HANDLE printer, const WCHAR* section) {
  WCHAR ini[kPathChars] = {};
  // 0 says that no INI path could be made. With a path the answer is 1 even if neither directory
  // key was there.
  if (!GetModelListIniPathForPrinter(printer, ini)[0]) return 0;
  return ApplyDirectoryKeys(printer, section, ini);
}

int ApplyDirectoryKeysFromBatchIni(HANDLE printer, const WCHAR* section) {
  WCHAR ini[kPathChars] = {};
  if (!MakeBatchInstallIniPath(ini)[0]) return 0;
  return ApplyDirectoryKeys(printer, section, ini);
}

int ApplySpoolDirectoryKeys(const WCHAR* ini, const WCHAR* section, SettingsContext* ctx) {
  if (!ini || !section || !ctx) return 0;
  WCHAR raw[kPathChars] = {}, all[32] = {};
  DWORD n = ReadIniString(section, u"SpoolDirectory", kNotSet, raw, kPathChars, ini);
  ReadIniString(section, u"SpoolDirectoryAll", u"OFF", all, 32, ini);
  // Exactly "ON" sends the folder to the driver's registry value; anything else, the default
  // included, keeps it in the data of this one printer.
  const bool toRegistry = WideEquals(all, u"ON");
  if (n > 0 && !IsNotSet(raw)) {
    // Only "%SYSTEMDRIVE%" is expanded for the spool folder; a path that starts with
    // "%SYSTEMROOT%" stays literal and has to pass the folder check in that form.
    std::u16string path = ExpandBatchPath(raw, false);
    // The folder may have at most 238 characters: 238 + 21 = 259 is still below 260.
    if (FolderExists(path) && path.size() + kSpoolRoom < kPathChars) {
      if (toRegistry) WriteDriverRegistryString(u"SpoolDirectory", path.c_str(), TextBytes(path));
      else SetPrinterDataTyped(ctx->printer, path.c_str(), TextBytes(path), REG_SZ, u"SpoolDirectory");
    }
  } else if (n == 0 && toRegistry) {
    // An empty key clears the registry value, but only together with "ON". Without it the folder
    // in printer data stays as it is.
    WriteDriverRegistryString(u"SpoolDirectory", u"", sizeof(WCHAR));
  }
  // Both keys go even when the folder was refused, so each is applied once at most.
  WriteIniStringKeepTime(section, u"SpoolDirectory", nullptr, ini);
  WriteIniStringKeepTime(section, u"SpoolDirectoryAll", nullptr, ini);
  return 1;
}

int WriteUserCodeInstallKeys(const WCHAR* section, int mode, SettingsContext* ctx) {
  WCHAR ini[MAX_PATH] = {};
  if (!ctx || !section || !MakeInstallIniPath(ini, ctx)[0]) return 0;
  // Done ahead of the writes, so that the user code goes into a file whose access has already been
  // restricted.
  SecureOwnerOnlyFile(ini);
  // Mode 0 resets all three keys and then writes the current code. Mode 2 resets the two flags and
  // stops there, so UserCodeString keeps its text. Mode 1 resets nothing and also records the code
  // in the MRU section.
  if (mode == 0 || mode == 2) {
    WriteIniString(section, u"UserCode", u"0", ini);
    WriteIniString(section, u"UserCodeFIX", u"0", ini);
    if (mode == 2) return 1;
    WriteIniString(section, u"UserCodeString", u"", ini);
  }
  WCHAR code[32] = {};
  GetFieldString(ctx, FindFieldDescriptor(ctx, kField_zdmLogCode), code);
  // Both are required: a code whose use is switched off is not written, and neither is an empty
  // code with use switched on.
  if (GetOptionValue(ctx, kField_zdmLogCodeUse) && code[0]) {
    WriteIniString(section, u"UserCode", u"1", ini);
    WriteIniString(section, u"UserCodeFIX", u"1", ini);
    WriteIniString(section, u"UserCodeString", code, ini);
    if (mode == 1) WriteIniString(kUserCodeMruSection, u"MRUUserCode", code, ini);
  }
  return 1;
}

int ApplyBatchUserCode(const WCHAR* ini, const WCHAR* section, int* changed, SettingsContext* ctx) {
  if (!ini || !section || !ctx) return 0;
  BatchInstallState& state = ctx->workArea->batchInstall;
  // Room for eight characters and the terminator: "1234567890" is applied as "12345678".
  const std::u16string code = ReadKey(ini, section, u"SetUserCode", kNotSet, 9);
  // Stays 1 for any key that is present, even one refused for a non-digit; only an absent key
  // makes it 0.
  int didChange = 1;
  // Reset on each run, because ApplyBatchInstallSection reads it later to decide whether the
  // package's user code may be used.
  state.userCodeApplied = 0;
  // Off unless a code is set below. ApplyBatchInstallKeys reads this field right afterwards to
  // work out userCodeRefresh.
  SetOptionValue(ctx, kField_zdmPrintLog, 0);
  const std::string ansi = Ansi(code);
  if (IsNotSet(code.c_str())) {
    didChange = 0;
  } else if (code.empty() || IsDigitString(ansi.c_str())) {
    const bool set = !code.empty();
    // An empty value takes the code back, so the flags in the install INI are reset as well;
    // otherwise they would go on announcing a code.
    if (!set) WriteUserCodeInstallKeys(GetPrinterSection(ctx), 2, ctx);
    SetOptionValue(ctx, kField_zdmLogCodeUse, set ? 1 : 0);
    if (!set) SetOptionValue(ctx, kField_zdmUserCodeFIX, 0);
    SetText(ctx, kField_zdmLogCode, code.c_str());
    SetText(ctx, kField_zdmUserCode, code.c_str());
    // Has to precede both calls below that write to printer data, as the writer takes the values
    // from the default-settings copy.
    KeepInDefaultSettings(ctx, {kField_zdmLogCodeUse, kField_zdmLogCode, kField_zdmUserCode});
    HandOverJobItems(ctx, kJobItemUserCode);
    WriteFieldsToPrinterData(ctx, {kField_zdmLogCodeUse, kField_zdmLogCode});
    state.userCodeApplied = 1;
    SetOptionValue(ctx, kField_zdmPrintLog, set ? 1 : 0);
  }
  DeleteKey(ini, section, u"SetUserCode");
  if (changed) *changed = didChange;
  return 1;
}

int ApplyBatchUserIdentity(const WCHAR* ini, const WCHAR* section, SettingsContext* ctx) {
  if (!ini || !section || !ctx) return 0;
  BYTE& identity = ctx->workArea->batchInstall.identityMask;
  // Starts from zero on each run. The bits are left in the work area for ApplyBatchInstallSection,
  // which uses them to put the batch file's identity back over the package's.
  identity = 0;
  DWORD items = 0;
  bool explicitMode = false;
  int result = 0;

  // Room for nine characters, one above the limit: a nine-character id arrives as nine and is
  // refused, where a buffer of nine would cut it to a valid eight.
  const std::u16string userId = ReadKey(ini, section, u"SetUserID", u"", 10);
  if (!userId.empty()) {
    // The result tells that a key was present, not that its value was accepted.
    result = 1;
    if (IsAlphanumericUpTo(userId, 8)) {
      SetText(ctx, kField_zdmUserID, userId.c_str());
      KeepInDefaultSettings(ctx, {kField_zdmUserID});
      items |= kJobItemUserId;
    }
  }
  DeleteKey(ini, section, u"SetUserID");

  const std::u16string owner = ReadKey(ini, section, u"SetOwnerID", u"", 18);
  if (!owner.empty()) {
    result = 1;
    // Only the length is checked, so unlike the user id an owner name may hold spaces and signs;
    // the limit is again in ANSI bytes.
    if (Ansi(owner).size() <= 16) {
      SetText(ctx, kField_zdmOwnerName, owner.c_str());
      KeepInDefaultSettings(ctx, {kField_zdmOwnerName});
      items |= kJobItemOwnerName;
    }
  }
  DeleteKey(ini, section, u"SetOwnerID");

  IdentityKey networkKey = {u"SetAuthenticationNetworkKey", 34, 32, kField_wdmAuthenticationNetworkKey,
                            kIdentityMode | kIdentitySecureMode | kIdentityNetworkKey, kIdentityNetworkKeyCleared,
                            kJobItemNetworkKey};
  // The identity keys are handled from strongest to weakest. A network key implies both modes, so
  // it switches them on and deletes their keys, and the mode reads further down then find "*" and
  // cannot undo it.
  if (ApplyIdentityText(ini, section, networkKey, ctx, identity, items)) {
    result = 1;
    SetOptionValue(ctx, kField_zdmPrnFuncAuthenticationSecureMode, 1);
    SetOptionValue(ctx, kField_zdmPrnFuncAuthenticationMode, 1);
    DeleteKey(ini, section, u"SetAuthenticationSecureMode");
    DeleteKey(ini, section, u"SetAuthenticationMode");
  }
  // The key's text must not stay in the file, not even in a deleted line's place.
  WriteIniString(section, networkKey.key, u" ", ini);
  DeleteKey(ini, section, networkKey.key);

  if (ApplyIdentityMode(ini, section, u"SetAuthenticationSecureMode", kField_zdmPrnFuncAuthenticationSecureMode,
                        kIdentityMode | kIdentitySecureMode, ctx, identity, explicitMode)) {
    result = 1;
    // A present secure-mode key switches the authentication mode on even when its own value is "0"
    // or empty, and takes SetAuthenticationMode out of play.
    SetOptionValue(ctx, kField_zdmPrnFuncAuthenticationMode, 1);
    DeleteKey(ini, section, u"SetAuthenticationMode");
  }

  // Room for 129 characters against a limit of 128 bytes, so that an over-long name is noticed.
  IdentityKey userName = {u"SetAuthenticationUserName", 130, 128, kField_wdmAuthenticationUserName,
                          kIdentityMode | kIdentityUserName, kIdentityUserNameCleared, kJobItemUserName};
  if (ApplyIdentityText(ini, section, userName, ctx, identity, items)) {
    result = 1;
    SetOptionValue(ctx, kField_zdmPrnFuncAuthenticationMode, 1);
    DeleteKey(ini, section, u"SetAuthenticationMode");
  }
  DeleteKey(ini, section, userName.key);

  // Comes last, so it has an effect only if none of the three keys before it was present.
  if (ApplyIdentityMode(ini, section, u"SetAuthenticationMode", kField_zdmPrnFuncAuthenticationMode, kIdentityMode, ctx,
                        identity, explicitMode))
    result = 1;

  if (items) {
    // A cleared network key is handed over in a call of its own and taken out of the mask, so the
    // final call does not send it a second time.
    if (identity & kIdentityNetworkKeyCleared) {
      HandOverJobItems(ctx, kJobItemNetworkKey);
      items &= ~kJobItemNetworkKey;
    }
    if (identity & kIdentityUserNameCleared) {
      // A cleared user name is deleted from the companion and not sent as an empty text, so its
      // bit must not reach the final call either.
      DeleteJobControlItem(ctx, kJobItemNameItem);
      items &= ~kJobItemUserName;
    }
    HandOverJobItems(ctx, items);
  }
  // Cleared items have been removed from `items` by now, so the cleared bits are tested
  // separately; a run that did nothing but clear would go unmarked without them.
  if (items || explicitMode || (identity & (kIdentityNetworkKeyCleared | kIdentityUserNameCleared)))
    MarkIdentityPending(ini, section);
  return result;
}

int ApplyBatchInstallKeys(SettingsContext* ctx) {
  if (!ctx) return 0;
  const WCHAR* ini = GetBatchInstallIniPath(ctx);
  if (!ini[0] || !IsFilePresent(ini)) return 0;
  const WCHAR* section = GetPrinterSection(ctx);
  int result = 1;
  if (!IsBatchSectionEmpty(ini, section)) {
    WCHAR package[kPathChars] = {};
    // With a package named, the done marks and the removal of DefaultZst are left to
    // ApplyBatchInstallSection, which still needs the key. Without one nothing is left to install,
    // so the section is marked done here and the result is 0.
    if (ReadBatchDefaultZst(ini, section, package)) {
      MakeDriverDirPathIfRelative(package, ctx);
      if (package[0]) {
        const WCHAR* language = GetLanguageSection(ctx);
        InstallListedPresetFiles(package, language, kPackageFlags, ctx, 0, nullptr);
        InstallListedQualityFiles(package, language, kPackageFlags, ctx);
      }
    } else {
      result = 0;
      ClearReadOnlyAttribute(ini);
      WriteBatchInstallDone(ini, section, 1);
      WriteBatchInstallDoneMarks(GetUserSettingsIniPath(ctx), section, 1, 1, ctx);
    }
  }
  int changed = 0;
  // The keys below are applied whatever the branch above decided, also for a section that counts
  // as empty.
  ApplyBatchUserCode(ini, section, &changed, ctx);
  ApplyBatchUserIdentity(ini, section, ctx);
  // Must follow ApplyBatchUserCode, which sets both values. A refresh is due when a code was set
  // or the key was present at all, so a cleared code also counts.
  ctx->workArea->batchInstall.userCodeRefresh = GetOptionValue(ctx, kField_zdmPrintLog) || changed ? 1 : 0;
  WCHAR modelList[MAX_PATH] = {};
  WideCopy(modelList, MAX_PATH, GetModelListIniPath(ctx));
  // The model list goes first and the batch file second: when both name a usable folder for the
  // same place, the batch file's one stays.
  ApplySpoolDirectoryKeys(modelList, section, ctx);
  ApplySpoolDirectoryKeys(ini, section, ctx);
  return result;
}

int ApplyBatchInstallSection(DWORD flags, SettingsContext* ctx, int refresh) {
  if (!ctx || !ctx->record) return 0;
  const WCHAR* ini = GetBatchInstallIniPath(ctx);
  const WCHAR* section = GetPrinterSection(ctx);
  const bool empty = IsBatchSectionEmpty(ini, section) != 0;
  const bool terminalServer = DetectTerminalServer(ctx->printer) != 0;
  // An empty section is normally the end. The exception is a refresh of 1 on a terminal server
  // whose section is already flagged BatchInstallDone; there the package comes from
  // GetDefaultPresetListFile and not from DefaultZst.
  if (empty && !(refresh == 1 && terminalServer && IsIniFlagSet(ini, section, u"BatchInstallDone"))) return 0;
  WCHAR package[kPathChars] = {}, packageName[kPathChars] = {};
  bool named = terminalServer && empty ? GetDefaultPresetListFile(package, ctx) != 0
                                       : ReadBatchDefaultZst(ini, section, package);
  int result = 1;
  if (named) {
    MakeDriverDirPathIfRelative(package, ctx);
    // Returning here skips the done marks and leaves DefaultZst in place, so a file that is not
    // available yet can still be applied by a later call.
    if (!IsUsableSettingsFile(package)) return 0;
    WideCopy(packageName, kPathChars, package);
    // This one copy has two uses: it gives RestoreBatchPackageSettings the earlier values, and it
    // undoes the record if the lists cannot be installed.
    std::unique_ptr<SettingsRecord> kept(new (std::nothrow) SettingsRecord);
    if (!kept) return 0;
    std::memcpy(kept.get(), ctx->record, sizeof(SettingsRecord));
    // Restoring the package may overwrite these fields, including what ApplyBatchUserIdentity has
    // just set from the batch file, so they are read beforehand.
    WCHAR userId[64] = {}, owner[64] = {}, key[64] = {}, userName[260] = {};
    GetFieldString(ctx, FindFieldDescriptor(ctx, kField_zdmUserID), userId);
    GetFieldString(ctx, FindFieldDescriptor(ctx, kField_zdmOwnerName), owner);
    GetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmAuthenticationNetworkKey), key);
    GetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmAuthenticationUserName), userName);
    const uint64_t mode = GetOptionValue(ctx, kField_zdmPrnFuncAuthenticationMode);
    const uint64_t secureMode = GetOptionValue(ctx, kField_zdmPrnFuncAuthenticationSecureMode);

    RestoreBatchPackageSettings(package, kept.get(), ctx);
    const BYTE identity = ctx->workArea->batchInstall.identityMask;
    // User id and owner come back whenever they were not empty. The network key and user name come
    // back when the mask says that the batch file set them, and this includes a clear: the empty
    // text then replaces the package's value.
    if (userId[0]) SetText(ctx, kField_zdmUserID, userId);
    if (owner[0]) SetText(ctx, kField_zdmOwnerName, owner);
    if (identity & kIdentityNetworkKey) SetText(ctx, kField_wdmAuthenticationNetworkKey, key);
    if (identity & kIdentityUserName) SetText(ctx, kField_wdmAuthenticationUserName, userName);
    if (!InstallPresetAndQualityLists(package, GetLanguageSection(ctx), flags | 0x100, ctx)) {
      // Puts back the settings record only; done marks and DefaultZst have not been touched at
      // this point.
      std::memcpy(ctx->record, kept.get(), sizeof(SettingsRecord));
      return 0;
    }
    // The modes are put back after the lists are installed, so the batch file has the last word
    // over anything the package brought.
    if (identity & kIdentityMode) SetOptionValue(ctx, kField_zdmPrnFuncAuthenticationMode, mode);
    if (identity & kIdentitySecureMode) SetOptionValue(ctx, kField_zdmPrnFuncAuthenticationSecureMode, secureMode);
    CopyJobMergeKeys(ctx, kJobMergeSetPackage, package);

    ApplyPackageFreeSizes(package, ctx);
    ApplyPackageStamps(package, ctx);
    DWORD items = kJobItemsBatch;
    WCHAR listed[kPathChars] = {};
    // The batch file's own code wins: the package's is considered only if ApplyBatchUserCode
    // applied nothing, neither a code nor a clear.
    if (!ctx->workArea->batchInstall.userCodeApplied && ReadBatchDefaultZst(ini, section, listed)) {
      // From here on the name to record is the text as the batch file gives it, not the path
      // resolved against the driver directory.
      WideCopy(packageName, kPathChars, listed);
      WCHAR code[9] = {};
      const WCHAR* codeKey = GetFieldIniKey(ctx, kField_zdmUserCode);
      // Reads at most eight characters; an absent or empty code, or one with a non-digit, leaves
      // the user code out of the items handed over.
      if (codeKey && ReadIniString(GetLanguageSection(ctx), codeKey, u"", code, 9, package) &&
          IsDigitString(Ansi(code).c_str())) {
        SetOptionValue(ctx, kField_zdmPrintLog, 0);
        items |= kJobItemUserCode;
      }
    }
    // The default-settings copy must be brought up to date before HandOverJobItems and the
    // printer-data write below, which store from it.
    KeepInDefaultSettings(ctx, {kField_zdmUserID, kField_zdmOwnerName});
    if (items & kJobItemUserCode)
      KeepInDefaultSettings(ctx, {kField_zdmLogCodeUse, kField_zdmLogCode, kField_zdmUserCode});
    HandOverJobItems(ctx, items);
    MarkIdentityPending(ini, section);
    if (items & kJobItemUserCode) WriteFieldsToPrinterData(ctx, {kField_zdmLogCodeUse, kField_zdmLogCode});
  }
  // Reached with or without a package. The attribute has to be cleared before the writes to the
  // INI that follow.
  ClearReadOnlyAttribute(ini);
  WriteBatchInstallDone(ini, section, 1);
  WriteBatchInstallDoneMarks(GetUserSettingsIniPath(ctx), section, 1, 1, ctx);
  // Keeps the package's name under another key before DefaultZst is removed. The removal stops the
  // same package from being applied again, while the name stays on record.
  WriteIniString(section, u"DefaultZstName", packageName, ini);
  DeleteKey(ini, section, u"DefaultZst");
  return result;
}
