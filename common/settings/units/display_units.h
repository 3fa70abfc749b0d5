// Lengths in three units: 1200-dpi dots (user paper sizes, free-size limits),
// dots at the destination resolution (geometry) and display units, tenths of a
// millimetre or hundredths of an inch. The conversions round so that a length
// typed by the user comes back unchanged after a round trip through dots.
#pragma once
#include <cstdint>

struct SettingsContext;

// Unit flags of the display conversions.
constexpr uint32_t kUnitTenthsMm = 1;
constexpr uint32_t kUnitHundredthsInch = 2;
constexpr uint32_t kBaseDpi = 1200;

// Primitive conversions; each splits its multiplication so that it cannot
// overflow and equals the truncated exact quotient.
uint32_t DotsToTenthsMmAt(uint32_t dots, uint32_t dpi);
uint32_t DotsToHundredthsInchAt(uint32_t dots, uint32_t dpi);
uint32_t TenthsMmToDotsAt(uint32_t length, uint32_t dpi);
uint32_t HundredthsInchToDotsAt(uint32_t length, uint32_t dpi);
uint32_t RescaleDots(uint32_t value, uint32_t fromDpi, uint32_t toDpi);
int32_t DotsToTenthMm(int32_t value, int32_t dpi);
int32_t TenthMmToDots(int32_t value, int32_t dpi);
int32_t MulDivOrMinusOne(int32_t a, int32_t b, int32_t c);
uint32_t InchToMetricRoundUp(uint32_t hundredthsInch);
uint32_t TenthsMmToHundredthsInch(uint32_t tenthsMm);

// The largest even 1200-dpi dot count that does not display as more than the
// length, rescaled to dpi; 0 for an unknown unit.
uint32_t DisplayUnitsToDots(uint32_t unit, uint32_t length, uint32_t dpi);
// The smallest display length whose 1200-dpi dot count reaches the dots; 0 for an unknown unit.
uint32_t DotsToDisplayUnits(uint32_t unit, uint32_t dots, uint32_t dpi);
// A custom paper side of `tenthsMm` in dots at dpi. A side typed in inches
// reaches the DEVMODE as its inches rounded up to whole tenths of a
// millimetre, its exact 1200-dpi dots kept beside it: `carried` dots that are
// whole hundredths of an inch rounding up to this length are that side, so
// the page is as typed and the length read again gives the same dots; else
// the length's own (DisplayUnitsToDots).
uint32_t CustomLengthToDots(uint32_t tenthsMm, const uint32_t (&carried)[2], uint32_t dpi);
// The context's display unit: tenths of a millimetre when zdmDspUnit is 0.
uint32_t GetDisplayUnitFlag(const SettingsContext* ctx);
// Dots at 1200 dpi (from the field's choice when fieldId is not 0) in display units, sign kept.
int32_t GetLengthInDisplayUnits(SettingsContext* ctx, uint16_t fieldId, int32_t dots);
// Display units to 1200-dpi dots, sign kept; stored as the field's choice when fieldId is not 0.
int32_t SetLengthFromDisplayUnits(SettingsContext* ctx, uint16_t fieldId, int32_t length);
// The model's free-size limits for 936 (width) or 937 (length) in display
// units, rounded inward; 0 for any other id (outputs untouched).
int GetFreeSizeRangeInDisplayUnits(SettingsContext* ctx, uint16_t fieldId, int32_t* minimum, int32_t* maximum);
// The display unit is inch and the free size is selected.
bool IsInchFreeSizeSelected(SettingsContext* ctx);
// The work area's signed-number switch of the number formatter.
int IsSignedNumberFormat(const SettingsContext* ctx);
struct ControlRecord;
// The custom-paper limits of a free-size edit box in display units; nothing
// (outputs untouched) when the box has none.
void GetCustomSizeLimitsInDisplayUnits(SettingsContext* ctx, const ControlRecord* control, int32_t* minimum,
                                       int32_t* maximum);
