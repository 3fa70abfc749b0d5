// The printer-data settings store. Each field's storage class decides where it
// lives: block-2 fields of class 1 in printer data under their INI key, class-2
// fields in the user-settings INI. A field that cannot be read keeps its value.
#include "persistence/printer_data/printer_data_store.h"
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include "persistence/bidi/bidi_settings.h"
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/modules/administrator_lock_data.h"
#include "persistence/modules/custom_media.h"
#include "persistence/printer_data/config_transfer.h"
#include "persistence/printer_data/font_tables.h"
#include "persistence/printer_data/printer_info.h"
#include "persistence/system/process_locks.h"
#include "settings/catalogue/build_features.h"
#include "settings/catalogue/static_tables.h"
#include "settings/context/feature_modules.h"
#include "settings/context/module_events.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/fields/field_ranges.h"
#include "settings/fields/lock_checks.h"
#include "settings/library/library_variant.h"
#include "settings/library/thread_slot.h"
#include "settings/text/ansi_text.h"
#include "settings/text/wide_text.h"
#include "settings/values/supported_values.h"

namespace {

constexpr WCHAR kPrinterDriverDataKey[] = u"PrinterDriverData";
constexpr WCHAR kPackedLockInfo[] = u"zdmLockInfo";
constexpr WCHAR kPackedLock000[] = u"zdmLock000InfoBit";
constexpr WCHAR kPackedLock001[] = u"zdmLock001InfoBit";
constexpr WCHAR kPackedAction[] = u"zdmAction";

// Room of the work area's scratch buffer for a printer-data read; larger values
// take a temporary allocation.
constexpr DWORD kScratchBytes = 1044;
static_assert(sizeof(ContextWorkArea::textBuffer) >= kScratchBytes);

// Rows of the load walk: from field 35 on, without the private header and
// environment bytes (rows 716 to 741).
constexpr int kLoadFirstRow = 34;
constexpr int kLoadSkipFirstRow = 716;
constexpr int kLoadSkipLastRow = 741;

uint32_t TypeOf(const FieldEntry* e) { return uint32_t(e->type); }
uint16_t IdOf(const FieldEntry* e) { return uint16_t(e->id); }
bool HasKey(const FieldEntry* e) { return e && e->iniKey && e->iniKey[0]; }
bool InRange(uint16_t id, uint16_t first, uint16_t last) { return id >= first && id <= last; }
bool IsTextKind(uint32_t kind) { return kind >= 7 && kind <= 12; }

// A drive path ("X:..."): the only INI paths the store reads or writes.
bool IsUsableIniPath(const WCHAR* path) { return path && path[0] && path[1] == u':'; }

// Settings-file saves running on this thread (CurrentSettingsWrites).
ThreadSlot g_currentSettingsWrites;

// Whether the context's default-settings copy holds a printer's defaults: a
// filled copy carries its DEVMODE header. A copy nothing filled (a printer
// being installed, a device sheet without locked defaults) is all zeros, and a
// writer that took it would store "not installed" for every option.
bool DefaultCopyHeld(const SettingsContext* ctx) {
  const SettingsRecord* copy = ctx && ctx->workArea ? ctx->workArea->defaultCopy : nullptr;
  if (!copy) return false;
  WORD size = 0;
  std::memcpy(&size, copy->bytes + offsetof(DEVMODEW, dmSize), sizeof size);
  return size != 0;
}

bool TakesDefaultCopy(const SettingsContext* ctx) {
  return GetLibraryVariant().storeWritesDefaultCopy && DefaultCopyHeld(ctx);
}

bool WritesDefaultCopy(const SettingsContext* ctx) {
  return TakesDefaultCopy(ctx) && g_currentSettingsWrites.Get() == 0;
}

// The field's bytes that a writer stores: the default-settings copy in the
// libraries whose variant asks for it, when the copy holds defaults; else the
// current settings.
BYTE* WrittenFieldAddress(const SettingsContext* ctx, const FieldEntry* e) {
  return WritesDefaultCopy(ctx) ? GetDefaultFieldAddress(ctx, e) : GetFieldAddress(ctx, e);
}
uint64_t WrittenFieldValue(const SettingsContext* ctx, const FieldEntry* e) {
  return WritesDefaultCopy(ctx) ? GetDefaultFieldValue(ctx, e) : GetFieldValue(ctx, e);
}

// The printer-data form of a field: its byte count (0 for none).
DWORD StoredSize(uint32_t type) {
  uint32_t kind = FieldTypeKind(type);
  switch (kind) {
    case K_S8:
    case K_U8: return 1;
    case K_S16:
    case K_U16: return 2;
    case K_I32:
    case K_U32: return 4;
    default:
      if (FieldTypeIsBit(type)) return 4;
      if (IsTextKind(kind)) return FieldTypeSize(type);
      return 0;
  }
}

bool InisLoaded(const SettingsContext* ctx) {
  const ContextWorkArea* w = ctx->workArea;
  if (w->openMode == 1) return false;
  return (w->kind & (0x10000u | kKindDeviceCapabilities | kKindDocumentProperties)) == 0;
}

// For the length of one call an entry is given a packed key and type; the
// guard puts the entry's own back however the call ends.
class PackedEntry {
 public:
  PackedEntry(FieldEntry* e, const WCHAR* name, uint32_t unitKind) : e_(e), key_(e->iniKey), type_(e->type) {
    Apply(name, unitKind);
  }
  ~PackedEntry() { Restore(); }
  void Apply(const WCHAR* name, uint32_t unitKind) {
    e_->iniKey = name;
    uint32_t unitSize = FieldTypeSize(uint32_t(type_));
    e_->type = (uint64_t(type_) & 0xFFFFFFFF00000000ull) |
               FT(FieldTypeBlock(uint32_t(type_)), unitKind, unitSize);
  }
  void Restore() {
    e_->iniKey = key_;
    e_->type = type_;
  }

 private:
  FieldEntry* e_;
  const WCHAR* key_;
  uint64_t type_;
};

// Decimal text of a stored number, by data kind.
void FormatNumber(WCHAR* out, uint32_t type, uint64_t value) {
  switch (FieldTypeKind(type)) {
    case K_I32: wsprintfW(out, u"%ld", long(int32_t(uint32_t(value)))); break;
    case K_U8:
    case K_U16: wsprintfW(out, u"%u", unsigned(uint32_t(value))); break;
    case K_U32: wsprintfW(out, u"%lu", static_cast<unsigned long>(uint32_t(value))); break;
    default: wsprintfW(out, u"%d", int(int32_t(uint32_t(value)))); break;
  }
}

// A decimal number of INI text: optional sign and digits, as a 32-bit value.
uint32_t ParseNumber(const WCHAR* text) {
  while (*text == u' ' || *text == u'\t') ++text;
  bool negative = *text == u'-';
  if (*text == u'-' || *text == u'+') ++text;
  uint32_t v = 0;
  for (; *text >= u'0' && *text <= u'9'; ++text) v = v * 10 + uint32_t(*text - u'0');
  return negative ? uint32_t(0) - v : v;
}

// A number read from INI text converted by the field's kind.
uint64_t ConvertNumber(uint32_t type, uint32_t n) {
  uint32_t kind = FieldTypeKind(type);
  if (FieldTypeIsBit(type)) {
    switch (FieldTypeSize(type)) {
      case 1: return n & 0xFF;
      case 2: return n & 0xFFFF;
      default: return n;
    }
  }
  switch (kind) {
    case K_S8: return uint32_t(int32_t(int8_t(n)));
    case K_S16: return uint32_t(int32_t(int16_t(n)));
    case K_U8: return n & 0xFF;
    case K_U16: return n & 0xFFFF;
    default: return n;
  }
}

// Reads exactly `size` bytes of a printer-data value into `dest`, which is
// zeroed first so that a shorter stored value brings in no stale bytes.
bool ReadStoredBytes(HANDLE printer, const WCHAR* name, BYTE* dest, DWORD size, int mode, DWORD valueType,
                     ConfigTransferApi* transfer) {
  std::memset(dest, 0, size);
  if ((mode & kStoreModeTransfer) && transfer) {
    DWORD type = 0, got = 0;
    return ReadTransferredPrinterData(printer, name, &type, dest, size, &got, valueType, transfer) == 1;
  }
  DWORD type = 0, needed = 0;
  return GetPrinterDataW(printer, name, &type, dest, size, &needed) == ERROR_SUCCESS;
}

FieldEntry* RowAt(SettingsContext* ctx, int row) { return static_cast<FieldEntry*>(ctx->fields->rows) + row; }

void RaiseFieldEvent(SettingsContext* ctx, int event, int mode, FieldEntry* e, bool* skip) {
  StoreFieldEvent data{uint64_t(uint32_t(mode)), e, 0};
  BroadcastModuleEvent(ctx, event, &data);
  *skip = data.skip == 1;
}

// The chapter-list pass moves a field to the INI under its name for good.
void MoveToIniByName(FieldEntry* e) {
  if (e->extra && e->extra->name) e->iniKey = e->extra->name;
  e->storageClass = 2;
}

}  // namespace

CurrentSettingsWrites::CurrentSettingsWrites() { g_currentSettingsWrites.Set(g_currentSettingsWrites.Get() + 1); }
CurrentSettingsWrites::~CurrentSettingsWrites() { g_currentSettingsWrites.Set(g_currentSettingsWrites.Get() - 1); }

int ReadTransferredPrinterData(HANDLE printer, const WCHAR* valueName, DWORD* typeOut, BYTE* dest,
                               DWORD expectedSize, DWORD* sizeOut, DWORD valueType, ConfigTransferApi* transfer) {
  if (!transfer || !transfer->getPrinterDataSize || !transfer->getPrinterData || !valueName) return 0;
  WideToAnsi(transfer->keyText, kPrinterDriverDataKey, kTransferTextBytes - 1);
  WideToAnsi(transfer->valueText, valueName, kTransferTextBytes - 1);
  DWORD size = 0;
  if (transfer->getPrinterDataSize(transfer->connection, transfer->serverType, transfer->serverName,
                                   transfer->keyText, transfer->valueText, &size) != 0)
    return 0;
  std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[size ? size : 1]());
  if (!buffer) return 0;
  if (transfer->getPrinterData(transfer->connection, transfer->serverType, transfer->serverName, transfer->keyText,
                               transfer->valueText, size, buffer.get()) != 0 ||
      size != expectedSize)
    return 0;
  SetPrinterDataW(printer, valueName, valueType, buffer.get(), size);
  if (typeOut) *typeOut = valueType;
  if (dest) std::memcpy(dest, buffer.get(), size);
  if (sizeOut) *sizeOut = size;
  return 1;
}

int ReadFieldFromPrinterData(HANDLE printer, SettingsContext* ctx, FieldEntry* entry, int mode,
                             ConfigTransferApi* transfer) {
  if (!entry) return 0;
  if (!HasKey(entry)) return 1;
  uint32_t type = TypeOf(entry);
  DWORD valueType = IdOf(entry) == kField_zdmLogging ? REG_DWORD : REG_BINARY;
  if (FieldTypeIsBit(type)) {
    BYTE bytes[4];
    if (!ReadStoredBytes(printer, entry->iniKey, bytes, 4, mode, valueType, transfer)) return 0;
    uint32_t n;
    std::memcpy(&n, bytes, 4);
    SetFieldValue(ctx, entry, n);
    return 1;
  }
  DWORD size = StoredSize(type);
  BYTE* field = GetFieldAddress(ctx, entry);
  if (size == 0 || !field) return 0;
  std::unique_ptr<BYTE[]> allocated;
  BYTE* scratch = reinterpret_cast<BYTE*>(ctx->workArea->textBuffer);
  if (size > kScratchBytes) {
    allocated.reset(new (std::nothrow) BYTE[size]);
    if (!allocated) return 0;
    scratch = allocated.get();
  }
  if (!ReadStoredBytes(printer, entry->iniKey, scratch, size, mode, valueType, transfer)) return 0;
  std::memcpy(field, scratch, size);
  return 1;
}

int WriteFieldToPrinterData(HANDLE printer, SettingsContext* ctx, FieldEntry* entry) {
  if (!entry) return 0;
  if (!HasKey(entry)) return 1;
  uint32_t type = TypeOf(entry);
  DWORD valueType = IdOf(entry) == kField_zdmLogging ? REG_DWORD : REG_BINARY;
  BYTE bytes[4] = {};
  const BYTE* data = bytes;
  DWORD size = StoredSize(type);
  if (FieldTypeIsBit(type)) {
    uint32_t n = uint32_t(WrittenFieldValue(ctx, entry));
    std::memcpy(bytes, &n, 4);
  } else if (IsTextKind(FieldTypeKind(type))) {
    data = WrittenFieldAddress(ctx, entry);
  } else if (size) {
    uint32_t n = uint32_t(WrittenFieldValue(ctx, entry));
    std::memcpy(bytes, &n, 4);  // little-endian: the low `size` bytes
  }
  if (!data || size == 0) return 0;
  return SetPrinterDataW(printer, entry->iniKey, valueType, const_cast<BYTE*>(data), size) == ERROR_SUCCESS;
}

int ReadFieldFromIni(SettingsContext* ctx, FieldEntry* entry, const WCHAR* iniPath, const char* image,
                     DWORD* readPosition) {
  if (!entry || !IsUsableIniPath(iniPath) || !HasKey(entry)) return 1;
  const WCHAR* section = entry->iniSection ? entry->iniSection : GetPrinterSection(ctx);
  uint32_t type = TypeOf(entry);
  auto read = [&](const WCHAR* fallback, WCHAR* dest, DWORD capacity) {
    if (image) return ReadIniImageString(entry->iniKey, fallback, dest, capacity, image, readPosition);
    return ReadIniString(section, entry->iniKey, fallback, dest, capacity, iniPath);
  };
  if (IsTextKind(FieldTypeKind(type))) {
    DWORD size = FieldTypeSize(type);
    std::u16string text(size + 1, u'\0');
    if (IsKeyPresenceTextField(IdOf(entry))) {
      // A default no stored text can equal tells a present key, even an
      // empty one, from an absent key.
      std::u16string absent(size + 9, u'*');
      DWORD n = read(absent.c_str(), text.data(), size + 1);
      if (n == size && std::char_traits<WCHAR>::compare(text.data(), absent.data(), n) == 0) return 0;
      SetFieldString(ctx, entry, text.c_str());
      return 1;
    }
    if (read(u"", text.data(), size + 1) == 0 || !text[0]) return 0;
    SetFieldString(ctx, entry, text.c_str());
    return 1;
  }
  WCHAR number[16] = {};
  if (read(u"", number, 16) == 0 || !number[0]) return 0;
  SetFieldValue(ctx, entry, ConvertNumber(type, ParseNumber(number)));
  return 1;
}

int WriteFieldToIni(HANDLE, SettingsContext* ctx, FieldEntry* entry, const WCHAR* iniPath, char* sectionText,
                    DWORD* fill) {
  if (!entry || !IsUsableIniPath(iniPath) || !HasKey(entry)) return 1;
  const WCHAR* section = entry->iniSection ? entry->iniSection : GetPrinterSection(ctx);
  uint32_t type = TypeOf(entry);
  uint32_t kind = FieldTypeKind(type);
  std::u16string value;
  if (IsTextKind(kind)) {
    const BYTE* p = WrittenFieldAddress(ctx, entry);
    if (!p) return 0;
    DWORD size = FieldTypeSize(type);
    std::u16string text(size + 1, u'\0');
    if (kind == 7 || kind == 10) {
      AnsiToWide(text.data(), reinterpret_cast<const char*>(p), int(size));
    } else {
      for (DWORD i = 0; i + 1 < size; i += 2) {
        WCHAR c;
        std::memcpy(&c, p + i, 2);
        if (!c) break;
        text[i / 2] = c;
      }
    }
    value = text.c_str();
  } else {
    WCHAR number[24] = {};
    FormatNumber(number, type, WrittenFieldValue(ctx, entry));
    value = number;
  }
  if (sectionText && fill)
    return AppendIniKeyValue(fill, entry->iniKey, value.c_str(), sectionText, kIniSectionTextSize);
  return WriteIniString(section, entry->iniKey, value.c_str(), iniPath) ? 1 : 0;
}

int WriteSettingField(HANDLE printer, SettingsContext* ctx, FieldEntry* entry, const WCHAR* iniPath) {
  if (!entry) return 1;
  if (FieldTypeBlock(TypeOf(entry)) == 2 && entry->storageClass == 1)
    return WriteFieldToPrinterData(printer, ctx, entry);
  if (entry->storageClass == 2)
    return WriteFieldToIni(printer, ctx, entry, iniPath ? iniPath : GetUserSettingsIniPath(ctx), nullptr, nullptr);
  return 1;
}

namespace {

// The per-user INI as one load pass reads it, field by field. A missing file
// gives no field a value, so once it is found missing the fields after it are
// not looked up one by one; a step of the pass that may write the file (a
// module command or event, a value stored back, a transfer) has the next read
// look again.
class PassIniReads {
 public:
  explicit PassIniReads(const WCHAR* path) : path_(path) {}

  // What ReadFieldFromIni gives: while the file is missing, 0 for a field it
  // would look up (no value) and 1 for one without a key.
  int Read(SettingsContext* ctx, FieldEntry* e) {
    if (state_ == kUnknown)
      state_ = IsUsableIniPath(path_) && GetFileAttributesW(path_) == INVALID_FILE_ATTRIBUTES ? kMissing : kLookUp;
    if (state_ == kLookUp) return ReadFieldFromIni(ctx, e, path_, nullptr, nullptr);
    return !e || !HasKey(e) ? 1 : 0;
  }
  void MayHaveWritten() { state_ = kUnknown; }

 private:
  const WCHAR* path_;
  enum { kUnknown,
         kMissing,
         kLookUp } state_ = kUnknown;
};

}  // namespace

int LoadFieldWithStorage(HANDLE printer, SettingsContext* ctx, FieldEntry* entry, int source, uint32_t unitKind,
                         const WCHAR* packedName, uint16_t firstId, uint16_t lastId) {
  if (!entry) return 0;
  // The older per-field values of an INI are read as one pass reads them.
  PassIniReads ini(GetUserSettingsIniPath(ctx));
  auto readOne = [&](FieldEntry* e) {
    return source == kStoreSourcePrinterData ? ReadFieldFromPrinterData(printer, ctx, e, 0, nullptr) : ini.Read(ctx, e);
  };
  PackedEntry packed(entry, packedName, unitKind);
  if (readOne(entry) == 1) return 1;
  // No packed value yet: gather the bits from the older per-field values and
  // store the packed value; the old values stay where they are.
  packed.Restore();
  for (uint32_t id = firstId; id <= lastId; ++id)
    if (FieldEntry* e = FindFieldDescriptor(ctx, uint16_t(id))) readOne(e);
  packed.Apply(packedName, unitKind);
  // Libraries whose writers take the default-settings copy would store that
  // copy's unit, which never saw the bits just gathered: give it them first.
  if (GetLibraryVariant().storeWritesDefaultCopy) {
    const BYTE* from = GetFieldAddress(ctx, entry);
    BYTE* to = GetDefaultFieldAddress(ctx, entry);
    if (from && to) std::memcpy(to, from, FieldTypeSize(TypeOf(entry)));
  }
  WriteSettingField(printer, ctx, entry, nullptr);
  return 1;
}

int SaveCombinedField(HANDLE printer, SettingsContext* ctx, FieldEntry* entry, uint32_t unitKind,
                      const WCHAR* packedName) {
  if (!entry) return 0;
  PackedEntry packed(entry, packedName, unitKind);
  WriteSettingField(printer, ctx, entry, nullptr);
  return 1;
}


int LoadSettingsFromPrinterData(HANDLE printer, SettingsContext* ctx, int block, int mode,
                                ConfigTransferApi* transfer) {
  if (!ctx || !ctx->fields || !ctx->workArea || !ctx->record) return 1;
  LockSettingsMutex(ctx);
  PassIniReads ini(GetUserSettingsIniPath(ctx));
  bool loadIni = InisLoaded(ctx);
  bool restrictions = false;
  FieldEntry* action = nullptr;
  int count = TableCount(ctx->fields);
  for (int row = kLoadFirstRow; row < count; ++row) {
    if (row >= kLoadSkipFirstRow && row <= kLoadSkipLastRow) continue;
    FieldEntry* e = RowAt(ctx, row);
    if (mode == kStoreModeChapters) {
      bool skip = false;
      RaiseFieldEvent(ctx, kModuleEventLoadField, mode, e, &skip);
      ini.MayHaveWritten();
      if (skip) continue;
      MoveToIniByName(e);
    }
    uint32_t fieldBlock = FieldTypeBlock(TypeOf(e));
    if (block != -1 && fieldBlock != uint32_t(block)) continue;
    uint16_t id = IdOf(e);
    if (InRange(id, kField_wdmSpecial1, kField_wdmSpecial16)) {
      if (fieldBlock == 3 && IsBuildFeatureEnabled(id - kField_wdmSpecial1)) restrictions = true;
      continue;
    }
    if (InRange(id, kField_wdmLock000Info, kField_wdmLock015Info)) {
      if (id == kField_wdmLock000Info) {
        SendModuleCommand(ctx, kModuleCommandCaptureLocks);
        ini.MayHaveWritten();
      }
      continue;
    }
    if (InRange(id, kField_wdmSpecial1Func0, kField_wdmSpecial2Func7)) {
      SetFieldValue(ctx, e, IsBuildFeatureEnabled(id - kField_wdmSpecial1Func0));
      continue;
    }
    if (fieldBlock == 1 || fieldBlock == 3) {
      if (e->storageClass != 2 || !loadIni) continue;
      if (InRange(id, kField_zdmActionSecurity, kField_zdmAction15)) {
        if (id == kField_zdmActionSecurity) action = e;
        continue;
      }
      ini.Read(ctx, e);
      continue;
    }
    if (fieldBlock != 2) continue;
    if (e->storageClass == 2) {
      if (loadIni) ini.Read(ctx, e);
      continue;
    }
    if (e->storageClass != 1) continue;
    if (InRange(id, kField_zdmLockInfoLockInfo, kField_zdmLock001InfoBit7)) {
      if (id == kField_zdmLockInfoLockInfo)
        LoadFieldWithStorage(printer, ctx, e, kStoreSourcePrinterData, K_U32, kPackedLockInfo,
                             kField_zdmLockInfoLockInfo, kField_zdmLockInfoLockSmallPaperTray);
      else if (id == kField_zdmLock000InfoBitDefault)
        LoadFieldWithStorage(printer, ctx, e, kStoreSourcePrinterData, K_U8, kPackedLock000,
                             kField_zdmLock000InfoBitDefault, kField_zdmLock000InfoBitResolution);
      else if (id == kField_zdmLock001InfoBitColor)
        LoadFieldWithStorage(printer, ctx, e, kStoreSourcePrinterData, K_U8, kPackedLock001,
                             kField_zdmLock001InfoBitColor, kField_zdmLock001InfoBit7);
      ini.MayHaveWritten();
      continue;
    }
    if (IsCustomMediaSupported(ctx) && InRange(id, kField_wdmCustomMediaDataNum, kField_wdmMedia16NameCharSet)) {
      if (id == kField_wdmCustomMediaDataNum) {
        LoadCustomMedia(printer, ctx);
        ini.MayHaveWritten();
      }
      continue;
    }
    ReadFieldFromPrinterData(printer, ctx, e, mode, transfer);
    if (transfer) ini.MayHaveWritten();
  }
  if (action)
    LoadFieldWithStorage(printer, ctx, action, kStoreSourceIni, K_U16, kPackedAction, kField_zdmActionSecurity,
                         kField_zdmAction15);
  StorePassEvent loaded{uint64_t(int64_t(block)), uint64_t(uint32_t(mode))};
  BroadcastModuleEvent(ctx, kModuleEventLoaded, &loaded);
  if (IsDefaultLocked(ctx)) LoadLockDefaultData(printer, ctx);
  if (restrictions) LoadSpecialFunctions(ctx);
  UnlockSettingsMutex(ctx);
  return 1;
}

int LoadSettingsFieldClass(HANDLE printer, SettingsContext* ctx, int block, int mode) {
  return LoadSettingsFromPrinterData(printer, ctx, block, mode, nullptr);
}

int LoadSettingsByClass(HANDLE printer, int selector, SettingsContext* ctx) {
  if (selector == -1) {
    LoadSettingsFieldClass(printer, ctx, -1, 0);
    LoadFontTableSet(printer, ctx);
  } else if (selector == 1) {
    LoadSettingsFieldClass(printer, ctx, 3, 0);
    LoadSettingsFieldClass(printer, ctx, 1, 0);
  } else if (selector == 2) {
    LoadSettingsFieldClass(printer, ctx, 2, 0);
    LoadFontTableSet(printer, ctx);
  }
  return 1;
}

int SaveSettingsToPrinterData(HANDLE printer, SettingsContext* ctx, int block, DWORD flags) {
  if (!ctx || !ctx->fields || !ctx->workArea || !ctx->record) return 1;
  bool force = (flags & kSaveForce) != 0;
  DWORD mode = flags & ~kSaveForce;
  LockSettingsMutex(ctx);
  const WCHAR* iniPath = GetUserSettingsIniPath(ctx);
  bool changeTest = ctx->workArea->openMode == 0 && block == 2 && ctx->workArea->initialCopy && !force;
  bool bitsAgainstDefault = TakesDefaultCopy(ctx);
  FieldEntry* action = nullptr;
  int count = TableCount(ctx->fields);
  for (int row = 0; row < count; ++row) {
    FieldEntry* e = RowAt(ctx, row);
    uint16_t id = IdOf(e);
    if ((mode & kSaveCustomFunctions) && !InRange(id, kField_wdmCustomFunc0, kField_wdmCustomFunc31)) continue;
    if (mode & kSaveDeviceConfiguration) {
      if (!InRange(id, kFieldRunTwoFirst, kFieldRunTwoLast) || IsValueInOptionListByIndex(kIndexedNonConfigurationFields, id)) continue;
    }
    if (mode == kStoreModeChapters) {
      bool skip = false;
      RaiseFieldEvent(ctx, kModuleEventSaveField, int(mode), e, &skip);
      if (skip) continue;
      MoveToIniByName(e);
    }
    if (FieldTypeBlock(TypeOf(e)) != uint32_t(block)) continue;
    if (IsValueInOptionListByIndex(kIndexedFontListFields, id)) continue;  // saved with the font tables
    if (InRange(id, kField_zdmLockInfoLockInfo, kField_zdmLock001InfoBit7)) {
      if (id == kField_zdmLockInfoLockInfo) SaveCombinedField(printer, ctx, e, K_U32, kPackedLockInfo);
      else if (id == kField_zdmLock000InfoBitDefault) SaveCombinedField(printer, ctx, e, K_U8, kPackedLock000);
      else if (id == kField_zdmLock001InfoBitColor) SaveCombinedField(printer, ctx, e, K_U8, kPackedLock001);
      continue;
    }
    if ((id == kField_zdmLogCodeUse || id == kField_zdmLogCode) && IsRemotePrinter(ctx) &&
        GetOptionValue(ctx, kField_zdmServerLogCode) == 0)
      continue;
    if (changeTest) {
      if (FieldTypeIsBit(TypeOf(e))) {
        uint64_t now = bitsAgainstDefault ? GetDefaultFieldValue(ctx, e) : GetFieldValue(ctx, e);
        if (now == GetInitialFieldValue(ctx, e)) continue;
      } else {
        const BYTE* now = GetFieldAddress(ctx, e);
        const BYTE* was = GetInitialFieldAddress(ctx, e);
        if (now && was && std::memcmp(now, was, FieldTypeSize(TypeOf(e))) == 0) continue;
      }
    }
    if (InRange(id, kField_zdmActionSecurity, kField_zdmAction15)) {
      if (id == kField_zdmActionSecurity) action = e;
      continue;
    }
    WriteSettingField(printer, ctx, e, iniPath);
  }
  if (action) SaveCombinedField(printer, ctx, action, K_U16, kPackedAction);
  if (IsCustomMediaSupported(ctx) && (mode & kSaveDeviceConfiguration)) SaveCustomMedia(printer, ctx);
  StorePassEvent saved{uint64_t(int64_t(block)), mode};
  BroadcastModuleEvent(ctx, kModuleEventSaved, &saved);
  UnlockSettingsMutex(ctx);
  int result = 1;
  if (block == 3 && mode == 0) result &= SaveSettingsToPrinterData(printer, ctx, 3, kStoreModeChapters);
  return result;
}

int SavePrinterSettings(HANDLE printer, SettingsContext* ctx) {
  SaveSettingsToPrinterData(printer, ctx, 3, 0);
  SaveSettingsToPrinterData(printer, ctx, 1, 0);
  return 1;
}

int InitPrinterState(SettingsContext* ctx) {
  // A library with a build of its own (the graphics library) loads instead.
  if (auto own = GetLibraryHooks().initPrinterState) return own(ctx);
  if (!ctx) return 1;
  HANDLE printer = ctx->printer;
  LoadSettingsByClass(printer, -1, ctx);
  if (GetOptionValue(ctx, kField_zdmServerClientMode) == 1 || !IsBidiSettingsFlagOn(ctx)) return 1;
  // The copy is only dropped once it is in the context; a copy that could not
  // be restored stays in the INI file for a later caller.
  if (!LoadBidiSettings(ctx)) return 1;
  if (RewriteBidiFlag(ctx)) {
    SaveSettingsToPrinterData(printer, ctx, 2, kSaveForce | kSaveDeviceConfiguration);
    ClearBidiSettings(ctx);
  }
  return 1;
}

// The block-3 pass that writes each field the chapter module does not skip to
// the user-settings INI under its field name.
int SaveBlockCSettings(SettingsContext* ctx) {
  return ctx ? SaveSettingsToPrinterData(ctx->printer, ctx, 3, 2) : 0;
}
