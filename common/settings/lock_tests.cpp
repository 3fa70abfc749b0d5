// Administrator lock tests.
#include "settings/lock_tests.h"

#include "settings/field_access.h"
#include "settings/field_ids.h"

// Answers lock questions by reading one lock-bit field of the context per function through
// GetOptionValue and reducing it to 0 or 1. The functions share no state and do not depend on each
// other, so they can be called in any order.
int IsDefaultLocked(const SettingsContext* ctx) { return GetOptionValue(ctx, 10418) != 0; }

int IsResolutionLocked(const SettingsContext* ctx) { return GetOptionValue(ctx, 10425) != 0; }

int IsNupKindLocked(const SettingsContext* ctx) { return GetOptionValue(ctx, kField_zdmLock000InfoBitNupKind) != 0; }

int IsDuplexLocked(const SettingsContext* ctx) { return GetOptionValue(ctx, kField_zdmLock000InfoBitDuplex) != 0; }

int IsColorLocked(const SettingsContext* ctx) { return GetOptionValue(ctx, kField_zdmLock001InfoBitColor) != 0; }

int IsHeaderFooterLocked(const SettingsContext* ctx) {
  return GetOptionValue(ctx, kField_zdmLock001InfoBitHeaderFooter) != 0;
}
