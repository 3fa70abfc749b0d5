// Administrator locks applied to a context's settings.
#include "settings/admin_locks.h"

// The lock data of the printer is read with the administrator lock module;
// until then no category is forced.
int ApplyAdministratorLocks(HANDLE printer, SettingsContext* ctx) { return 1; }
