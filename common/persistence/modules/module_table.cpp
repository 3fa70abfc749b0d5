// The common table of the ten option modules and each context's copy of it.
#include "persistence/modules/module_table.h"
#include <cstring>
#include "persistence/modules/module_hooks.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ranges.h"
#include "settings/library/global_memory.h"
#include "settings/library/library_variant.h"

namespace {

// The window-message slot of the libraries without pages.
int NoWindowMessage(SettingsContext*, void*, void*, UINT, WPARAM, LPARAM, void*) { return 0; }

// Rows whose modules do their work in the user-interface library alone answer
// nothing here.
const FeatureModule kModuleTable[kModuleRowCount] = {
    {0, nullptr, ModuleCommandNone, NoWindowMessage, ModuleNotifyNone},       // presets
    {0, nullptr, WatermarkModuleCommand, NoWindowMessage, ModuleNotifyNone},  // watermarks
    {0, nullptr, ColorProfileModuleCommand, NoWindowMessage, ColorProfileModuleEvent},
    {0, nullptr, ModuleCommandNone, NoWindowMessage, CustomPaperModuleEvent},
    {8, nullptr, ChapterModuleCommand, NoWindowMessage, ChapterModuleEvent},
    {0, nullptr, ModuleCommandNone, NoWindowMessage, ModuleNotifyNone},  // input trays
    {0, nullptr, ModuleCommandNone, NoWindowMessage, FontSubstitutionModuleEvent},
    {0, nullptr, ModuleCommandNone, NoWindowMessage, ModuleNotifyNone},  // settings summary
    {0, nullptr, LockModuleCommand, NoWindowMessage, LockModuleEvent},
    {0, nullptr, GeneralModuleCommand, NoWindowMessage, GeneralModuleEvent},
};

}  // namespace

// Row 1: command 327 keeps the current watermark settings as the chosen stamp.
int WatermarkModuleCommand(SettingsContext* ctx, uint16_t code, void*) {
  // Other command codes get 0, the same answer the rows without a command procedure give for any
  // code.
  if (code != kModuleCommandSaveWatermark) return 0;
  uint32_t stamp = GetOptionChoice(ctx, kField_zdmWmID);
  // Both sides are widened to 64 bits, so a choice of 0xFFFFFFFF compares as 4294967295 and not as
  // -1, and fails the test against a count of 3. The int cast below therefore sees a checked
  // index.
  if (GetOptionValue(ctx, kField_zdmFuncSelectWaterMark) != 0 && int64_t(stamp) < int64_t(GetStampCount(ctx)))
    SaveStampByIndex(ctx, int(stamp));
  // The command counts as handled even when the function is off or the choice lies past the last
  // stamp and nothing was saved.
  return 1;
}

const FeatureModule* GetFeatureModuleTable(int* count) {
  // A library that answers the modules' window messages brings its own rows.
  if (const auto own = GetLibraryHooks().featureModuleTable) return own(count);
  // The count may be null here, but a library's own table function receives the pointer as it
  // came.
  if (count) *count = kModuleRowCount;
  return kModuleTable;
}

void CreateModuleList(SettingsContext* ctx) {
  if (!ctx || !ctx->workArea) return;
  ContextWorkArea* work = ctx->workArea;
  work->chapterCache = nullptr;
  work->chapterLoaded = 0;
  TransferPresetSnapshot(ctx, nullptr, 0);
  ModuleList* list = static_cast<ModuleList*>(AllocZeroed(sizeof(ModuleList)));
  if (!list) return;
  // The list is attached before its rows exist. If a later step stops early, it stays with a count
  // of 0 and DestroyModuleList can still free it.
  work->modules = list;
  int count = 0;
  const FeatureModule* table = GetFeatureModuleTable(&count);
  if (count <= 0) return;
  list->rows = static_cast<FeatureModule*>(AllocZeroed(sizeof(FeatureModule) * size_t(count)));
  if (!list->rows) return;  // no rows: the dispatchers call nothing
  list->count = count;
  std::memcpy(list->rows, table, sizeof(FeatureModule) * size_t(count));
  for (int i = 0; i < count; ++i)
    if (list->rows[i].privateSize > 0) list->rows[i].privateData = AllocZeroed(size_t(list->rows[i].privateSize));
  // Sent last, because a module's handler may use its private data, which exists only after the
  // loop. A block that could not be allocated is null by then.
  BroadcastModuleEvent(ctx, kModuleEventCreated, nullptr);
}

void DestroyModuleList(SettingsContext* ctx) {
  if (!ctx || !ctx->workArea) return;
  ContextWorkArea* work = ctx->workArea;
  if (work->chapterCache) {
    FreeZeroed(work->chapterCache);
    work->chapterCache = nullptr;
  }
  TransferPresetSnapshot(ctx, nullptr, 3);
  ModuleList* list = work->modules;
  if (!list) return;
  // The modules hear of the end while their rows and private blocks still exist. Freeing first
  // would hand them dangling pointers.
  BroadcastModuleEvent(ctx, kModuleEventDestroying, nullptr);
  if (list->rows) {
    for (int i = 0; i < list->count; ++i) FreeZeroed(list->rows[i].privateData);
    FreeZeroed(list->rows);
  }
  FreeZeroed(list);
  work->modules = nullptr;
}

// Both ranges include their ends, and the colour-profile range is tested first. An id outside both
// counts as a false condition.
int IsModuleConditionTrue(SettingsContext* ctx, uint16_t fieldId) {
  if (fieldId >= kJudgeHookColorProfileFirst && fieldId <= kJudgeHookColorProfileLast)
    return IsColorProfileConditionTrue(ctx, fieldId);
  if (fieldId >= kJudgeHookGeneralFirst && fieldId <= kJudgeHookGeneralLast)
    return IsGeneralConditionTrue(ctx, fieldId);
  return 0;
}
