// Settings derived from others when they change.
#pragma once
#include <cstdint>

struct SettingsContext;

// Sets zdmBalanceMacro for a resolution: 17 (fast) for 200, 300, 400 and 600
// dpi, 18 (fine) for any other; changes nothing while the resolution is locked
// or the user's own quality macro is in use.
void DefaultBalanceMacro(int32_t resolution, SettingsContext* ctx);
// Stores the identification text of the driver type into zdmOther (marked changed).
void SetDefaultOtherText(SettingsContext* ctx);
// The identification text for driver type 0 or for any other type.
const char* GetDriverTypeIdText(uint32_t driverType);
