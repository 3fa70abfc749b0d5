// Administrator lock checks.
#include "settings/fields/lock_checks.h"

#include "settings/fields/field_access.h"

// Answers whether an administrator lock bit is set by reading it as an option value from the
// context, so each answer follows the settings as they stand at the call. The named checks read
// one bit field each, while the last one scans a whole range of ids; all of them give 0 or 1.
int IsDefaultLocked(const SettingsContext* ctx) { return GetOptionValue(ctx, kField_zdmLock000InfoBitDefault) != 0; }

int IsResolutionLocked(const SettingsContext* ctx) { return GetOptionValue(ctx, kField_zdmLock000InfoBitResolution) != 0; }

namespace {
int IsSet(const SettingsContext* ctx, FieldId id) { return GetOptionValue(ctx, id) != 0; }
}  // namespace

int IsTrayLocked(const SettingsContext* ctx) { return IsSet(ctx, kField_zdmLock000InfoBitTray); }
int IsMediaLocked(const SettingsContext* ctx) { return IsSet(ctx, kField_zdmLock000InfoBitMedia); }
int IsNupKindLocked(const SettingsContext* ctx) { return IsSet(ctx, kField_zdmLock000InfoBitNupKind); }
int IsNupKindAllLocked(const SettingsContext* ctx) { return IsSet(ctx, kField_zdmLock000InfoBitNupKindAll); }
int IsDuplexLocked(const SettingsContext* ctx) { return IsSet(ctx, kField_zdmLock000InfoBitDuplex); }
int IsPrintTypeLocked(const SettingsContext* ctx) { return IsSet(ctx, kField_zdmLock000InfoBitPrintType); }
int IsColorLocked(const SettingsContext* ctx) { return IsSet(ctx, kField_zdmLock001InfoBitColor); }
int IsHeaderFooterLocked(const SettingsContext* ctx) { return IsSet(ctx, kField_zdmLock001InfoBitHeaderFooter); }

// The two lock bytes in order, stopping at the first set bit.
int IsAnySettingLocked(const SettingsContext* ctx) {
  // Counting through ids relies on the bits of both lock bytes being numbered consecutively, both
  // ends included. Bits without a check of their own above count too.
  for (uint16_t id = kField_zdmLock000InfoBitDefault; id <= kField_zdmLock001InfoBit7; ++id)
    if (GetOptionValue(ctx, id)) return 1;
  return 0;
}
