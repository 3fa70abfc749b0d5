// Build features and model capabilities.
#include "settings/catalogue/build_features.h"

#include "settings/context/context.h"

// Tests one bit of the compiled-in set or a mask against a context's work area; bits above 31 and
// null pointers give 0.
int IsBuildFeatureEnabled(uint32_t bit) { return bit < 32 && ((kBuildFeatureSet >> bit) & 1); }

int HasModelCapability(const SettingsContext* ctx, uint32_t mask) {
  return ctx && ctx->workArea && (ctx->workArea->modelCapabilities & mask) != 0;
}
