// The field walk of a plain settings-file read (flags 1) or write (flags 2),
// and of the printer's configuration (0x100 with either).
// Passwords, lock words, private header and computed fields are never stored.
#include "persistence/settings_file_transfer.h"
#include <algorithm>
#include <memory>
#include <string>
#include "persistence/custom_media.h"
#include "persistence/ini_access.h"
#include "persistence/printer_data_store.h"
#include "persistence/process_locks.h"
#include "settings/feature_modules.h"
#include "settings/field_access.h"
#include "settings/field_ids.h"
#include "settings/module_events.h"
#include "settings/option_helpers.h"

namespace {

constexpr int kPlainTransferRows = 1290;
constexpr int kUnnamedRowsKept = 34;

bool In(uint16_t id, uint16_t first, uint16_t last) { return id >= first && id <= last; }

// The private header, the environment bytes and the computed predicate fields
// (from zdmIniFileName to the last predicate, the field before wdmFreeSizeName).
bool IsHeaderOrComputed(uint16_t id) { return In(id, kField_zdmIniFileName, kField_wdmFreeSizeName - 1); }

// Fields with passwords, stored file names and disk space: never in a plain save.
bool IsPlainSaveExcluded(uint16_t id) {
  return id == kField_zdmJOBPassword || id == kField_zdmStoredPassword ||
         In(id, kField_zdmPausePrintFileName, kField_zdmSavePrintPassword) ||
         In(id, kField_zdmDiskSpace, kField_zdmPrintAndSaveFileName) || id == kField_wdmJOBPassword ||
         id == kField_wdmStoredPassword;
}

bool IsNeverStored(uint16_t id) {
  return In(id, kField_wdmAuthenticationPassword, kField_wdmChkAuthenticationPassword) ||
         id == kField_wdmChkAuthenticationNetworkKey || In(id, kField_wdmLock000Info, kField_wdmLock015Info);
}

bool IsPlainReadExcluded(uint16_t id) {
  return In(id, kField_dmDeviceName, kField_dmDriverExtra) || IsHeaderOrComputed(id) ||
         In(id, kField_wdmDriverVersion, kField_wdmMedia16NameCharSet) ||
         In(id, kField_zdmServerLogCode, kField_zdmLockDstResolutionBoth) || id == kField_zdmJOBPassword ||
         id == kField_zdmStoredPassword || In(id, kField_zdmPausePrintFileName, kField_zdmSavePrintPassword) ||
         id == kField_zdmPrintAndSavePassword || id == kField_zdmPrintAndSaveFileName ||
         id == kField_wdmJOBPassword || id == kField_wdmStoredPassword ||
         id == kField_zdmSupportFunc2SelectJobComplete || id == kField_zdmSupportFunc2SelectJobErr;
}

// The printer-level fields other than the user-code, font-table and
// authentication fields, and the custom media where the model has them.
bool IsConfigurationField(const SettingsContext* ctx, uint16_t id) {
  if (In(id, kField_wdmCustomMediaDataNum, kField_wdmMedia16NameCharSet)) return IsCustomMediaSupported(ctx);
  return In(id, kField_zdmPrinterMemory, kField_zdmLockDstResolutionBoth) &&
         id != kField_zdmPrnFuncAuthenticationMode && id != kField_zdmPrnFuncAuthenticationSecureMode;
}

// For the length of one call the entry lives in the given section under its name.
class EntryInSection {
 public:
  EntryInSection(FieldEntry* e, const WCHAR* section, const WCHAR* key)
      : e_(e), section_(e->iniSection), key_(e->iniKey) {
    e->iniSection = section;
    e->iniKey = key;
  }
  ~EntryInSection() {
    e_->iniSection = section_;
    e_->iniKey = key_;
  }

 private:
  FieldEntry* e_;
  const WCHAR* section_;
  const WCHAR* key_;
};

}  // namespace

int TransferSettingsFileFields(HANDLE printer, const WCHAR* filePath, DWORD flags, SettingsContext* ctx) {
  if (!ctx || !ctx->fields || !ctx->workArea || !filePath || !filePath[0] || filePath[1] != u':') return 0;
  DWORD direction = flags & ~kTransferPrinterConfiguration;
  if (direction != kTransferRead && direction != kTransferWrite) return 0;
  bool configuration = flags & kTransferPrinterConfiguration;
  WCHAR section[kIniSectionNameMax + 1] = {};
  lstrcpynW(section, GetPrinterSection(ctx), kIniSectionNameMax + 1);
  SanitizeIniSectionName(section);
  bool read = direction == kTransferRead;
  char* image = nullptr;
  const char* sectionPointer = nullptr;
  std::unique_ptr<char[]> text;
  DWORD fill = 0, position = 0;
  if (read) {
    image = LoadIniImage(filePath);
    if (!image) return 0;
    sectionPointer = FindIniImageSection(section, image);
  } else {
    text.reset(new (std::nothrow) char[kIniSectionTextSize]());
    if (!text) return 0;
    AppendIniSectionHeader(&fill, section, text.get(), kIniSectionTextSize);
  }
  int result = 1;
  FieldEntry* rows = static_cast<FieldEntry*>(ctx->fields->rows);
  int count = configuration ? TableCount(ctx->fields) : std::min(TableCount(ctx->fields), kPlainTransferRows);
  WCHAR idKey[8];
  for (int row = 0; row < count; ++row) {
    FieldEntry* e = &rows[row];
    uint16_t id = uint16_t(e->id);
    if (IsHeaderOrComputed(id)) continue;
    struct { FieldEntry* entry; uint64_t skip; } data{e, 0};
    BroadcastModuleEvent(ctx, kModuleEventSettingsFileField, &data);
    if (data.skip == 1) continue;
    if (configuration && !IsConfigurationField(ctx, id)) continue;
    if (flags == kTransferRead && IsPlainReadExcluded(id)) continue;
    if (IsNeverStored(id) || (flags == kTransferWrite && IsPlainSaveExcluded(id))) continue;
    const WCHAR* name = e->extra ? e->extra->name : nullptr;
    if (!name || !name[0]) {
      if (row >= kUnnamedRowsKept) continue;
      wsprintfW(idKey, u"%d", int(id));
      name = idKey;
    }
    EntryInSection moved(e, section, name);
    if (read) {
      if (!sectionPointer || ReadFieldFromIni(ctx, e, filePath, sectionPointer, &position) != 1) {
        result = 0;
        continue;
      }
      if (flags == kTransferRead && id == kField_zdmPresetNo) SetFieldValue(ctx, e, 255);
    } else if (WriteFieldToIni(printer, ctx, e, filePath, text.get(), &fill) != 1) {
      result = 0;
    }
  }
  if (!read) {
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, filePath);
    result = WriteIniSectionToFile(ctx, filePath, section, text.get(), fill);
  }
  struct { uint64_t flags; const WCHAR* file; } done{flags, filePath};
  BroadcastModuleEvent(ctx, kModuleEventSettingsFileDone, &done);
  if (image) FreeIniImage(image);
  return result;
}

int TransferPrinterFieldRange(const WCHAR* filePath, DWORD flags, SettingsContext* ctx, const WCHAR* section,
                              WCHAR*, uint16_t firstId, uint16_t lastId) {
  if (!ctx || !section) return 0;
  int result = 1;
  for (uint32_t id = firstId; id <= lastId; ++id) {
    FieldEntry* e = FindFieldDescriptor(ctx, uint16_t(id));
    if (!e || !e->extra || !e->extra->name || IsNeverStored(uint16_t(id))) continue;
    EntryInSection moved(e, section, e->extra->name);
    int ok = (flags & kTransferWrite) ? WriteFieldToIni(ctx->printer, ctx, e, filePath, nullptr, nullptr)
                                      : ReadFieldFromIni(ctx, e, filePath, nullptr, nullptr);
    if (ok != 1) result = 0;
  }
  return result;
}

// Restoring a whole file, with its header, kinds and repairs, is not
// available yet: only the printer's configuration is read.
int RestoreSettingsFromFile(HANDLE printer, const WCHAR* filePath, DWORD flags, SettingsContext* ctx) {
  SetContextLastError(ctx, 2);
  if (!ctx || !(flags & kTransferPrinterConfiguration)) return 0;
  LockSettingsMutex(ctx);
  char* probe = filePath ? LoadIniImage(filePath) : nullptr;
  int result = 0;
  if (probe) {
    FreeIniImage(probe);
    SetContextLastError(ctx, 0);
    result = TransferSettingsFileFields(printer, filePath, kTransferPrinterConfiguration | kTransferRead, ctx);
  }
  UnlockSettingsMutex(ctx);
  return result;
}

int SaveSettingsToFile(HANDLE printer, const WCHAR* filePath, DWORD flags, SettingsContext* ctx) {
  if (!ctx || !(flags & kTransferPrinterConfiguration)) return 0;
  LockSettingsMutex(ctx);
  int result = TransferSettingsFileFields(printer, filePath, kTransferPrinterConfiguration | kTransferWrite, ctx);
  UnlockSettingsMutex(ctx);
  return result;
}
