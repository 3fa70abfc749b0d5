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

// Moves a settings set between the context's field table and one INI section, or does the same for
// a range of field ids. A read finds the section in a loaded image of the file and takes the
// values field by field; a write collects the section as text in memory and puts it into the file
// after the walk. Modules may claim a field before it is transferred and hear of the end of the
// walk. While a field is transferred, a scope object gives its entry the target section and key,
// so the ordinary INI field routines can be used for it.
constexpr int kPlainTransferRows = 1290;
// From row 34 on, a field without a name is passed over; before that its decimal id serves as the
// key.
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

// Tested in both directions and in the range transfer too, so these values are neither written to
// a file nor taken from one.
bool IsNeverStored(uint16_t id) {
  return In(id, kField_wdmAuthenticationPassword, kField_wdmChkAuthenticationPassword) ||
         id == kField_wdmChkAuthenticationNetworkKey || In(id, kField_wdmLock000Info, kField_wdmLock015Info);
}

// Wider than the list for saving: the device name, for example, may be written by a plain save,
// but a plain read does not take it back.
bool IsPlainReadExcluded(uint16_t id) {
  return In(id, kField_dmDeviceName, kField_dmDriverExtra) || IsHeaderOrComputed(id) ||
         In(id, kField_wdmDriverVersion, kField_wdmMedia16NameCharSet) ||
         In(id, kField_zdmServerLogCode, kField_zdmLockDstResolutionBoth) || id == kField_zdmJOBPassword ||
         id == kField_zdmStoredPassword || In(id, kField_zdmPausePrintFileName, kField_zdmSavePrintPassword) ||
         id == kField_zdmPrintAndSavePassword || id == kField_zdmPrintAndSaveFileName ||
         id == kField_wdmJOBPassword || id == kField_wdmStoredPassword ||
         id == kField_zdmSupportFunc2SelectJobComplete || id == kField_zdmSupportFunc2SelectJobErr;
}

// For the length of one call the entry lives in the given section under its name.
class EntryInSection {
 public:
  // Only the pointers are exchanged, no text is copied, so the section and key passed in must
  // outlive this object.
  EntryInSection(FieldEntry* e, const WCHAR* section, const WCHAR* key)
      : e_(e), section_(e->iniSection), key_(e->iniKey) {
    e->iniSection = section;
    e->iniKey = key;
  }
  // Runs at the end of each loop pass, also after a "continue", so the entry has its own section
  // and key again before the next field.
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
  // The second character must be a colon: "C:\a.ini" passes, while a relative or network path
  // gives 0.
  if (!ctx || !ctx->fields || !ctx->workArea || !filePath || !filePath[0] || filePath[1] != u':') return 0;
  // Exactly one direction is accepted; 3, with both bits, is refused like 0.
  if (flags != kTransferRead && flags != kTransferWrite) return 0;
  WCHAR section[kIniSectionNameMax + 1] = {};
  // The name is cleaned in a local copy, which leaves the context's own section name as it is.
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
    // A file without the section gives null here; the walk still runs, but each field it wants to
    // read then counts as failed.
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
    // Tested ahead of the event, so modules are not asked about these fields.
    if (IsHeaderOrComputed(id)) continue;
    struct { FieldEntry* entry; uint64_t skip; } data{e, 0};
    BroadcastModuleEvent(ctx, kModuleEventSettingsFileField, &data);
    // A module that sets skip to 1 takes the field out of this transfer.
    if (data.skip == 1) continue;
    if (read && IsPlainReadExcluded(id)) continue;
    if (IsNeverStored(id) || (!read && IsPlainSaveExcluded(id))) continue;
    const WCHAR* name = e->extra ? e->extra->name : nullptr;
    if (!name || !name[0]) {
      if (row >= kUnnamedRowsKept) continue;
      // Id 12 becomes the key "12". A 16-bit id has at most five digits, so eight characters are
      // enough.
      wsprintfW(idKey, u"%d", int(id));
      name = idKey;
    }
    EntryInSection moved(e, section, name);
    if (read) {
      if (!sectionPointer || ReadFieldFromIni(ctx, e, filePath, sectionPointer, &position) != 1) {
        // One failed field makes the whole read return 0, but the fields after it are still read.
        result = 0;
        continue;
      }
      // The preset number becomes 255 after a successful read, whatever number the file held.
      if (id == kField_zdmPresetNo) SetFieldValue(ctx, e, 255);
    } else if (WriteFieldToIni(printer, ctx, e, filePath, text.get(), &fill) != 1) {
      result = 0;
    }
  }
  if (!read) {
    // With three null arguments Windows flushes its cached copy of the INI file, so this has to
    // come before the section is written.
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
  // The counter is wider than the ids: with lastId 65535 a 16-bit counter would wrap to 0 and
  // never end.
  for (uint32_t id = firstId; id <= lastId; ++id) {
    FieldEntry* e = FindFieldDescriptor(ctx, uint16_t(id));
    // Fields without a name are skipped without counting as failures; there is no fallback to the
    // id as key here.
    if (!e || !e->extra || !e->extra->name || IsNeverStored(uint16_t(id))) continue;
    EntryInSection moved(e, section, e->extra->name);
    int ok = (flags & kTransferWrite) ? WriteFieldToIni(ctx->printer, ctx, e, filePath, nullptr, nullptr)
                                      : ReadFieldFromIni(ctx, e, filePath, nullptr, nullptr);
    // A failure is remembered and the rest of the range is still transferred.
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
