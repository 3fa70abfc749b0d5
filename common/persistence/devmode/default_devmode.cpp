// The default settings record of a context: the printer's stored default
// DEVMODE when it is of this driver, else the model's defaults.
#include "persistence/devmode/default_devmode.h"
#include <algorithm>
#include <cstring>
#include <vector>
#include "persistence/devmode/devmode_load.h"
#include "persistence/devmode/public_devmode_merge.h"
#include "persistence/printer_data/registry_access.h"
#include "settings/fields/field_access.h"
#include "settings/library/global_memory.h"
#include "settings/library/library_variant.h"
#include "settings/records/private_header.h"

namespace {
// Mode 3 takes the model branch even when the printer's DEVMODE loads. Mode 1 also derives the
// dependent fields after a load; mode 0 loads without deriving.
constexpr int kModeModelOnly = 3;
constexpr int kModeDerive = 1;
}  // namespace

SettingsRecord* BuildDefaultDevmode(SettingsContext* ctx, int mode) {
  if (auto own = GetLibraryHooks().buildDefaultDevmode) return own(ctx, mode);
  SettingsRecord* record = static_cast<SettingsRecord*>(AllocZeroed(sizeof(SettingsRecord)));
  if (!record) return nullptr;
  if (!ctx) {
    WritePrivateHeader(record, ctx);
    return record;
  }
  SettingsRecord* previous = ctx->record;
  // The builders below write through the context's record pointer, so the new record stands in for
  // it. Each path from here must reach the line that puts the previous pointer back.
  ctx->record = record;
  // Building the defaults is not a change of the user's: the change marks
  // and update flags are put back as they were.
  ContextWorkArea* work = ctx->workArea;
  DWORD dirty = work ? work->dirty : 0;
  DWORD pending[4] = {};
  if (work) std::memcpy(pending, work->updateFlags, sizeof pending);
  // The load runs before the mode is tested, so the record may hold loaded bytes in mode 3 too.
  if (LoadPrinterDefaultDevmode(ctx) && mode != kModeModelOnly) {
    SetSettingsBlockOffsets(record);
    ResetBlock3Defaults(ctx);
    if (mode == kModeDerive) DeriveDependentFields(record, ctx, 1);
  } else {
    // A stored DEVMODE that is not ours may have left its bytes behind.
    std::memset(record->bytes, 0, sizeof record->bytes);
    BuildModelDefaultSettings(ctx);
    FinishDefaultDevmode(ctx);
  }
  if (work) {
    work->dirty = dirty;
    std::memcpy(work->updateFlags, pending, sizeof pending);
  }
  // Unlike the dirty mark and update flags, the fields' marks are not put back here;
  // BuildDefaultRecordKeepingChanges saves them around this call.
  ClearFieldChanges(ctx);
  ctx->record = previous;
  return record;
}

SettingsRecord* BuildDefaultRecordKeepingChanges(SettingsContext* ctx, bool modelOnly) {
  if (!ctx || !ctx->fields) return nullptr;
  auto* rows = static_cast<FieldEntry*>(ctx->fields->rows);
  const int count = TableCount(ctx->fields);
  std::vector<uint64_t> marks(size_t(std::max(count, 0)));
  // Marks are saved by row index, so the table must keep its row order until they are written
  // back.
  for (int i = 0; i < count; ++i) marks[size_t(i)] = rows[i].state & kFieldChangeBits;
  ContextWorkArea* work = ctx->workArea;
  DWORD dirty = work ? work->dirty : 0;
  DWORD pending[4] = {};
  if (work) std::memcpy(pending, work->updateFlags, sizeof pending);
  SettingsRecord* record = nullptr;
  if (!modelOnly) {
    record = BuildDefaultDevmode(ctx, 0);
  } else if ((record = static_cast<SettingsRecord*>(AllocZeroed(sizeof(SettingsRecord))))) {
    SettingsRecord* previous = ctx->record;
    ctx->record = record;
    // FinishDefaultDevmode is not called on this path, so the printer's stored DEVMODE does not
    // replace the model's values.
    BuildModelDefaultSettings(ctx);
    ctx->record = previous;
  }
  if (work) {
    work->dirty = dirty;
    std::memcpy(work->updateFlags, pending, sizeof pending);
  }
  // Only the change bits go back; other state bits keep what the build gave them.
  for (int i = 0; i < count; ++i) rows[i].state = (rows[i].state & ~kFieldChangeBits) | marks[size_t(i)];
  return record;
}

bool RestoreFieldsToDefaults(SettingsContext* ctx, const uint16_t* fields, size_t count, bool modelOnly) {
  SettingsRecord* defaults = BuildDefaultRecordKeepingChanges(ctx, modelOnly);
  if (!defaults) return false;
  std::vector<uint64_t> values;
  SettingsRecord* own = ctx->record;
  ctx->record = defaults;
  // All defaults are read before the first write, because reading needs the context to point at
  // the default record and writing needs its own.
  for (size_t i = 0; i < count; ++i) values.push_back(GetOptionValue(ctx, fields[i]));
  ctx->record = own;
  FreeZeroed(defaults);
  for (size_t i = 0; i < count; ++i)
    if (GetOptionValue(ctx, fields[i]) != values[i]) SetOptionValue(ctx, fields[i], values[i]);
  return true;
}
