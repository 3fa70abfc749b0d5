// Environment byte reads.
#include "ui64/sheets/environment_getters.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"

// Each getter reads one option field through GetOptionValue and narrows the result to a BYTE, so
// just the low eight bits reach the caller: 1 stays 1, 256 would read as 0.
BYTE GetNoPermission(SettingsContext* ctx) { return BYTE(GetOptionValue(ctx, kField_zdmNoPermission)); }
BYTE GetBiDirect(SettingsContext* ctx) { return BYTE(GetOptionValue(ctx, kField_zdmBiDirect)); }
BYTE GetPresentUIMode(SettingsContext* ctx) { return BYTE(GetOptionValue(ctx, kField_zdmPresentUIMode)); }
BYTE GetUserCodeGet(SettingsContext* ctx) { return BYTE(GetOptionValue(ctx, kField_zdmUserCodeGet)); }
BYTE GetPrintLog(SettingsContext* ctx) { return BYTE(GetOptionValue(ctx, kField_zdmPrintLog)); }
