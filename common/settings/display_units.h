// Lengths in 1200-dpi dots, dots at a resolution, and display units (tenths
// of a millimetre or hundredths of an inch).
#pragma once
#include <cstdint>

struct SettingsContext;

// Unit flags of the display conversions.
constexpr uint32_t kUnitTenthsMm = 1;
constexpr uint32_t kUnitHundredthsInch = 2;
// The resolution of lengths kept in dots.
constexpr uint32_t kBaseDpi = 1200;

uint32_t DotsToTenthsMmAt(uint32_t dots, uint32_t dpi);
uint32_t DotsToHundredthsInchAt(uint32_t dots, uint32_t dpi);
uint32_t TenthsMmToDotsAt(uint32_t length, uint32_t dpi);
uint32_t HundredthsInchToDotsAt(uint32_t length, uint32_t dpi);
// value * to / from; 0 when either resolution is 0.
uint32_t RescaleDots(uint32_t value, uint32_t fromDpi, uint32_t toDpi);
// Signed forms truncating toward zero; 0 when dpi is 0.
int32_t DotsToTenthMm(int32_t dots, int32_t dpi);
int32_t TenthMmToDots(int32_t length, int32_t dpi);
// a * b / c; -1 when c is 0.
int32_t MulDivOrMinusOne(int32_t a, int32_t b, int32_t c);
// The largest even 1200-dpi dot count that does not display as more than the
// length, rescaled to dpi; 0 for an unknown unit.
uint32_t DisplayUnitsToDots(uint32_t unit, uint32_t length, uint32_t dpi);
// The smallest display length whose 1200-dpi dot count reaches the dots.
uint32_t DotsToDisplayUnits(uint32_t unit, uint32_t dots, uint32_t dpi);
// A signed length in the context's display unit from 1200-dpi dots (the
// field's choice when an id is given), and back (stored as the field's choice
// when an id is given).
int32_t GetLengthInDisplayUnits(SettingsContext* ctx, uint16_t fieldId, int32_t dots);
int32_t SetLengthFromDisplayUnits(SettingsContext* ctx, uint16_t fieldId, int32_t length);
// The model's free-size limits of wdmFreeSizeWidth or wdmFreeSizeLength in
// display units, rounded inward; 1, or 0 for another field.
int GetFreeSizeRangeInDisplayUnits(SettingsContext* ctx, uint16_t fieldId, int32_t* minimum, int32_t* maximum);
// The context's display unit flag.
uint32_t GetDisplayUnitFlag(const SettingsContext* ctx);
// The work area's signed-number switch of the number formatter.
int IsSignedNumberFormat(const SettingsContext* ctx);
// The smallest tenths of a millimetre that convert back to at least the
// hundredths of an inch.
uint32_t InchToMetricRoundUp(uint32_t hundredthsInch);
// The display unit is inch and the free size is selected.
bool IsInchFreeSizeSelected(SettingsContext* ctx);
struct ControlRecord;
// The custom-paper limits of a free-size edit box in display units; nothing
// (outputs untouched) when the box has none.
void GetCustomSizeLimitsInDisplayUnits(SettingsContext* ctx, const ControlRecord* control, int32_t* minimum,
                                       int32_t* maximum);
