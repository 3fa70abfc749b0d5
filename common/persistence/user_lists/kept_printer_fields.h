// Printer fields that a refresh of the default presets must leave as the
// user has them.
#pragma once
#include <windows.h>

struct SettingsContext;
struct FieldEntry;

// 1 for a printer-level field (10001 to 10434) that this build's value lists
// leave out; no field is left out in this build.
int IsPrinterLevelFieldSkipped(const FieldEntry* entry);
// 1 for the custom media fields 1536 to 1584 while the model and the build
// have custom media, else 0.
int IsCustomMediaFieldLocked(SettingsContext* ctx, const FieldEntry* entry);
