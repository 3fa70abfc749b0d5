// Whether the printer description offers an option and allows a value of it
// under the current settings.
#pragma once
#include <windows.h>
#include <cstdint>

struct SettingsContext;

// 1 when the constraints allow the value (a value that is only hidden counts
// as allowed), 0 when it is disabled or not a value of the option, 2 when the
// catalogue has no such field, 3 when the description has no option node for
// it or the node's type is TypeUnknown.
int IsOptionValueSelectable(uint16_t fieldId, uint32_t value, SettingsContext* ctx);
// The disable condition of the option (value 0) of an item id; false for id
// 0 or no node.
int IsOptionDisabled(SettingsContext* ctx, uint16_t optionId);
// 1 when the compiled description has an option node for the field.
int IsOptionPresent(SettingsContext* ctx, void* ignored, uint16_t fieldId);
// True when the duplex unit is installed (zdmSourceOptionTypeDuplex set).
int IsDuplexUnitInstalled(SettingsContext* ctx);
// Minimum and maximum of a numeric option; false when the field has none.
bool GetNumericOptionLimits(uint16_t fieldId, SettingsContext* ctx, int32_t* minimum, int32_t* maximum);
// Ranges of the shift margins (96, 97) in 1200-dpi dots; 0 when an option is
// missing or not numeric.
int GetShiftMarginRanges(SettingsContext* ctx, int32_t* minX, int32_t* maxX, int32_t* minY, int32_t* maxY);
