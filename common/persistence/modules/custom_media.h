// The custom media the printer defines: sixteen slots of block 2.
#pragma once
#include "persistence/modules/administrator_lock_data.h"

struct SettingsContext;

// 1 when the model and the build have custom media (model capability bit 0,
// build feature 12).
int IsCustomMediaSupported(const SettingsContext* ctx);
