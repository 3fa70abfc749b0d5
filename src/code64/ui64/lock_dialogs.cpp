// The dialogs of the locked settings. Not built yet: no message is answered,
// and the events are those of the common lock module.
#include "ui64/module_procedures.h"
#include "settings/module_hooks.h"

int LockModuleMessageProc(SettingsContext*, void*, void*, UINT, WPARAM, LPARAM, void*) { return 0; }

int LockModuleNotify(SettingsContext* ctx, int event, void* data, void* privateData) {
  return LockModuleEvent(ctx, event, data, privateData);
}
