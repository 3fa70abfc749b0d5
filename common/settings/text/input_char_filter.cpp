// The characters a user may type into names and texts.
#include "settings/catalogue/build_features.h"
#include "settings/context/option_helpers.h"

namespace {
constexpr WCHAR kBackspace = 8;
constexpr uint32_t kWideCharacterFeature = 2;
}  // namespace

int IsAllowedInputChar(WCHAR c, int kind) {
  bool wide = IsBuildFeatureEnabled(kWideCharacterFeature) != 0;
  // The limit is exclusive: 127 itself is refused without the feature, while with it the codes 127
  // to 255 pass.
  WCHAR limit = wide ? 256 : 127;
  switch (kind) {
    case 1:
      // Kind 1 refuses the double quote in either mode, but the colon only without the feature.
      if (c == '"' || (!wide && c == ':')) return 0;
      return c == kBackspace || (c >= 32 && c < limit);
    case 2:
      // Backspace is the one character outside the range that passes.
      if (c < 32 || c >= limit) return c == kBackspace;
      return 1;
    default:
      return 0;
  }
}
