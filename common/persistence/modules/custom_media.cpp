// Custom media slots.
#include "persistence/modules/custom_media.h"
#include "settings/catalogue/build_features.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"

// Combines a model capability with a build feature; the build is asked only when the model passes.
int IsCustomMediaSupported(const SettingsContext* ctx) {
  return HasModelCapability(ctx, 1) && IsBuildFeatureEnabled(12) ? 1 : 0;
}
