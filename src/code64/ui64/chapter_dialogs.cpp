// The chapter and page-range dialogs. Not built yet: no message is answered,
// and the events are those of the common chapter module.
#include "ui64/module_procedures.h"
#include "settings/module_hooks.h"

int ChapterModuleMessageProc(SettingsContext*, void*, void*, UINT, WPARAM, LPARAM, void*) { return 0; }

int ChapterModuleNotify(SettingsContext* ctx, int event, void* data, void* privateData) {
  return ChapterModuleEvent(ctx, event, data, privateData);
}
