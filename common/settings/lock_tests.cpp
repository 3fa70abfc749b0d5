// Administrator lock tests.
#include "settings/lock_tests.h"

#include "settings/field_access.h"
#include "settings/field_ids.h"

int IsDefaultLocked(const SettingsContext* ctx) { return GetOptionValue(ctx, 10418) != 0; }

int IsResolutionLocked(const SettingsContext* ctx) { return GetOptionValue(ctx, 10425) != 0; }

int IsPrintTypeLocked(const SettingsContext* ctx) { return GetOptionValue(ctx, kField_zdmLock000InfoBitPrintType) != 0; }

int IsAnySettingLocked(const SettingsContext* ctx) {
  for (uint16_t id = kField_zdmLock000InfoBitDefault; id <= kField_zdmLock001InfoBit7; ++id)
    if (GetOptionValue(ctx, id) != 0) return 1;
  return 0;
}
