// The general module hooks and the font-substitution hook. Not answered yet:
// the rows stay inert and a condition reads 0.
#include "settings/module_hooks.h"

int GeneralModuleCommand(SettingsContext* ctx, uint16_t code, void* privateData) { return 0; }
int GeneralModuleEvent(SettingsContext* ctx, int event, void* data, void* privateData) { return 0; }
int FontSubstitutionModuleEvent(SettingsContext* ctx, int event, void* data, void* privateData) { return 0; }
int IsGeneralConditionTrue(SettingsContext* ctx, uint16_t fieldId) { return 0; }
