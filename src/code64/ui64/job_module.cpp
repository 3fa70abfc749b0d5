// The job type and authentication module of the pages. Its own controls and
// commands are not built yet: it answers the commands and events of the
// common row (the general hooks), event 67 among them.
#include "ui64/module_procedures.h"
#include "settings/module_hooks.h"

int JobModuleCommand(SettingsContext* ctx, uint16_t code, void* privateData) {
  return GeneralModuleCommand(ctx, code, privateData);
}

int JobModuleMessageProc(SettingsContext*, void*, void*, UINT, WPARAM, LPARAM, void*) { return 0; }

int JobModuleNotify(SettingsContext* ctx, int event, void* data, void* privateData) {
  return GeneralModuleEvent(ctx, event, data, privateData);
}
