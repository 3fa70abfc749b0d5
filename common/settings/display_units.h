// Lengths between 1200-dpi dots and the display units: tenths of a
// millimetre (unit flag 1) or hundredths of an inch (unit flag 2).
#pragma once
#include <cstdint>

struct SettingsContext;

constexpr uint32_t kUnitTenthsMm = 1;
constexpr uint32_t kUnitHundredthsInch = 2;

// Primitive conversions; each multiplication is split so that it cannot
// overflow 32 bits.
uint32_t DotsToTenthsMmAt(uint32_t dots, uint32_t dpi);
uint32_t DotsToHundredthsInchAt(uint32_t dots, uint32_t dpi);
uint32_t TenthsMmToDotsAt(uint32_t length, uint32_t dpi);
uint32_t HundredthsInchToDotsAt(uint32_t length, uint32_t dpi);
uint32_t RescaleDots(uint32_t value, uint32_t fromDpi, uint32_t toDpi);
// The largest even 1200-dpi count that does not display as more than the
// length, rescaled to dpi; and the smallest length that reaches the dots.
uint32_t DisplayUnitsToDots(uint32_t unit, uint32_t length, uint32_t dpi);
uint32_t DotsToDisplayUnits(uint32_t unit, uint32_t dots, uint32_t dpi);
// The context's display unit flag.
uint32_t GetDisplayUnitFlag(const SettingsContext* ctx);
// Signed 1200-dpi dots (or the choice of a field when its id is not 0) in
// display units, and back (storing the dots as the field's choice).
int32_t GetLengthInDisplayUnits(SettingsContext* ctx, uint16_t fieldId, int32_t dots);
int32_t SetLengthFromDisplayUnits(SettingsContext* ctx, uint16_t fieldId, int32_t length);
// The work area's signed-number switch of the number formatter.
int IsSignedNumberFormat(const SettingsContext* ctx);
