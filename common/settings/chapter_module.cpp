// The chapter module. Not answered yet:
// the row stays inert and a condition reads 0.
#include "settings/module_hooks.h"

int ChapterModuleCommand(SettingsContext* ctx, uint16_t code, void* privateData) { return 0; }
int ChapterModuleEvent(SettingsContext* ctx, int event, void* data, void* privateData) { return 0; }
