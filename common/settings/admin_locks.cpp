// Administrator locks applied to a context's settings.
#include "settings/admin_locks.h"
#include "settings/field_access.h"
#include "settings/field_ids.h"

int IsPrintTypeLocked(const SettingsContext* ctx) {
  return GetOptionValue(ctx, kField_zdmLock000InfoBitPrintType) ? 1 : 0;
}

// The lock data of the printer is read with the administrator lock module;
// until then no category is forced.
int ApplyAdministratorLocks(HANDLE printer, SettingsContext* ctx) { return 1; }
