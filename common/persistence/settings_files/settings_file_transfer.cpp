// Settings-file transfers: which fields a kind of file carries, the header
// that ties a set to a model, language and version, the check against the
// administrator's locks, and the field walk that reads or writes one section.
// Files are exchanged between users: passwords and lock words never go into
// one and are never taken from one.
#include "persistence/settings_files/settings_file_transfer.h"
#include <algorithm>
#include <memory>
#include <new>
#include "description/value_checks/devmode_versions.h"
#include "persistence/bidi/bidi_settings.h"
#include "persistence/ini/ini_access.h"
#include "persistence/ini/ini_gather.h"
#include "persistence/locations/fixed_sections.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/printer_data/printer_data_store.h"
#include "persistence/settings_files/condition_rules.h"
#include "settings/catalogue/build_features.h"
#include "settings/context/feature_modules.h"
#include "settings/context/module_events.h"
#include "settings/context/option_helpers.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/fields/field_type.h"
#include "settings/fields/lock_checks.h"
#include "settings/library/library_variant.h"
#include "settings/text/wide_text.h"

namespace {

// Carries one section of settings between a file and the context, with the transfer flags deciding
// the section, the header and the fields. The entry functions check the path and, for a read,
// obtain an image of the file; the section transfer then handles the header, tests the locks on a
// plain read and walks the field rows through one filter. A read takes values from the image,
// while a write builds the section in memory and stores it at the end. Printer-level ranges go
// field by field instead, with some context values replaced for the length of a write.
constexpr int kWalkedRows = 1290;     // field ids 1 to 1290
constexpr int kUnnamedRowsKept = 34;  // the public members keep their ids as keys
// Stands for a missing header key, so a key that really holds 65535 is treated as missing too.
constexpr uint32_t kAbsentHeaderValue = 65535;

bool In(uint32_t id, uint32_t first, uint32_t last) { return id >= first && id <= last; }
bool Has(DWORD flags, DWORD bits) { return (flags & bits) != 0; }

// A group owns two neighbouring bits and its value is the lower one: for a group value of 4 the
// mask is 12. Either bit puts the field in the group.
bool InGroup(const FieldEntry* e, uint32_t group) { return (e->state & (group * 3)) != 0; }

// The private header, the environment bytes and the computed predicate fields.
bool IsHeaderOrComputed(uint32_t id) { return In(id, kField_zdmIniFileName, kField_wdmFreeSizeName - 1); }

// Secrets that no settings file carries, whatever the flags.
bool IsSecret(uint32_t id) {
  return In(id, kField_wdmAuthenticationPassword, kField_wdmChkAuthenticationPassword) ||
         id == kField_wdmChkAuthenticationNetworkKey || id == kField_zdmJOBPassword ||
         id == kField_zdmStoredPassword || id == kField_zdmSavePrintPassword ||
         id == kField_zdmPrintAndSavePassword || id == kField_wdmJOBPassword || id == kField_wdmStoredPassword;
}

bool IsLockWord(uint32_t id) { return In(id, kField_wdmLock000Info, kField_wdmLock015Info); }

// Job file names, passwords and disk space: left out of a plain save.
bool IsPlainSaveExcluded(uint32_t id) {
  return id == kField_zdmJOBPassword || id == kField_zdmStoredPassword ||
         In(id, kField_zdmPausePrintFileName, kField_zdmSavePrintPassword) ||
         In(id, kField_zdmDiskSpace, kField_zdmPrintAndSaveFileName) || id == kField_wdmJOBPassword ||
         id == kField_wdmStoredPassword;
}

// Fields a plain restore never takes from a file: the DEVMODE identity, the
// environment, the printer-level and printer-data fields and job secrets.
bool IsPlainRestoreExcluded(uint32_t id) {
  return In(id, kField_dmDeviceName, kField_dmDriverExtra) || IsHeaderOrComputed(id) ||
         In(id, kField_wdmDriverVersion, kField_wdmMedia16NameCharSet) ||
         In(id, kField_zdmServerLogCode, kField_zdmLockDstResolutionBoth) || id == kField_zdmJOBPassword ||
         id == kField_zdmStoredPassword || In(id, kField_zdmPausePrintFileName, kField_zdmSavePrintPassword) ||
         // A plain save leaves the disk space out with the file names.
         In(id, kField_zdmDiskSpace, kField_zdmPrintAndSaveFileName) ||
         id == kField_wdmJOBPassword || id == kField_wdmStoredPassword ||
         id == kField_zdmSupportFunc2SelectJobComplete || id == kField_zdmSupportFunc2SelectJobErr;
}

bool IsPrinterConfigurationField(SettingsContext* ctx, uint32_t id) {
  // Of the first range, the fields up to zdmInstOptionFont and the two authentication modes are
  // left out; the custom media fields count only when both the model and the build support them.
  if (In(id, kField_zdmServerLogCode, kField_zdmLockDstResolutionBoth))
    return !In(id, kField_zdmServerLogCode, kField_zdmInstOptionFont) && id != kField_zdmPrnFuncAuthenticationMode &&
           id != kField_zdmPrnFuncAuthenticationSecureMode;
  return In(id, kField_wdmCustomMediaDataNum, kField_wdmMedia16NameCharSet) && HasModelCapability(ctx, 1) &&
         IsBuildFeatureEnabled(kFeatureCustomMedia);
}

// Whether the walk of a transfer with completed flags F passes the field over.
bool IsPassedOver(SettingsContext* ctx, FieldEntry* e, DWORD F, int row) {
  // The tests run in a fixed order: group membership first, then the modules' claim, then the
  // exclusions by id. A field dropped by an early test is never offered to the modules.
  const uint32_t id = uint32_t(e->id);
  const bool write = Has(F, kTransferWrite);
  // A settings read, or a settings write to the driver section, is limited to the preset group.
  // The import test below sets the same limit in both directions.
  if (Has(F, kTransferSettings) && (Has(F, kTransferRead) || (Has(F, kTransferDriverSection) && write)) &&
      !InGroup(e, G_PRESET))
    return true;
  if (Has(F, kTransferSettings) && Has(F, kTransferImport) && !InGroup(e, G_PRESET)) return true;
  if (Has(F, kTransferQuality) && !InGroup(e, G_QUALITY)) return true;
  // For a stamp these line fields have their two watermark bits reset to the lower one, so the
  // group test that follows lets them through. The change stays in the entry after the walk.
  if (Has(F, kTransferStamp)) {
    // The watermark's line fields travel with a stamp.
    if (In(id, kField_wdmWmLinePitch, kField_wdmWmSecretPattern)) e->state = (e->state & ~uint64_t(G_WATERMARK * 3)) | G_WATERMARK;
    if (!InGroup(e, G_WATERMARK)) return true;
  } else if (In(id, kField_wdmWmLinePitch, kField_wdmWmSecretPattern)) {
    // Only stamps carry them; a read that looked for them elsewhere would
    // find every file short of them.
    return true;
  }
  if (Has(F, kTransferPrinterLevel) && In(id, kField_dmDeviceName, kField_dmDriverExtra)) return true;
  struct {
    FieldEntry* entry;
    uint64_t skip;
  } claim{e, 0};
  // Any module may take the field out by setting skip to 1. Secrets and lock words are tested only
  // afterwards, so modules are asked about those too.
  BroadcastModuleEvent(ctx, kModuleEventSettingsFileField, &claim);
  if (claim.skip == 1) return true;
  if (Has(F, kTransferBlock3Only) && FieldTypeBlock(uint32_t(e->type)) != 3) return true;
  if (Has(F, kTransferConfiguration) && !IsPrinterConfigurationField(ctx, id)) return true;
  // Compared for equality, not by bit: a read with any further flag does not use the plain restore
  // list. The plain save test below works the same way.
  if (F == kTransferRead && IsPlainRestoreExcluded(id)) return true;
  if (Has(F, kTransferZsdSection) && !InGroup(e, G_PRESET)) return true;
  if (IsSecret(id)) return true;
  if (Has(F, kTransferPrinterLevel) &&
      (id == kField_zdmFunc2SelectJobComplete || id == kField_zdmFunc2SelectJobErr ||
       id == kField_zdmSupportFunc2SelectJobComplete || id == kField_zdmSupportFunc2SelectJobErr))
    return true;
  if (IsLockWord(id)) return true;
  if (F == kTransferWrite && IsPlainSaveExcluded(id)) return true;
  const WCHAR* name = e->extra ? e->extra->name : nullptr;
  // Without a name a field is carried only in the first 34 rows, where the walk uses its id as the
  // key.
  return (!name || !name[0]) && row >= kUnnamedRowsKept;
}

// For the length of one field the entry lives in the set's section under its
// name (or its id); its own section and key come back afterwards.
class EntryInSection {
 public:
  // The texts are not copied, so the section and key buffers must live at least as long as this
  // object.
  EntryInSection(FieldEntry* e, const WCHAR* section, const WCHAR* key)
      : e_(e), section_(e->iniSection), key_(e->iniKey) {
    e->iniSection = section;
    e->iniKey = key;
  }
  ~EntryInSection() {
    e_->iniSection = section_;
    e_->iniKey = key_;
  }
  // A copy would put the entry's own section back while the original still needs the exchanged
  // one.
  EntryInSection(const EntryInSection&) = delete;
  EntryInSection& operator=(const EntryInSection&) = delete;

 private:
  FieldEntry* e_;
  const WCHAR* section_;
  const WCHAR* key_;
};

// The set's section for completed flags F, cleaned.
void ChooseSection(SettingsContext* ctx, DWORD F, WCHAR* section) {
  const WCHAR* name;
  // Import is tested first and so outranks the other flags: it reads from the language section and
  // writes to the printer's section.
  if (Has(F, kTransferImport))
    name = Has(F, kTransferRead) ? GetLanguageSection(ctx) : GetPrinterSection(ctx);
  else if (Has(F, kTransferPrinterLevel) && Has(F, kTransferRead))
    name = GetLanguageSection(ctx);
  else
    name = Has(F, kTransferZsdSection) ? kZsdSection : GetPrinterSection(ctx);
  // The length includes the closing zero. Cleaning happens in the caller's buffer, so the
  // context's section names stay as they are.
  lstrcpynW(section, name, kIniSectionNameMax + 1);
  SanitizeIniSectionName(section);
}

// The value is cut to 32 bits, whose longest text, "-2147483648", takes 12 characters with its
// closing zero.
void FormatDecimal(WCHAR* text, int64_t value) { wsprintfW(text, u"%d", int(value)); }

// Header values of this context.
uint32_t SettingsFileVersion(const SettingsContext* ctx) { return uint32_t(ctx->modelInfo->settingsFileVersion); }

// With a section pointer the key is looked up in the loaded image, otherwise in the file; either
// way a missing key gives 65535.
int ReadHeaderInt(const WCHAR* file, const WCHAR* section, const char* pointer, DWORD* position, const WCHAR* key) {
  if (pointer) return ReadIniImageInt(key, int(kAbsentHeaderValue), pointer, position);
  return int(ReadIniInt(section, key, int(kAbsentHeaderValue), file));
}

// The conversion steps of an older version of the same major, before any field is read.
void UpgradeFromVersion(SettingsContext* ctx, uint32_t version) {
  uint32_t privateVersion = uint32_t(ctx->modelInfo->privateVersion);
  // Both versions must be at least 300: a set from version 290 is read without conversion.
  if (version >= 300 && privateVersion >= 300 && CompareDriverVersions(version, privateVersion) == 1)
    ConvertPrivateDevmodeVersion(version, privateVersion, ctx);
}

// A text field saved empty is present in the set: it is read as empty, so
// that a set restores whole as it was saved.
bool ReadEmptyText(SettingsContext* ctx, FieldEntry* e, const char* sectionPointer, DWORD* position) {
  // Limited to text kinds, because an empty value has no meaning for a number and must go on
  // counting as a failure.
  const uint32_t kind = FieldTypeKind(uint32_t(e->type));
  if (kind != K_PTEXT && kind != K_TEXT && kind != K_WTEXT) return false;
  // The default is the single character 1, which tells the two cases apart: an absent key returns
  // it, while a key saved empty returns empty text. Only the first character is looked at, so four
  // are enough.
  const WCHAR absent[] = {WCHAR(0x1), 0};
  WCHAR value[4] = {};
  // Relies on the caller having moved the entry into the set's section, since iniKey must be the
  // key used in the file.
  ReadIniImageString(e->iniKey, absent, value, 4, sectionPointer, position);
  if (value[0]) return false;
  SetFieldString(ctx, e, u"");
  return true;
}

}  // namespace

int WriteSettingsFileHeader(const WCHAR* filePath, char* sectionText, SettingsContext* ctx, const WCHAR* section,
                            DWORD* fill, int versionOnly) {
  if (!ctx || !section) return 0;
  struct {
    const WCHAR* key;
    int64_t value;
  } keys[] = {
      {u"ZstVersion", int64_t(SettingsFileVersion(ctx))},
      {u"ZstMachine", int64_t(ctx->modelInfo->modelCode)},
      {u"ZstLanguage", int64_t(GetOptionValue(ctx, kField_zdmLanguageID))},
      {u"ZstOSKind", int64_t(GetOptionValue(ctx, kField_zdmOSKind))},
  };
  int result = 1;
  // With versionOnly the loop ends after the first row, so "ZstVersion" has to stay at the top of
  // the table.
  for (int i = 0; i < (versionOnly ? 1 : 4); ++i) {
    WCHAR text[16];
    FormatDecimal(text, keys[i].value);
    // Given a text buffer and its fill count, the keys join the section being built in memory;
    // otherwise each goes straight to the file.
    bool ok = sectionText && fill ? AppendIniKeyValue(fill, keys[i].key, text, sectionText, kIniSectionTextSize)
                                  : WriteIniString(section, keys[i].key, text, filePath);
    if (!ok) result = 0;
  }
  return result;
}

// Serves both directions: a write puts the header into the section, a read compares it with this
// context. 1 lets the transfer go on, 0 refuses the set.
int CheckSettingsFileHeader(const WCHAR* filePath, const WCHAR* section, DWORD flags, SettingsContext* ctx,
                            const char* sectionPointer, char* sectionText, DWORD* position, int exactVersion) {
  if (!ctx || !section) return 0;
  // Flags with neither direction bit count as a write, which matches the transfer, where only the
  // read bit is asked for.
  const bool write = Has(flags, kTransferWrite) || !Has(flags, kTransferRead);
  const bool lists = Has(flags, kTransferStamp | kTransferFreeSize);
  // Source free sizes and printer-level sets have no header, so nothing is written or checked for
  // them.
  if (!lists && Has(flags, kTransferSourceFreeSize | kTransferPrinterLevel)) return 1;
  if (write) return WriteSettingsFileHeader(filePath, sectionText, ctx, section, position, lists ? 1 : 0);
  // An import reads the shipped set without asking it for a header.
  if (Has(flags, kTransferImport)) return 1;
  uint32_t version = uint32_t(ReadHeaderInt(filePath, section, sectionPointer, position, u"ZstVersion"));
  // Stamps and free sizes carry only a version. A missing one is accepted, and one that is present
  // can only start a conversion, not refuse the list.
  if (lists) {
    if (version != kAbsentHeaderValue) UpgradeFromVersion(ctx, version);
    return 1;
  }
  uint32_t machine = uint32_t(ReadHeaderInt(filePath, section, sectionPointer, position, u"ZstMachine"));
  uint32_t language = uint32_t(ReadHeaderInt(filePath, section, sectionPointer, position, u"ZstLanguage"));
  // A full set needs all three keys. "ZstOSKind" is written too but not compared here.
  if (version == kAbsentHeaderValue || machine == kAbsentHeaderValue || language == kAbsentHeaderValue) return 0;
  if (machine != uint32_t(ctx->modelInfo->modelCode)) return 0;
  if (language != uint32_t(GetOptionValue(ctx, kField_zdmLanguageID))) return 0;
  const uint32_t current = SettingsFileVersion(ctx);
  // Without exactVersion the hundreds must agree: 312 fits 345, since both give 3, but not 401.
  if (exactVersion ? version != current : version / 100 != current / 100) return 0;
  // Conversion comes after the last test, so a refused file does not start one.
  UpgradeFromVersion(ctx, version);
  return 1;
}

int CheckFileAgainstLocks(SettingsContext* ctx, const WCHAR* filePath, const WCHAR* section) {
  using LockTest = int (*)(const SettingsContext*);
  // Pairs a field with the lock that covers it; a lock over several fields, such as the header and
  // footer lock, has a row for each of them.
  static const struct {
    uint16_t field;
    LockTest locked;
  } kLockedFields[] = {
      {kField_dmDefaultSource, IsTrayLocked},
      {kField_zdmMediaType, IsMediaLocked},
      {kField_zdmFuncSelectNup, IsNupKindLocked},
      {kField_zdmNUPPOSTKind, IsNupKindLocked},
      {kField_zdmPrnMethod, IsPrintTypeLocked},
      {kField_zdmFuncSelectDuplex, IsDuplexLocked},
      {kField_dmColor, IsColorLocked},
      {kField_zdmDstResolutionBoth, IsResolutionLocked},
      {kField_zdmDstResolutionW, IsResolutionLocked},
      {kField_zdmDstResolutionH, IsResolutionLocked},
      {kField_zdmFuncSelectMargin, IsHeaderFooterLocked},
      {kField_zdmHFFuncSelectDate, IsHeaderFooterLocked},
      {kField_zdmHFDatePosi, IsHeaderFooterLocked},
      {kField_zdmHFDateForm, IsHeaderFooterLocked},
      {kField_zdmHFFuncSelectPage, IsHeaderFooterLocked},
      {kField_zdmHFPageForm, IsHeaderFooterLocked},
      {kField_zdmHFFuncSelectString, IsHeaderFooterLocked},
      {kField_zdmHFStrPosi, IsHeaderFooterLocked},
      {kField_zdmHFStrForm, IsHeaderFooterLocked},
      {kField_zdmHFString, IsHeaderFooterLocked},
      {kField_wdmHFFont, IsHeaderFooterLocked},
      {kField_zdmHFFontName, IsHeaderFooterLocked},
      {kField_zdmHFFontPoint, IsHeaderFooterLocked},
  };
  if (!ctx || !filePath || !section) return 0;
  for (const auto& row : kLockedFields) {
    // Fields that are not locked may differ freely; only locked ones are compared with the current
    // settings.
    if (!row.locked(ctx)) continue;
    FieldEntry* e = FindFieldDescriptor(ctx, row.field);
    const WCHAR* name = e && e->extra ? e->extra->name : nullptr;
    if (!name) return 0;
    WCHAR value[MAX_PATH + 1] = {};
    // A locked field that is missing or empty in the file counts as a conflict, because the file
    // then does not confirm the locked value.
    if (ReadIniString(section, name, u"", value, MAX_PATH, filePath) == 0 || !value[0]) return 0;
    const uint32_t kind = FieldTypeKind(uint32_t(e->type));
    if (kind == K_PTEXT || kind == K_TEXT || kind == K_WTEXT) {
      WCHAR current[MAX_PATH + 1] = {};
      GetFieldString(ctx, e, current);
      // Text must match exactly, including upper and lower case.
      if (lstrcmpW(value, current) != 0) return 0;
      continue;
    }
    const int number = _wtoi(value);
    // When all page layout kinds are locked, the file may name any kind from 1 to 4 instead of the
    // current one; 5 is refused.
    if (row.field == kField_zdmNUPPOSTKind && IsNupKindAllLocked(ctx)) {
      if (number < 1 || number > 4) return 0;
      continue;
    }
    int64_t current = int64_t(GetFieldValue(ctx, e));
    // Signed kinds are narrowed to get their sign back: a byte held as 255 becomes -1 and then
    // equals the "-1" read from the file.
    if (kind == K_S8) current = int8_t(current);
    if (kind == K_S16) current = int16_t(current);
    if (kind == K_I32) current = int32_t(current);
    if (int64_t(number) != current) return 0;
  }
  return 1;
}

int TransferPrinterFieldRange(const WCHAR* filePath, DWORD flags, SettingsContext* ctx, const WCHAR* section,
                              WCHAR*, uint16_t firstId, uint16_t lastId) {
  if (!ctx || !section) return 0;
  const bool write = Has(flags, kTransferWrite);
  // The font-table counts and identifiers belong to this machine: written as 0.
  uint64_t fontTable[kField_zdmOptionFont - kField_zdmFontTableNum + 1];
  for (uint32_t id = kField_zdmFontTableNum; id <= kField_zdmOptionFont; ++id) {
    // The values are kept in both directions but cleared only for a write.
    fontTable[id - kField_zdmFontTableNum] = GetOptionValue(ctx, uint16_t(id));
    if (write) SetOptionValue(ctx, uint16_t(id), 0);
  }
  const uint64_t lockInfo = GetOptionValue(ctx, kField_zdmLockInfoLockInfo);
  // The file gets just 1 or 0 for whether any setting is locked; the real value returns after the
  // loop.
  if (write) SetOptionValue(ctx, kField_zdmLockInfoLockInfo, IsAnySettingLocked(ctx) ? 1 : 0);
  int result = 1;
  // A 32-bit counter lets the range end at 65535, where a 16-bit one would wrap and never stop.
  for (uint32_t id = firstId; id <= lastId; ++id) {
    if (Has(flags, kTransferPrinterLevel) && In(id, kField_zdmServerLogCode, kField_zdmLogCode)) continue;
    if (IsSecret(id) || IsLockWord(id)) continue;
    FieldEntry* e = FindFieldDescriptor(ctx, uint16_t(id));
    if (!e || !e->extra || !e->extra->name || !e->extra->name[0]) continue;
    EntryInSection moved(e, section, e->extra->name);
    int ok = write ? WriteFieldToIni(ctx->printer, ctx, e, filePath, nullptr, nullptr)
                   : ReadFieldFromIni(ctx, e, filePath, nullptr, nullptr);
    // The rest of the range is still transferred after a failure; only the result tells of it.
    if (ok != 1) result = 0;
  }
  // Put back only after a write, so a read keeps the lock value it took from the file.
  if (write) SetOptionValue(ctx, kField_zdmLockInfoLockInfo, lockInfo);
  // Done after a read as well, which discards any font-table values taken from the file in favour
  // of this machine's own.
  for (uint32_t id = kField_zdmFontTableNum; id <= kField_zdmOptionFont; ++id)
    SetOptionValue(ctx, uint16_t(id), fontTable[id - kField_zdmFontTableNum]);
  return result;
}

int TransferPrinterFieldRanges(const WCHAR* file, DWORD flags, SettingsContext* ctx, const WCHAR* section) {
  // The first result is stored before it is tested, so the second range is transferred even when
  // the first one fails.
  int first = TransferPrinterFieldRange(file, flags, ctx, section, nullptr, kField_zdmServerLogCode,
                                        kField_zdmLockDstResolutionBoth);
  int second = TransferPrinterFieldRange(file, flags, ctx, section, nullptr, kField_wdmPrintPostTray1Name,
                                         kField_wdmMedia16NameCharSet);
  return first && second ? 1 : 0;
}

int SavePrinterFieldsToFile(const WCHAR* filePath, DWORD flags, SettingsContext* ctx) {
  if (!ctx) return 0;
  // The printer-level fields go to the companion file in the settings
  // directory, never into the set the user exchanges.
  WCHAR target[kSettingsPathCapacity] = {};
  if (!MakeSettingsDirPath(target, kSettingsPathCapacity, u"KQ00C172.txt", ctx) || !target[0]) return 0;
  // The write bit is added here, so the ranges are written whatever direction the caller's flags
  // hold.
  const int written = TransferPrinterFieldRanges(target, flags | kTransferWrite, ctx, kPrinterLevelSection);
  // Inside a save the file is written here, once; a companion that cannot
  // be written does not fail the save of the set.
  return CommitGatheredIniFile(target) && written ? 1 : 0;
}

int SavePrinterSettingsSection(const WCHAR* filePath, DWORD flags, SettingsContext* ctx) {
  if (!ctx || !filePath) return 0;
  // Without the write bit the ranges are read, and printer-level flags then take them from the
  // shared section.
  const bool shared = (flags & kTransferPrinterLevel) && !(flags & kTransferWrite);
  return TransferPrinterFieldRanges(filePath, flags, ctx, shared ? GetSharedSection(ctx) : kPrinterLevelSection);
}

int TransferPrinterLevelFields(const WCHAR* filePath, DWORD flags, SettingsContext* ctx, uint16_t firstId,
                               uint16_t lastId) {
  if (!ctx || !filePath) return 0;
  // Any other combination of flags has nothing to do here and counts as success.
  if (flags != kTransferRead && flags != kTransferWrite) return 1;
  WCHAR section[kIniSectionNameMax + 1];
  ChooseSection(ctx, flags, section);
  const uint64_t lockInfo = GetOptionValue(ctx, kField_zdmLockInfoLockInfo);
  if (flags == kTransferWrite) SetOptionValue(ctx, kField_zdmLockInfoLockInfo, IsAnySettingLocked(ctx) ? 1 : 0);
  // The flag is asked for only on a read, as the left side ends the test for a write.
  const bool rewritable = flags == kTransferRead && RewriteBidiFlag(ctx);
  int result = 1;
  for (uint32_t id = firstId; id <= lastId; ++id) {
    bool authentication = id == kField_zdmPrnFuncAuthenticationMode || id == kField_zdmPrnFuncAuthenticationSecureMode;
    bool lock = id == kField_zdmLockInfoLockInfo || In(id, kField_zdmLock000InfoBitDefault, kField_zdmLockDstResolutionBoth);
    // A write takes the authentication and lock fields; a read takes only the authentication
    // fields, and only when rewriting is allowed. A read without that permission moves nothing and
    // returns 1.
    if (!(authentication && (flags == kTransferWrite || rewritable)) && !(lock && flags == kTransferWrite)) continue;
    FieldEntry* e = FindFieldDescriptor(ctx, uint16_t(id));
    if (!e || !e->extra || !e->extra->name) continue;
    EntryInSection moved(e, section, e->extra->name);
    if (flags == kTransferWrite) {
      if (WriteFieldToIni(ctx->printer, ctx, e, filePath, nullptr, nullptr) != 1) result = 0;
    } else if (ReadFieldFromIni(ctx, e, filePath, nullptr, nullptr) != 1) {
      result = 0;
    } else if (result) {
      // Values read go on to the printer data only while no field has failed; after a failure,
      // later fields are still read but not stored there.
      WriteFieldToPrinterData(ctx->printer, ctx, e);
    }
  }
  if (flags == kTransferWrite) SetOptionValue(ctx, kField_zdmLockInfoLockInfo, lockInfo);
  return result;
}

namespace {

// The transfer of one section, read from `image` (the file's or a part of
// it, zero-ended) or written to the file when there is none.
int TransferSectionFields(HANDLE printer, const WCHAR* filePath, char* image, DWORD flags, SettingsContext* ctx) {
  const DWORD F = flags;
  const bool read = Has(F, kTransferRead);
  WCHAR section[kIniSectionNameMax + 1];
  ChooseSection(ctx, F, section);

  const char* sectionPointer = nullptr;
  std::unique_ptr<char[]> text;
  DWORD fill = 0, position = 0;
  if (read) {
    // A missing section gives null, and each field that the walk then wants to read counts as
    // failed.
    sectionPointer = FindIniImageSection(section, image);
  } else {
    text.reset(new (std::nothrow) char[kIniSectionTextSize]());
    if (!text) return 0;
    // The section line has to be the first text in the buffer; the header keys and then the fields
    // are appended behind it through the same fill count.
    AppendIniSectionHeader(&fill, section, text.get(), kIniSectionTextSize);
  }

  // A library variant may bring its own header and lock checks; without a hook the ones above are
  // used.
  const LibraryHooks& hooks = GetLibraryHooks();
  auto checkHeader = hooks.checkSettingsFileHeader ? hooks.checkSettingsFileHeader : CheckSettingsFileHeader;
  auto checkLocks = hooks.checkFileAgainstLocks ? hooks.checkFileAgainstLocks : CheckFileAgainstLocks;
  if (!checkHeader(filePath, section, F, ctx, sectionPointer, text.get(), read ? &position : &fill, 0)) {
    // A header mismatch ends the transfer with 1, so callers learn of it from the context's last
    // error. A lock conflict, below, returns 0 as well as setting an error.
    SetContextLastError(ctx, kSettingsFileHeaderMismatch);
    return 1;
  }
  // Only a plain read is tested, and before the first field is changed, so a refused file leaves
  // the settings alone.
  if (F == kTransferRead && IsAnySettingLocked(ctx) && !checkLocks(ctx, filePath, section)) {
    SetContextLastError(ctx, kSettingsFileLockConflict);
    return 0;
  }

  int result = 1;
  FieldEntry* rows = static_cast<FieldEntry*>(ctx->fields->rows);
  const int count = TableCount(ctx->fields);
  const bool fiveFields = Has(F, kTransferFreeSize | kTransferSourceFreeSize);
  // Free sizes are five fields, a configuration transfer goes through the whole table, and other
  // transfers stop at 1290 rows or at the table's end if that comes first.
  const int walked = fiveFields ? 5 : Has(F, kTransferConfiguration) ? count
                                                                     : std::min(count, kWalkedRows);
  const uint16_t firstOfFive = Has(F, kTransferSourceFreeSize) ? kField_wdmSrcFreeSizeName : kField_wdmFreeSizeName;
  WCHAR idKey[8];
  for (int row = 0; row < walked; ++row) {
    // The five free-size fields have consecutive ids and are looked up by id; other walks go by
    // table position.
    FieldEntry* e = fiveFields ? FindFieldDescriptor(ctx, uint16_t(firstOfFive + row)) : &rows[row];
    if (!e || IsHeaderOrComputed(uint32_t(e->id))) continue;
    // For the five fields the row passed is 34, which makes the filter drop one without a name
    // instead of letting it use its id.
    if (IsPassedOver(ctx, e, F, fiveFields ? kUnnamedRowsKept : row)) continue;
    const WCHAR* name = e->extra ? e->extra->name : nullptr;
    if (!name || !name[0]) {
      // A field with id 12 gets the key "12". The buffer lies outside the loop because the moved
      // entry points into it.
      FormatDecimal(idKey, int64_t(e->id));
      name = idKey;
    }
    EntryInSection moved(e, section, name);
    if (read) {
      // A text that the ordinary read does not deliver gets a second look, which accepts a key
      // that is present but empty.
      if (!sectionPointer ||
          (ReadFieldFromIni(ctx, e, filePath, sectionPointer, &position) != 1 &&
           !ReadEmptyText(ctx, e, sectionPointer, &position))) {
        result = 0;
        continue;
      }
      // The two lowest state bits are replaced by the changed mark, and only for fields really
      // read; the group bits above them stay.
      e->state = (e->state & ~uint64_t(3)) | G_CHANGED;
      ctx->workArea->dirty = 1;
      // After a plain read the preset number is 255, whatever the file held.
      if (F == kTransferRead && e->id == kField_zdmPresetNo) SetFieldValue(ctx, e, 255);
    } else if (WriteFieldToIni(printer, ctx, e, filePath, text.get(), &fill) != 1) {
      result = 0;
    }
  }
  // Only a plain save also writes the companion file, and its outcome does not enter the result.
  if (F == kTransferWrite) SavePrinterFieldsToFile(filePath, F, ctx);
  if (!read) {
    // Three null arguments make Windows flush its cached copy of the file before the section is
    // written.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, filePath);
    result = WriteIniSectionToFile(ctx, filePath, section, text.get(), fill);
  }
  struct {
    uint64_t flags;
    const WCHAR* file;
  } done{F, filePath};
  // Sent after the file is written, so a module that reacts to it finds the finished section
  // there.
  BroadcastModuleEvent(ctx, kModuleEventSettingsFileDone, &done);
  return result;
}

// The checks both entries make before a transfer: 1 when it may go on.
bool TransferMayStart(const WCHAR* filePath, SettingsContext* ctx) {
  if (!ctx || !ctx->fields || !ctx->workArea) return false;
  // Cleared before the path is looked at, so an error found after the call belongs to this
  // transfer and not to an earlier one.
  SetContextLastError(ctx, 0);
  // Only paths with a drive letter pass: "C:\set.ini" does, a network path does not.
  return filePath && filePath[0] && filePath[1] == u':';
}

}  // namespace

int TransferSettingsFileFields(HANDLE printer, const WCHAR* filePath, DWORD flags, SettingsContext* ctx) {
  if (!TransferMayStart(filePath, ctx)) return 0;
  // Without the read bit this is a write, which needs no image of the file.
  if (!Has(flags, kTransferRead)) return TransferSectionFields(printer, filePath, nullptr, flags, ctx);
  // The image has to live until the walk is over, since the section pointer points into it; it is
  // freed on each way out.
  const std::unique_ptr<char, int (*)(char*)> image(LoadIniImage(filePath), FreeIniImage);
  if (!image) {
    SetContextLastError(ctx, kSettingsFileUnreadable);
    return 0;
  }
  return TransferSectionFields(printer, filePath, image.get(), flags, ctx);
}

int ReadSettingsImageFields(HANDLE printer, const WCHAR* filePath, char* image, DWORD flags, SettingsContext* ctx) {
  // A null image is refused before the last error is cleared, so an earlier error then stays in
  // place.
  if (!image || !TransferMayStart(filePath, ctx)) return 0;
  // The read bit is added for the caller, and the image stays the caller's to free.
  return TransferSectionFields(printer, filePath, image, flags | kTransferRead, ctx);
}
