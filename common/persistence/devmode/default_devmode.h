// The default settings record of a context.
#pragma once
#include "settings/context/context.h"

// A new settings record holding the printer's default settings; none without
// memory. The context's record pointer is restored before return. A library
// variant with a build of its own makes the record instead.
SettingsRecord* BuildDefaultDevmode(SettingsContext* ctx, int mode);
// The model's defaults into the context's settings record.
void BuildModelDefaultSettings(SettingsContext* ctx);
// The printer's own DEVMODE over the context's record when it is this
// driver's, of the context's sizes and current.
void FinishDefaultDevmode(SettingsContext* ctx);
