// The dispatcher of the field validators: the option model judges a field
// first, a field's own rule only what the model cannot judge.
#pragma once

struct SettingsContext;
struct SettingsRecord;

// Runs the rules over the private fields 35 to 654 of the context's settings
// (the record is the context's current one): a field the option model cannot
// judge is handed to its row's rule; the private header's job-binding mode
// goes to its rule alone. Returns the number of ids of the range visited.
// `own` (mode 2, may be null): the printer's own settings the incoming
// DEVMODE was merged over; a value repaired takes own's where the option or
// the rule keeps that, else the description's default or the rule's.
int ValidateFieldsByTable(SettingsRecord* record, SettingsContext* ctx, int mode,
                          const SettingsRecord* own = nullptr);
