// This library's table of the ten option modules: the common rows' order and
// private sizes, with a window-message procedure in every row.
#pragma once

struct FeatureModule;

// The ten rows; the count (10) is written.
const FeatureModule* GetUiFeatureModuleTable(int* count);
