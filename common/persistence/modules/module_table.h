// The common rows of the ten option modules, each context's copy of them,
// and the modules' condition fields.
#pragma once
#include "settings/context/feature_modules.h"

// The registered library's table of ten rows (the common rows when it has
// none of its own); the count is written.
const FeatureModule* GetFeatureModuleTable(int* count);
// A context's copy of the rows, with each row's private data; the copy is
// told it was created, and told it goes before it is freed.
void CreateModuleList(SettingsContext* ctx);
void DestroyModuleList(SettingsContext* ctx);
// A module condition field for the constraint evaluator.
int IsModuleConditionTrue(SettingsContext* ctx, uint16_t fieldId);
