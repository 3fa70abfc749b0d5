// The default settings record of a context.
#pragma once
#include "settings/context/context.h"

// A new settings record holding the printer's default settings; none without
// memory. The context's record pointer is restored before return. A library
// variant with a build of its own makes the record instead.
SettingsRecord* BuildDefaultDevmode(SettingsContext* ctx, int mode);
// For a sheet that is open: a new settings record holding the printer's
// default settings (BuildDefaultDevmode's mode 0), or with `modelOnly` the
// model's defaults alone, as a newly installed printer has them; none without
// memory. The caller frees it with FreeZeroed. The context's record, the
// fields' change marks and the update flags are as they were on return, so
// that what the user changed still counts as changed.
SettingsRecord* BuildDefaultRecordKeepingChanges(SettingsContext* ctx, bool modelOnly);
// Sets each of the fields that differs to its value in that default record
// (BuildDefaultRecordKeepingChanges), for a Restore Defaults of some fields
// only; false without memory.
bool RestoreFieldsToDefaults(SettingsContext* ctx, const uint16_t* fields, size_t count, bool modelOnly);
// The model's defaults into the context's settings record.
void BuildModelDefaultSettings(SettingsContext* ctx);
// The printer's own DEVMODE over the context's record when it is this
// driver's, of the context's sizes and current.
void FinishDefaultDevmode(SettingsContext* ctx);
