// The custom paper module. Not answered yet:
// the row stays inert and a condition reads 0.
#include "settings/module_hooks.h"

int CustomPaperModuleEvent(SettingsContext* ctx, int event, void* data, void* privateData) { return 0; }
