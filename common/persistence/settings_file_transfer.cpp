// The field walk of a plain settings-file read (flags 1) or write (flags 2).
// Passwords, lock words, private header and computed fields are never stored.
#include "persistence/settings_file_transfer.h"
#include <algorithm>
#include <memory>
#include <string>
#include "persistence/ini_access.h"
#include "persistence/printer_data_store.h"
#include "settings/feature_modules.h"
#include "settings/field_access.h"
#include "settings/field_ids.h"
#include "settings/module_events.h"
#include "settings/option_helpers.h"

namespace {

constexpr int kPlainTransferRows = 1290;
constexpr int kUnnamedRowsKept = 34;

bool In(uint16_t id, uint16_t first, uint16_t last) { return id >= first && id <= last; }

// Fields with passwords, stored file names and disk space: never in a plain save.
bool IsPlainSaveExcluded(uint16_t id) {
  return id == 207 || id == 208 || In(id, 608, 610) || In(id, 681, 683) || id == 1145 || id == 1146;
}

bool IsNeverStored(uint16_t id) {
  return id == 1142 || id == 1143 || id == 1144 || id == 1147 || In(id, 1232, 1247);
}

bool IsPlainReadExcluded(uint16_t id) {
  return In(id, 1, 5) || In(id, 717, 934) || In(id, 1291, 1584) || In(id, 10001, 10434) || id == 207 ||
         id == 208 || In(id, 608, 610) || id == 682 || id == 683 || id == 1145 || id == 1146 || id == 562 ||
         id == 563;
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
  if (flags != kTransferRead && flags != kTransferWrite) return 0;
  WCHAR section[kIniSectionNameMax + 1] = {};
  lstrcpynW(section, GetPrinterSection(ctx), kIniSectionNameMax + 1);
  SanitizeIniSectionName(section);
  bool read = flags == kTransferRead;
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
  int count = std::min(TableCount(ctx->fields), kPlainTransferRows);
  WCHAR idKey[8];
  for (int row = 0; row < count; ++row) {
    FieldEntry* e = &rows[row];
    uint16_t id = uint16_t(e->id);
    if (In(id, 717, 934)) continue;
    struct { FieldEntry* entry; uint64_t skip; } data{e, 0};
    BroadcastModuleEvent(ctx, kModuleEventSettingsFileField, &data);
    if (data.skip == 1) continue;
    if (read && IsPlainReadExcluded(id)) continue;
    if (IsNeverStored(id) || (!read && IsPlainSaveExcluded(id))) continue;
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
      if (id == kField_zdmPresetNo) SetFieldValue(ctx, e, 255);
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
// available yet: nothing is read and the failure is reported.
int RestoreSettingsFromFile(HANDLE, const WCHAR*, DWORD, SettingsContext* ctx) {
  SetContextLastError(ctx, 2);
  return 0;
}
