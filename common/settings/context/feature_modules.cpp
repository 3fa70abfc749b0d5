// The two dispatchers over a context's module rows, and the capability masks.
#include "settings/context/feature_modules.h"
#include <cstring>
#include "settings/fields/field_access.h"
#include "settings/fields/field_ranges.h"
#include "settings/library/global_memory.h"

namespace {

// Walks a context's module rows in table order for commands and events, and builds the default
// capability bitmaps. Both dispatchers get their rows through one null-tolerant lookup, so without
// a context, work area or list no module is called. A non-zero answer ends the walk, and later
// rows do not see that command or event.
ModuleList* ListOf(SettingsContext* ctx) { return ctx && ctx->workArea ? ctx->workArea->modules : nullptr; }

// Both ends are included, and bits are ORed in, so earlier ranges stay. For 60 to 67, items 60-64
// set 0x1F in byte 7 and items 65-67 set 0xE0 in byte 8.
void SetItem(BYTE* map, int first, int last) {
  for (int n = first; n <= last; ++n) map[(n - 1) / 8] |= BYTE(0x80u >> ((n - 1) % 8));
}

}  // namespace

int ModuleCommandNone(SettingsContext*, uint16_t, void*) { return 0; }
int ModuleNotifyNone(SettingsContext*, int, void*, void*) { return 0; }

int SendModuleCommand(SettingsContext* ctx, uint16_t code) {
  ModuleList* list = ListOf(ctx);
  if (!list || !list->rows) return 0;
  for (int i = 0; i < list->count; ++i) {
    FeatureModule& row = list->rows[i];
    if (row.command && row.command(ctx, code, row.privateData) != 0) break;
  }
  // The row count comes back whether or not a row answered, so it does not tell the caller that
  // the command was taken.
  return list->count;
}

int BroadcastModuleEvent(SettingsContext* ctx, int event, void* data) {
  ModuleList* list = ListOf(ctx);
  if (!list || !list->rows) return 0;
  for (int i = 0; i < list->count; ++i) {
    FeatureModule& row = list->rows[i];
    if (row.notify && row.notify(ctx, event, data, row.privateData) != 0) return 1;
  }
  return 0;
}

int IsFeatureLevelSupported(SettingsContext*, uint16_t level, void*) { return level <= 5 ? 1 : 0; }

const BYTE* GetDefaultApiCapabilityMask(int which) {
  static BYTE capabilities[64];
  static BYTE status[64];
  BYTE* map = which == 0 ? capabilities : status;
  // The buffer is static, so bits from the previous call are cleared before it is rebuilt.
  std::memset(map, 0, 64);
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

// The broadcast's own answer is dropped: the result is what the modules leave in the record, or 1
// if none changes it.
uint64_t LoadModuleData(SettingsContext* ctx) {
  uint64_t record[1] = {1};
  BroadcastModuleEvent(ctx, kModuleEventLoadData, record);
  return record[0];
}

int ValidateModuleSettings(SettingsContext* ctx) { return BroadcastModuleEvent(ctx, kModuleEventValidate, nullptr); }
