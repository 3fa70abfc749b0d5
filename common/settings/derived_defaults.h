// Settings derived from others when they change.
#pragma once
#include <cstdint>

struct SettingsContext;

// Sets zdmBalanceMacro for a resolution: 17 (fast) for 200, 300, 400 and 600
// dpi, 18 (fine) for any other; changes nothing while the resolution is locked
// or the user's own quality macro is in use.
void DefaultBalanceMacro(int32_t resolution, SettingsContext* ctx);
// Stores the identification text of zdmDriverType into zdmOther.
void SetDefaultOtherText(SettingsContext* ctx);
