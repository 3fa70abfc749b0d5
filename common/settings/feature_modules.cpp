// The module table, each context's copy of it, and the two dispatchers.
#include "settings/feature_modules.h"
#include <cstring>
#include "persistence/user_lists.h"
#include "settings/field_access.h"
#include "settings/field_ranges.h"
#include "settings/module_hooks.h"
#include "settings/global_memory.h"
#include "settings/library_hooks.h"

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

// Null without a context, a work area or a list, which lets both dispatchers run before creation
// and after destruction.
ModuleList* ListOf(SettingsContext* ctx) { return ctx && ctx->workArea ? ctx->workArea->modules : nullptr; }

// Items count from 1, highest bit first: item 1 is 0x80 of byte 0, and item 57 is 0x80 of byte 7.
// A 64-byte map holds items 1 to 512.
void SetItem(BYTE* map, int first, int last) {
  for (int n = first; n <= last; ++n) map[(n - 1) / 8] |= BYTE(0x80u >> ((n - 1) % 8));
}

}  // namespace

// Zero means not handled, so the dispatcher goes on to the next row.
int ModuleCommandNone(SettingsContext*, uint16_t, void*) { return 0; }
int ModuleNotifyNone(SettingsContext*, int, void*, void*) { return 0; }

// Row 1: command 327 keeps the current watermark settings as the chosen stamp.
int WatermarkModuleCommand(SettingsContext* ctx, uint16_t code, void*) {
  if (code != kModuleCommandSaveWatermark) return 0;
  uint32_t stamp = GetOptionChoice(ctx, kField_zdmWmID);
  // Both sides widen to 64 bits, so a large unsigned stamp cannot turn negative and pass the test.
  if (GetOptionValue(ctx, kField_zdmFuncSelectWaterMark) != 0 && int64_t(stamp) < int64_t(GetStampCount(ctx)))
    SaveStampByIndex(ctx, int(stamp));
  // The command counts as handled even when no stamp was saved, which ends the dispatch.
  return 1;
}

const FeatureModule* GetFeatureModuleTable(int* count) {
  // A library that answers the modules' window messages brings its own rows.
  if (const auto own = GetLibraryHooks().featureModuleTable) return own(count);
  if (count) *count = kModuleRowCount;
  return kModuleTable;
}

// Expects no list in place: the old cache and list pointers are overwritten, not freed.
void CreateModuleList(SettingsContext* ctx) {
  if (!ctx || !ctx->workArea) return;
  ContextWorkArea* work = ctx->workArea;
  work->chapterCache = nullptr;
  work->chapterLoaded = 0;
  TransferPresetSnapshot(ctx, nullptr, 0);
  ModuleList* list = static_cast<ModuleList*>(AllocZeroed(sizeof(ModuleList)));
  if (!list) return;
  // Attached before the rows are filled, because the broadcast below finds the list through the
  // work area.
  work->modules = list;
  int count = 0;
  const FeatureModule* table = GetFeatureModuleTable(&count);
  if (count <= 0) return;
  list->rows = static_cast<FeatureModule*>(AllocZeroed(sizeof(FeatureModule) * size_t(count)));
  if (!list->rows) return;  // no rows: the dispatchers call nothing
  list->count = count;
  // Each context gets its own copy, since the private data pointers differ per context while the
  // table is shared and constant.
  std::memcpy(list->rows, table, sizeof(FeatureModule) * size_t(count));
  for (int i = 0; i < count; ++i)
    if (list->rows[i].privateSize > 0) list->rows[i].privateData = AllocZeroed(size_t(list->rows[i].privateSize));
  // Sent last, so that the hooks receive their private data. A nonzero answer keeps the event from
  // the rows after it.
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
  // Must come before the frees and while the list is still attached: the hooks still get their
  // private data, and the broadcast looks the list up again.
  BroadcastModuleEvent(ctx, kModuleEventDestroying, nullptr);
  if (list->rows) {
    for (int i = 0; i < list->count; ++i) FreeZeroed(list->rows[i].privateData);
    FreeZeroed(list->rows);
  }
  FreeZeroed(list);
  work->modules = nullptr;
}

// The first row with a nonzero answer ends the loop, so table order is priority. The result is the
// row count and does not tell whether a row handled the command.
int SendModuleCommand(SettingsContext* ctx, uint16_t code) {
  ModuleList* list = ListOf(ctx);
  if (!list || !list->rows) return 0;
  for (int i = 0; i < list->count; ++i) {
    FeatureModule& row = list->rows[i];
    if (row.command && row.command(ctx, code, row.privateData) != 0) break;
  }
  return list->count;
}

// Returns 1 as soon as one row answers nonzero, and 0 when none does or there are no rows.
int BroadcastModuleEvent(SettingsContext* ctx, int event, void* data) {
  ModuleList* list = ListOf(ctx);
  if (!list || !list->rows) return 0;
  for (int i = 0; i < list->count; ++i) {
    FeatureModule& row = list->rows[i];
    if (row.notify && row.notify(ctx, event, data, row.privateData) != 0) return 1;
  }
  return 0;
}

// The id range picks the module that judges the condition; ids outside both ranges read 0.
int IsModuleConditionTrue(SettingsContext* ctx, uint16_t fieldId) {
  if (fieldId >= kJudgeHookColorProfileFirst && fieldId <= kJudgeHookColorProfileLast)
    return IsColorProfileConditionTrue(ctx, fieldId);
  if (fieldId >= kJudgeHookGeneralFirst && fieldId <= kJudgeHookGeneralLast)
    return IsGeneralConditionTrue(ctx, fieldId);
  return 0;
}

int IsFeatureLevelSupported(SettingsContext*, uint16_t level, void*) { return level <= 5 ? 1 : 0; }

const BYTE* GetDefaultApiCapabilityMask(int which) {
  // The maps are static and rebuilt on each call, so the returned pointer is not to be freed, and
  // a later call for the same map rewrites its bytes.
  static BYTE capabilities[64];
  static BYTE status[64];
  BYTE* map = which == 0 ? capabilities : status;
  std::memset(map, 0, 64);
  // Levels 0 and 1 both lie within the supported 0 to 5, so the items that depend on them are set
  // in either map.
  bool level1 = IsFeatureLevelSupported(nullptr, 1, nullptr);
  bool level0 = IsFeatureLevelSupported(nullptr, 0, nullptr);
  if (which == 0) {
    SetItem(map, 1, 57);
    SetItem(map, 60, 67);
    SetItem(map, 69, 79);
    if (level1) SetItem(map, 80, 81);
    if (level0) SetItem(map, 82, 82);
    SetItem(map, 83, 127);
    SetItem(map, 257, 272);
    SetItem(map, 274, 282);
  } else {
    SetItem(map, 1, 36);
    SetItem(map, 38, 43);
    SetItem(map, 45, 51);
    if (level1) SetItem(map, 52, 53);
    if (level0) SetItem(map, 54, 54);
    SetItem(map, 55, 79);
    SetItem(map, 257, 262);
    SetItem(map, 264, 269);
  }
  return map;
}

uint64_t LoadModuleData(SettingsContext* ctx) {
  // The record starts at 1, which is the result unless a module changes it during event 12; the
  // broadcast's own answer is ignored.
  uint64_t record[1] = {1};
  BroadcastModuleEvent(ctx, 12, record);
  return record[0];
}

// 1 means that a module answered event 11 with nonzero, and the rows after it were not asked.
int ValidateModuleSettings(SettingsContext* ctx) { return BroadcastModuleEvent(ctx, 11, nullptr); }
