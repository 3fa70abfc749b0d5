// Administrator lock data. The lock groups' printer-data values are read
// with the lock data of the store; until then no field is forced.
#include "persistence/lock_data.h"

int ApplyAdministratorLocks(HANDLE, SettingsContext*) { return 1; }
