// Administrator lock data, special-function switches and custom media.
#include "persistence/modules/administrator_lock_data.h"
#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/printer_data/registry_access.h"
#include "settings/catalogue/build_features.h"
#include "settings/catalogue/static_tables.h"
#include "settings/context/context.h"
#include "settings/context/feature_modules.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/fields/field_type.h"
#include "settings/fields/lock_checks.h"
#include "settings/library/library_variant.h"
#include "settings/records/private_header.h"
#include "settings/text/ansi_text.h"
#include "settings/text/wide_text.h"

namespace {

// Moves administrator lock values, stored default settings and custom media between printer data
// and the settings context, and reads the special-function switches from an INI file. The default
// settings pass through ForEachSecretField in both directions: saving blanks the secrets in a
// clone, loading puts the copy's own secrets back over what was read. Lock values are looked up by
// field in one table and written straight into the context, group by group. Custom media travels
// as a count and an array of fixed-size records, and a load first resets the slots.
constexpr uint16_t kLockDataCaptureLockedValues = 312;
constexpr DWORD kLockTextBytes = 260;
constexpr int kCustomMediaSlots = 16;
constexpr DWORD kCustomMediaNameBytes = 260;

// Passwords, keys and their check copies: the stored default settings are
// readable by every user of the printer, so these never go into them.
uint16_t ConfirmationPasswordField() {
  // An unknown symbol gives 0, which ForEachSecretField skips.
  const SymbolEntry* symbol = FindSymbolByName("ZPD_IDC_PASSWORD_INPUT_EDIT_PASSWORD");
  return symbol ? symbol->fieldId : 0;
}

// Descriptors come from the context but addresses come from the given record, so the walk also
// works on a clone outside the context. Fields without a descriptor or address are skipped without
// a visit. The visiting order is fixed by the array, and LoadLockDefaultData relies on it to pair
// two walks.
template <typename Visit>
void ForEachSecretField(SettingsContext* ctx, SettingsRecord* record, Visit visit) {
  const uint16_t ids[] = {kField_zdmJOBPassword, kField_zdmStoredPassword,
                          kField_zdmSavePrintPassword, kField_zdmPrintAndSavePassword,
                          kField_wdmAuthenticationPassword, kField_wdmAuthenticationNetworkKey,
                          kField_wdmChkAuthenticationPassword, kField_wdmJOBPassword,
                          kField_wdmStoredPassword, kField_wdmChkAuthenticationNetworkKey,
                          ConfirmationPasswordField()};
  for (uint16_t id : ids) {
    FieldEntry* entry = id ? FindFieldDescriptor(ctx, id) : nullptr;
    BYTE* at = entry ? GetRecordFieldAddress(record, entry) : nullptr;
    if (at) visit(at, FieldTypeSize(uint32_t(entry->type)));
  }
}

constexpr LockDataValue kLockDataValues[] = {
#define LOCK_DATA(name, field, lock, text) {name, field, lock, text},
#include "persistence/modules/lock_data_values.def"
#undef LOCK_DATA
};
// The build stops when the .def file gains or loses a row without this count being changed too.
static_assert(std::size(kLockDataValues) == 19);

// The printer-data name of the value that holds a field.
const WCHAR* LockDataName(uint16_t field) {
  for (const LockDataValue& v : kLockDataValues)
    if (v.field == field) return v.name;
  return u"";
}

// A 4-byte value as a 32-bit number whatever its stored type.
bool ReadLockNumber(HANDLE printer, const WCHAR* name, DWORD* value) {
  DWORD type = 0, needed = 0;
  *value = 0;
  // A stored value longer than 4 bytes fails with ERROR_MORE_DATA. A shorter one fills only the
  // low bytes over the zero set above: the two bytes 05 00 read as 5.
  return GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, reinterpret_cast<BYTE*>(value), sizeof *value,
                         &needed) == ERROR_SUCCESS;
}

// A failed read leaves the field as it was; ApplyAdministratorLocks then stops with 0.
bool ForceNumber(HANDLE printer, SettingsContext* ctx, const WCHAR* name, uint16_t field) {
  DWORD value;
  if (!ReadLockNumber(printer, name, &value)) return false;
  SetOptionValue(ctx, field, value);
  return true;
}

// A wide text value of at most 260 bytes stored as the field's 8-bit text,
// cut to the field with its terminator inside.
bool ForceText(HANDLE printer, SettingsContext* ctx, const WCHAR* name, uint16_t field) {
  // 131 characters for at most 260 bytes (130 characters): the last one stays zero, so text stored
  // without a terminator still ends.
  WCHAR wide[kLockTextBytes / sizeof(WCHAR) + 1] = {};
  DWORD type = 0, needed = 0;
  if (GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, reinterpret_cast<BYTE*>(wide), kLockTextBytes,
                      &needed) != ERROR_SUCCESS)
    return false;
  FieldEntry* entry = FindFieldDescriptor(ctx, field);
  BYTE* at = entry ? GetFieldAddress(ctx, entry) : nullptr;
  // A field the context does not have counts as done, but only after its value was read; a missing
  // value fails either way.
  if (!at) return true;
  char narrow[kLockTextBytes + 1] = {};
  WideToAnsi(narrow, wide, int(kLockTextBytes));
  DWORD size = FieldTypeSize(uint32_t(entry->type));
  // The field is cleared whole so no tail of a longer old text remains. A 32-byte field takes at
  // most 31 characters. The size test matters because size is unsigned and 0 - 1 would wrap to a
  // huge count.
  std::memset(at, 0, size);
  if (size) std::strncpy(reinterpret_cast<char*>(at), narrow, size - 1);
  return true;
}

bool ForceValue(HANDLE printer, SettingsContext* ctx, const LockDataValue& v) {
  return v.text ? ForceText(printer, ctx, v.name, v.field) : ForceNumber(printer, ctx, v.name, v.field);
}

// The slots the stored table may use: the maximum, never above the table.
int CustomMediaSlotCount(SettingsContext* ctx) {
  // Compared in 64 bits before narrowing to int: a maximum of 20 gives 16, a maximum of 5 gives 5.
  uint64_t max = GetOptionValue(ctx, kField_wdmCustomMediaMaxNum);
  return int(max > kCustomMediaSlots ? kCustomMediaSlots : max);
}

// The stored form of one slot, written to printer data as raw bytes: 4 + 4 + 260 = 268 with no
// padding. Changing the order or size of the members makes data already stored unreadable.
struct CustomMediaRecord {
  uint32_t mediaType;
  uint32_t charSet;
  char name[kCustomMediaNameBytes];
};
static_assert(sizeof(CustomMediaRecord) == 268);

}  // namespace

std::span<const LockDataValue> GetLockDataValues() { return kLockDataValues; }

int LoadLockDefaultData(HANDLE printer, SettingsContext* ctx) {
  if (!ctx || !ctx->workArea || !ctx->workArea->defaultCopy) return 0;
  // Read into a separate record so that a failed or wrongly sized read leaves the default copy
  // untouched.
  auto loaded = std::make_unique<SettingsRecord>();
  DWORD type = 0, needed = 0;
  // A value shorter than the record also reads successfully, so the returned size has to be
  // compared as well.
  if (GetPrinterDataW(printer, const_cast<LPWSTR>(kLockDefaultDataValue), &type, loaded->bytes,
                      sizeof(SettingsRecord), &needed) != ERROR_SUCCESS ||
      needed != sizeof(SettingsRecord))
    return 0;
  SettingsRecord* copy = ctx->workArea->defaultCopy;
  SetSettingsBlockOffsets(loaded.get());
  // The copy keeps its own secrets: a stored copy carries none.
  std::vector<std::vector<BYTE>> secrets;
  // Taken before the memcpy below, which overwrites the whole record including its secrets.
  ForEachSecretField(ctx, copy, [&](BYTE* at, DWORD size) { secrets.emplace_back(at, at + size); });
  std::memcpy(copy->bytes, loaded->bytes, sizeof(SettingsRecord));
  size_t i = 0;
  // The second walk meets the fields in the same order, so the running index pairs each address
  // with the bytes saved from it. The index advances even when nothing is copied, which keeps
  // later pairs aligned.
  ForEachSecretField(ctx, copy, [&](BYTE* at, DWORD size) {
    if (i < secrets.size() && secrets[i].size() == size) std::memcpy(at, secrets[i].data(), size);
    ++i;
  });
  return 1;
}

int SaveLockDefaultData(HANDLE printer, SettingsContext* ctx) {
  if (!ctx || !ctx->workArea || !ctx->workArea->defaultCopy) return 0;
  if (!GetLibraryVariant().savesLockData) return LoadLockDefaultData(printer, ctx);
  // The blanking is done on a clone; the default copy in the work area keeps its passwords and
  // keys.
  auto stored = std::make_unique<SettingsRecord>(*ctx->workArea->defaultCopy);
  ForEachSecretField(ctx, stored.get(), [](BYTE* at, DWORD size) { std::memset(at, 0, size); });
  return SetPrinterDataW(printer, const_cast<LPWSTR>(kLockDefaultDataValue), REG_BINARY, stored->bytes,
                         sizeof(SettingsRecord)) == ERROR_SUCCESS;
}

// Works through the groups in a fixed order and stops at the first value that cannot be read, so
// later groups and the closing module command are then skipped. Groups that are not locked cost no
// printer-data read.
int ApplyAdministratorLocks(HANDLE printer, SettingsContext* ctx) {
  if (!ctx || !ctx->record) return 0;
  auto force = [&](uint16_t field) { return ForceNumber(printer, ctx, LockDataName(field), field); };
  if (IsTrayLocked(ctx) && !force(kField_dmDefaultSource)) return 0;
  if (IsMediaLocked(ctx) && !force(kField_zdmMediaType)) return 0;
  if (IsPrintTypeLocked(ctx)) {
    DWORD method;
    // One stored value serves two fields: it is named after the lock field in the table, then
    // written to both the working method and the lock method.
    if (!ReadLockNumber(printer, LockDataName(kField_zdmLockPrnMethod), &method)) return 0;
    SetOptionValue(ctx, kField_zdmPrnMethod, method);
    SetOptionValue(ctx, kField_zdmLockPrnMethod, method);
  }
  if (IsColorLocked(ctx) && !force(kField_dmColor)) return 0;
  if (IsNupKindLocked(ctx)) {
    // The function is switched on before its details are forced, as in the duplex and
    // header/footer groups below.
    SetOptionValue(ctx, kField_zdmFuncSelectNup, 1);
    if (!force(kField_zdmNUPPOSTKind) || !force(kField_zdmNUPType)) return 0;
  }
  if (IsDuplexLocked(ctx)) {
    SetOptionValue(ctx, kField_zdmFuncSelectDuplex, 1);
    if (!force(kField_zdmDuplexType)) return 0;
  }
  // The only group without a printer-data read: its value is already in the context, so it cannot
  // fail here.
  if (IsResolutionLocked(ctx))
    SetOptionValue(ctx, kField_zdmDstResolutionBoth, GetOptionValue(ctx, kField_zdmLockDstResolutionBoth));
  if (IsHeaderFooterLocked(ctx)) {
    SetOptionValue(ctx, kField_zdmFuncSelectMargin, 1);
    // The members of this group are found by their lock bit, so a new row in the table joins it
    // without a change here. Numbers and texts are mixed; ForceValue picks the reader.
    for (const LockDataValue& v : kLockDataValues)
      if (v.lockBit == kField_zdmLock001InfoBitHeaderFooter && !ForceValue(printer, ctx, v)) return 0;
  }
  // Sent last, when the values of all locked groups are in the context.
  SendModuleCommand(ctx, kLockDataCaptureLockedValues);
  return 1;
}

namespace {

constexpr int kSpecialFunctionCount = 16;
// LoadSpecialFunctions adds a loop index to the first id, so the sixteen ids must be consecutive.
static_assert(kField_wdmSpecial16 - kField_wdmSpecial1 + 1 == kSpecialFunctionCount);
// Windows user names have up to 256 characters, plus the terminator.
constexpr DWORD kUserNameChars = 257;

// Where the administrator's user information file keeps the switches: the
// file and the section of this user, driver or printer. Found on first need.
struct SpecialFunctionSource {
  WCHAR file[MAX_PATH] = {};
  WCHAR section[kUserNameChars] = {};

  // Follows a chain: the model list names the user information file for this printer, and that
  // file's Common section says which kind of section holds the switches. "User" selects a section
  // named after the logged-on user, "Driver" or "Printer" one named after those. An empty link, a
  // path that cannot be expanded or another word gives false. The key "UserInfomationFile" must
  // keep its spelling to match the INI.
  bool Find(SettingsContext* ctx) {
    const WCHAR* modelList = GetModelListIniPath(ctx);
    if (!modelList || !modelList[0]) return false;
    ReadIniString(GetPrinterSection(ctx), u"UserInfomationFile", u"", file, MAX_PATH, modelList);
    if (!file[0] || !ExpandSystemPathPrefix(file, MAX_PATH, ctx)) return false;
    WCHAR kind[32] = {};
    ReadIniString(u"Common", u"SectionName", u"", kind, 32, file);
    if (!kind[0]) return false;
    if (WideEqualsNoCase(kind, u"User")) {
      DWORD chars = kUserNameChars;
      return GetUserNameW(section, &chars) && section[0];
    }
    const WCHAR* name = WideEqualsNoCase(kind, u"Driver")    ? GetDriverName(ctx)
                        : WideEqualsNoCase(kind, u"Printer") ? GetPrinterSection(ctx)
                                                             : nullptr;
    return name && name[0] && WideCopy(section, kUserNameChars, name);
  }
};

}  // namespace

void LoadSpecialFunctions(SettingsContext* ctx) {
  if (!ctx || !ctx->record || !ctx->workArea) return;
  auto source = std::make_unique<SpecialFunctionSource>();
  // The search runs at most once, and not at all when none of the sixteen features is enabled.
  // After kMissing the remaining switches are set without reading.
  enum { kUnknown,
         kFound,
         kMissing } state = kUnknown;
  for (int n = 0; n < kSpecialFunctionCount; ++n) {
    uint32_t value = 0;
    if (state != kMissing && IsBuildFeatureEnabled(uint32_t(n))) {
      if (state == kUnknown) state = source->Find(ctx) ? kFound : kMissing;
      if (state == kFound) {
        WCHAR key[16];
        // Features count from 0, keys from 1: feature 0 reads "Function1" into the first field.
        wsprintfW(key, u"Function%d", n + 1);
        value = ReadIniInt(source->section, key, 0, source->file);
      }
    }
    // Runs for all sixteen, so a disabled feature or a missing file sets its switch to 0 instead
    // of leaving an earlier value.
    SetOptionValue(ctx, uint16_t(kField_wdmSpecial1 + n), value);
  }
}

void ResetCustomMedia(SettingsContext* ctx) {
  if (!ctx || !ctx->record) return;
  SetOptionChoice(ctx, kField_wdmCustomMediaDataNum, uint32_t(GetOptionValue(ctx, kField_wdmCustomMediaMaxNum)));
  // Walks the whole table up to the row with number 0, whatever the maximum is, so slots beyond
  // the maximum are emptied too.
  for (const CustomMediaSlot* slot = GetCustomMediaFieldTableS1(); slot->number; ++slot) {
    SetOptionValue(ctx, slot->quotField, 1);
    SetFieldString(ctx, FindFieldDescriptor(ctx, slot->nameField), u"");
    SetOptionValue(ctx, slot->nameCharSetField, 0);
  }
}

int SaveCustomMedia(HANDLE printer, SettingsContext* ctx) {
  if (!ctx || !ctx->record) return 0;
  int count = CustomMediaSlotCount(ctx);
  // Records start as zeros; if the field table ends before count, the rest are stored as zeros.
  std::vector<CustomMediaRecord> records(static_cast<size_t>(count));
  const CustomMediaSlot* slot = GetCustomMediaFieldTableS1();
  for (int i = 0; i < count && slot[i].number; ++i) {
    CustomMediaRecord& r = records[size_t(i)];
    std::memset(&r, 0, sizeof r);
    r.mediaType = uint32_t(GetOptionValue(ctx, slot[i].quotField));
    r.charSet = uint32_t(GetOptionValue(ctx, slot[i].nameCharSetField));
    FieldEntry* entry = FindFieldDescriptor(ctx, slot[i].nameField);
    // At most 259 bytes are copied, so the last byte keeps its zero and the stored name ends
    // inside the record.
    if (const BYTE* name = entry ? GetFieldAddress(ctx, entry) : nullptr)
      std::memcpy(r.name, name, std::min<size_t>(FieldTypeSize(uint32_t(entry->type)), sizeof r.name - 1));
  }
  uint64_t used = GetOptionValue(ctx, kField_wdmCustomMediaDataNum);
  // Cut to the slots before narrowing to 16 bits, the width LoadCustomMedia reads back: 20 in use
  // with 16 slots stores 16.
  uint16_t stored = uint16_t(used > uint64_t(count) ? count : used);
  int ok = SetPrinterDataW(printer, const_cast<LPWSTR>(u"CustomMediaDataNum"), REG_BINARY,
                           reinterpret_cast<BYTE*>(&stored), sizeof stored) == ERROR_SUCCESS;
  // Tried even when the count failed to write; the result is 1 only when both writes succeed.
  if (SetPrinterDataW(printer, const_cast<LPWSTR>(u"CustomMediaData"), REG_BINARY,
                      reinterpret_cast<BYTE*>(records.data()), DWORD(records.size() * sizeof(CustomMediaRecord))) !=
      ERROR_SUCCESS)
    ok = 0;
  return ok;
}

int LoadCustomMedia(HANDLE printer, SettingsContext* ctx) {
  if (!ctx || !ctx->record) return 0;
  // A maximum beyond the slots of the table is cut to them.
  if (GetOptionValue(ctx, kField_wdmCustomMediaMaxNum) > kCustomMediaSlots)
    SetOptionValue(ctx, kField_wdmCustomMediaMaxNum, kCustomMediaSlots);
  // Done before any read, so that every return of 0 below leaves empty slots rather than old ones,
  // and slots past the stored count stay empty.
  ResetCustomMedia(ctx);
  uint16_t stored = 0;
  DWORD type = 0, needed = 0;
  if (GetPrinterDataW(printer, const_cast<LPWSTR>(u"CustomMediaDataNum"), &type, reinterpret_cast<BYTE*>(&stored),
                      sizeof stored, &needed) != ERROR_SUCCESS ||
      stored == 0)
    return 0;
  int count = CustomMediaSlotCount(ctx);
  std::vector<CustomMediaRecord> records(static_cast<size_t>(count));
  // The read size follows the present maximum. Less stored data leaves the remaining records zero;
  // more fails with ERROR_MORE_DATA: 16 records are 4288 bytes and do not fit a maximum of 8 (2144
  // bytes).
  if (count == 0 ||
      GetPrinterDataW(printer, const_cast<LPWSTR>(u"CustomMediaData"), &type,
                      reinterpret_cast<BYTE*>(records.data()), DWORD(records.size() * sizeof(CustomMediaRecord)),
                      &needed) != ERROR_SUCCESS)
    return 0;
  // More media in use than slots is cut to the slots.
  int used = stored > count ? count : stored;
  SetOptionChoice(ctx, kField_wdmCustomMediaDataNum, uint32_t(used));
  const CustomMediaSlot* slot = GetCustomMediaFieldTableS1();
  for (int i = 0; i < used && slot[i].number; ++i) {
    const CustomMediaRecord& r = records[size_t(i)];
    SetOptionChoice(ctx, slot[i].quotField, r.mediaType);
    SetOptionChoice(ctx, slot[i].nameCharSetField, r.charSet);
    FieldEntry* entry = FindFieldDescriptor(ctx, slot[i].nameField);
    if (BYTE* name = entry ? GetFieldAddress(ctx, entry) : nullptr) {
      DWORD size = FieldTypeSize(uint32_t(entry->type));
      std::memset(name, 0, size);
      // One byte less than the field, so the zero from the memset ends the name: a 64-byte field
      // takes 63 bytes.
      if (size) std::memcpy(name, r.name, std::min<size_t>(size - 1, sizeof r.name));
    }
  }
  return 1;
}
