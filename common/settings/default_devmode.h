// The default settings record of a context.
#pragma once
#include "settings/context.h"

// A new settings record holding the printer's default settings; none without
// memory. The context's record pointer is restored before return.
SettingsRecord* BuildDefaultDevmode(SettingsContext* ctx, int mode);
