// Settings derived from others when they change.
#include "settings/derived_defaults.h"

#include "settings/field_access.h"

namespace {
constexpr uint32_t kBalanceFast = 17;             // IDC_PRINTQUALITY_RADIO_FAST
constexpr uint32_t kBalanceFine = 18;             // IDC_PRINTQUALITY_RADIO_FINE
}  // namespace

void DefaultBalanceMacro(int32_t resolution, SettingsContext* ctx) {
  if (GetOptionValue(ctx, kField_zdmLock000InfoBitResolution) == 1) return;
  if (GetOptionValue(ctx, kField_zdmUseUserMacro) != 0) return;
  bool fast = resolution == 200 || resolution == 300 || resolution == 400 || resolution == 600;
  SetOptionValue(ctx, kField_zdmBalanceMacro, fast ? kBalanceFast : kBalanceFine);
}
