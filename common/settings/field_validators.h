// The validation of the private fields of a settings record.
#pragma once

struct SettingsContext;
struct SettingsRecord;

// Mode 2 keeps acceptable values, mode 1 writes the defaults. Returns the
// number of field ids visited.
int ValidateFieldsByTable(SettingsRecord* record, SettingsContext* ctx, int mode);
