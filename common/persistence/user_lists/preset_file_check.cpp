// A preset's settings file checked around its restore.
#include "persistence/user_lists/preset_file_check.h"
#include <memory>
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/settings_files/settings_file_transfer.h"
#include "settings/context/context.h"
#include "settings/context/option_helpers.h"
#include "settings/context/settings_undo.h"

namespace {

// The header keys a restore of a preset needs; an absent one reads as this.
constexpr const WCHAR* kHeaderKeys[] = {u"ZstVersion", u"ZstMachine", u"ZstLanguage"};
constexpr int kAbsent = -1;

PresetFileFault CheckBeforeRestore(SettingsContext* ctx, const WCHAR* path) {
  if (!path || !path[0] || !IsFilePresent(path)) return PresetFileFault::kNoFile;
  const WCHAR* section = GetSettingsSectionName(ctx);
  // A file that names another model is another model's, whatever else it
  // lacks: the restore refuses it as such.
  const UINT machine = ReadIniInt(section, u"ZstMachine", kAbsent, path);
  if (machine != UINT(kAbsent) && ctx->modelInfo && machine != UINT(ctx->modelInfo->modelCode))
    return PresetFileFault::kNone;
  for (const WCHAR* key : kHeaderKeys)
    if (ReadIniInt(section, key, kAbsent, path) == UINT(kAbsent)) return PresetFileFault::kNoSettings;
  return PresetFileFault::kNone;
}

}  // namespace

PresetFileFault RestorePresetFile(SettingsContext* ctx, const WCHAR* path, DWORD flags, int* read) {
  *read = 0;
  if (!ctx || !ctx->record) return PresetFileFault::kNoFile;
  if (const PresetFileFault fault = CheckBeforeRestore(ctx, path); fault != PresetFileFault::kNone) return fault;
  const auto before = std::make_unique<SettingsRecord>(*ctx->record);
  CatalogueTable* states = SnapshotFieldTable(ctx);
  SetContextLastError(ctx, 0);
  *read = RestoreSettingsFromFile(ctx->printer, path, flags, ctx);
  // A set whose header matched reads every field it holds: a field absent
  // makes the result 0 with no error, and that is a file cut short.
  if (*read == 0 && GetContextLastError(ctx) == 0) {
    *ctx->record = *before;
    RestoreFieldTable(ctx, states);
    *read = 0;
    return PresetFileFault::kCutShort;
  }
  FreeFieldTableSnapshot(states);
  return PresetFileFault::kNone;
}
