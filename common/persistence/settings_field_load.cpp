// The load pass of the INI-kept settings fields. Printer-data values and the
// packed lock and action values are read by the store's full pass; this pass
// brings in the fields of the user-settings INI, which the chapter pass needs.
#include "persistence/ini_access.h"
#include "persistence/printer_data_store.h"
#include "persistence/process_locks.h"
#include "persistence/settings_locations.h"
#include "settings/feature_modules.h"
#include "settings/field_access.h"
#include "settings/field_ids.h"
#include "settings/field_type.h"

namespace {

// Positions of the table that the pass walks: behind the public members, and
// without the private header fields and environment bytes.
constexpr int kFirstPrivatePosition = 34;
constexpr int kHeaderFirstPosition = 716;
constexpr int kHeaderLastPosition = 741;

// Kinds of openers that never read the user-settings INI.
constexpr DWORD kKindsWithoutIni = kKindGraphicsAsPassed | kKindDeviceCapabilities | kKindDocumentProperties;

constexpr int kLoadFieldEvent = 5;
constexpr int kLoadDoneEvent = 18;

bool IsDrivePath(const WCHAR* path) { return path && path[0] && path[1] == u':'; }

// Reads one INI-kept field; a missing key leaves the field as it is.
void ReadIniField(SettingsContext* ctx, FieldEntry* entry, const WCHAR* path) {
  if (!entry->iniKey || !IsDrivePath(path)) return;
  const WCHAR* section = entry->iniSection ? entry->iniSection : GetPrinterSection(ctx);
  uint32_t type = uint32_t(entry->type);
  uint32_t kind = FieldTypeKind(type);
  if (kind >= K_PTEXT && kind <= 12) {
    DWORD chars = FieldTypeSize(type) + 1;
    WCHAR* text = static_cast<WCHAR*>(AllocZeroed(chars * sizeof(WCHAR)));
    if (!text) return;
    ReadIniString(section, entry->iniKey, u"", text, chars, path);
    if (text[0]) SetFieldString(ctx, entry, text);
    FreeZeroed(text);
    return;
  }
  WCHAR number[16] = {};
  if (ReadIniString(section, entry->iniKey, u"", number, 16, path) == 0) return;
  SetFieldValue(ctx, entry, uint64_t(uint32_t(_wtoi(number))));
}

}  // namespace

int LoadSettingsFieldClass(HANDLE, SettingsContext* ctx, int block, int mode) {
  if (!ctx || !ctx->fields || !ctx->workArea) return 1;
  LockSettingsMutex(ctx);
  const WCHAR* path = GetUserSettingsIniPath(ctx);
  bool iniAllowed = ctx->workArea->openMode != 1 && !(ctx->workArea->kind & kKindsWithoutIni);
  FieldEntry* entries = static_cast<FieldEntry*>(ctx->fields->rows);
  int count = TableCount(ctx->fields);
  for (int i = kFirstPrivatePosition; i < count; ++i) {
    if (i >= kHeaderFirstPosition && i <= kHeaderLastPosition) continue;
    FieldEntry* entry = &entries[i];
    if (mode == 2) {
      uint64_t record[3] = {uint64_t(mode), reinterpret_cast<uint64_t>(entry), 0};
      BroadcastModuleEvent(ctx, kLoadFieldEvent, record);
      if (record[2] == 1) continue;
      entry->iniKey = entry->extra ? entry->extra->name : nullptr;
      entry->storageClass = 2;
    }
    if (block != -1 && FieldTypeBlock(uint32_t(entry->type)) != uint32_t(block)) continue;
    // The job-type action bits are kept as one packed value by the full pass.
    if (entry->id >= kField_zdmActionSecurity && entry->id <= kField_zdmAction15) continue;
    if (entry->storageClass == 2 && iniAllowed) ReadIniField(ctx, entry, path);
  }
  uint64_t done[2] = {uint64_t(int64_t(block)), uint64_t(mode)};
  BroadcastModuleEvent(ctx, kLoadDoneEvent, done);
  UnlockSettingsMutex(ctx);
  return 1;
}
