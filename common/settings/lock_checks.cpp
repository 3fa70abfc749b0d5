// Administrator lock checks.
#include "settings/lock_checks.h"

#include "settings/field_access.h"

// Turns a lock-bit field of the context into 0 or 1; a nonzero option value counts as locked.
int IsDefaultLocked(const SettingsContext* ctx) { return GetOptionValue(ctx, kField_zdmLock000InfoBitDefault) != 0; }

int IsResolutionLocked(const SettingsContext* ctx) {
  return GetOptionValue(ctx, kField_zdmLock000InfoBitResolution) != 0;
}
