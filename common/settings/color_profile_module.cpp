// The colour-profile list module. Not answered yet:
// the row stays inert and a condition reads 0.
#include "settings/module_hooks.h"

int ColorProfileModuleCommand(SettingsContext* ctx, uint16_t code, void* privateData) { return 0; }
int ColorProfileModuleEvent(SettingsContext* ctx, int event, void* data, void* privateData) { return 0; }
int IsColorProfileConditionTrue(SettingsContext* ctx, uint16_t fieldId) { return 0; }
