// The compiled-in build feature set and the model capability bits.
#pragma once
#include <cstdint>

struct SettingsContext;

// The build feature set of this system.
constexpr uint32_t kBuildFeatureSet = 0x117884;

// Feature 14: the job and stored passwords live in the protected work-block
// fields (wdmJOBPassword, wdmStoredPassword).
constexpr uint32_t kFeaturePasswordsInWorkBlock = 14;
// Feature 12: the custom media types (their names and data travel with the
// printer's configuration and settings files).
constexpr uint32_t kFeatureCustomMedia = 12;
// Feature 7: the settings of a shared printer come from its server (a
// connection takes the server's DEVMODE and settings files).
constexpr uint32_t kFeatureServerSettings = 7;
// Feature 8: the tint-block pages and summary lines.
constexpr uint32_t kFeatureTintBlock = 8;
// Feature 6: the pages-per-sheet box of the Edit page is captioned for the
// poster too.
constexpr uint32_t kFeaturePosterCaption = 6;
// Feature 18: the punch box of the Finishing page is captioned Hole Punch.
constexpr uint32_t kFeatureHolePunchCaption = 18;

// 1 when bit `bit` of the build feature set is set.
int IsBuildFeatureEnabled(uint32_t bit);
// 1 when the context's model capability bits share a bit with the mask.
int HasModelCapability(const SettingsContext* ctx, uint32_t mask);
