// Conversions between dots and display units.
#include "settings/units/display_units.h"
#include <cstdlib>
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/units/custom_paper_limits.h"

namespace {

// q * a / b as q * (a / b) + q * (a % b) / b: the truncated exact quotient
// without an intermediate product of q and a.
uint64_t SplitMulDiv(uint64_t q, uint64_t a, uint64_t b) { return q * (a / b) + q * (a % b) / b; }

// Any unit other than tenths of a millimetre counts as inches here, so callers reduce their flags
// with UnitOf first.
uint32_t ToDotsAt(uint32_t unit, uint32_t length) {
  return unit == kUnitTenthsMm ? TenthsMmToDotsAt(length, kBaseDpi) : HundredthsInchToDotsAt(length, kBaseDpi);
}

uint32_t FromDotsAt(uint32_t unit, uint32_t dots) {
  return unit == kUnitTenthsMm ? DotsToTenthsMmAt(dots, kBaseDpi) : DotsToHundredthsInchAt(dots, kBaseDpi);
}

// One of the two bits is enough; other bits do not matter. Flags with both set pass and are then
// treated as tenths of a millimetre.
bool IsKnownUnit(uint32_t unit) { return (unit & kUnitTenthsMm) || (unit & kUnitHundredthsInch); }
// Flag 1 is tested first.
uint32_t UnitOf(uint32_t flag) { return (flag & kUnitTenthsMm) ? kUnitTenthsMm : kUnitHundredthsInch; }

}  // namespace

// An inch has 254 tenths of a millimetre, so 1200 dots at 1200 dpi give 254.
uint32_t DotsToTenthsMmAt(uint32_t dots, uint32_t dpi) { return dpi ? uint32_t(SplitMulDiv(dots, 254, dpi)) : 0; }

uint32_t DotsToHundredthsInchAt(uint32_t dots, uint32_t dpi) {
  // Whole dots per hundredth of an inch, 12 at 1200 dpi. Below 100 dpi this is 0, and the test
  // below avoids dividing by it.
  uint32_t perHundredth = dpi / 100;
  return perHundredth ? dots / perHundredth : 0;
}

uint32_t TenthsMmToDotsAt(uint32_t length, uint32_t dpi) { return uint32_t(SplitMulDiv(length, dpi, 254)); }

// Uses the same truncated dots per hundredth as DotsToHundredthsInchAt, so 100 becomes 1200 dots
// at 1200 dpi and converts back to 100.
uint32_t HundredthsInchToDotsAt(uint32_t length, uint32_t dpi) { return length * (dpi / 100); }

uint32_t RescaleDots(uint32_t value, uint32_t fromDpi, uint32_t toDpi) {
  return fromDpi && toDpi ? uint32_t(SplitMulDiv(value, toDpi, fromDpi)) : 0;
}

int32_t DotsToTenthMm(int32_t value, int32_t dpi) {
  if (dpi == 0) return 0;
  return int32_t(int64_t(value) * 254 / dpi);  // C++ division truncates toward zero
}

// The product is formed in 64 bits and the quotient truncates toward zero: -10 at 1200 dpi gives
// -47.
int32_t TenthMmToDots(int32_t value, int32_t dpi) { return int32_t(int64_t(value) * dpi / 254); }

int32_t MulDivOrMinusOne(int32_t a, int32_t b, int32_t c) {
  // The quotient is truncated, unlike that of the Win32 MulDiv, which rounds. A result of -1 can
  // also be a real quotient, so callers that must tell the cases apart have to test c themselves.
  return c == 0 ? -1 : int32_t(int64_t(a) * b / c);
}

uint32_t InchToMetricRoundUp(uint32_t hundredthsInch) {
  // Starts from the truncated quotient and climbs until converting back reaches the inches again.
  // One hundredth starts at 2, which converts back to 0, and ends at 3.
  uint32_t r = uint32_t(SplitMulDiv(hundredthsInch, 254, 100));
  while (TenthsMmToHundredthsInch(r) < hundredthsInch) ++r;
  return r;
}

uint32_t TenthsMmToHundredthsInch(uint32_t tenthsMm) { return uint32_t(SplitMulDiv(tenthsMm, 100, 254)); }

uint32_t DisplayUnitsToDots(uint32_t unit, uint32_t length, uint32_t dpi) {
  if (!IsKnownUnit(unit)) return 0;
  unit = UnitOf(unit);
  uint32_t n = ToDotsAt(unit, length);
  // Even dot counts only, and none that would display as more than the length.
  while (n != 0 && (FromDotsAt(unit, n) > length || (n & 1))) --n;
  // Rescaling comes last, so the even count holds at 1200 dpi, not at the target. Two tenths of a
  // millimetre are 9 dots, lowered to 8, and give 4 at 600 dpi.
  return RescaleDots(n, kBaseDpi, dpi);
}

uint32_t CustomLengthToDots(uint32_t tenthsMm, const uint32_t (&carried)[2], uint32_t dpi) {
  for (const uint32_t dots : carried) {
    const uint32_t inch = DotsToHundredthsInchAt(dots, kBaseDpi);
    // The dots must be a whole multiple of 12 and round up to exactly this length. For a length of
    // 3, carried dots of 12 are one hundredth of an inch and match, giving 12 dots instead of the
    // 14 that the metric conversion yields.
    if (dots != 0 && HundredthsInchToDotsAt(inch, kBaseDpi) == dots && InchToMetricRoundUp(inch) == tenthsMm)
      return RescaleDots(dots, kBaseDpi, dpi);
  }
  return DisplayUnitsToDots(kUnitTenthsMm, tenthsMm, dpi);
}

uint32_t DotsToDisplayUnits(uint32_t unit, uint32_t dots, uint32_t dpi) {
  if (!IsKnownUnit(unit)) return 0;
  unit = UnitOf(unit);
  uint32_t c = RescaleDots(dots, dpi, kBaseDpi);
  // The truncated length can fall short of the dots, so the loop below raises it: 14 dots start at
  // 2, which is worth 9 dots, and end at 3. Its upper bound keeps i from wrapping to 0.
  uint32_t i = FromDotsAt(unit, c);
  while (i < 0xFFFFFFFFu && ToDotsAt(unit, i) < c) ++i;
  return i;
}

uint32_t GetDisplayUnitFlag(const SettingsContext* ctx) {
  return IsMetricDisplayUnit(ctx) ? kUnitTenthsMm : kUnitHundredthsInch;
}

int32_t GetLengthInDisplayUnits(SettingsContext* ctx, uint16_t fieldId, int32_t dots) {
  // A field id takes precedence over the dots passed in, and the sign is taken from the field's
  // choice.
  if (fieldId) dots = int32_t(GetOptionChoice(ctx, fieldId));
  // Widening before llabs gives INT32_MIN a valid magnitude.
  uint32_t magnitude = DotsToDisplayUnits(GetDisplayUnitFlag(ctx), uint32_t(std::llabs(int64_t(dots))), kBaseDpi);
  return dots < 0 ? -int32_t(magnitude) : int32_t(magnitude);
}

int32_t SetLengthFromDisplayUnits(SettingsContext* ctx, uint16_t fieldId, int32_t length) {
  uint32_t magnitude = DisplayUnitsToDots(GetDisplayUnitFlag(ctx), uint32_t(std::llabs(int64_t(length))), kBaseDpi);
  int32_t dots = length < 0 ? -int32_t(magnitude) : int32_t(magnitude);
  // With field id 0 this is a pure conversion, which the limit checks use to test a length without
  // storing it.
  if (fieldId) SetOptionChoice(ctx, fieldId, uint32_t(dots));
  return dots;
}

int GetFreeSizeRangeInDisplayUnits(SettingsContext* ctx, uint16_t fieldId, int32_t* minimum, int32_t* maximum) {
  if (!ctx || !ctx->modelInfo) return 0;
  const uint64_t* limits = ctx->modelInfo->customPaperLimits;  // least/greatest width, least/greatest length
  int32_t least, greatest;
  if (fieldId == kField_wdmFreeSizeWidth) {
    least = int32_t(limits[0]);
    greatest = int32_t(limits[1]);
  } else if (fieldId == kField_wdmFreeSizeLength) {
    least = int32_t(limits[2]);
    greatest = int32_t(limits[3]);
  } else {
    return 0;
  }
  // Rounded inward: the range never admits a length outside the limits.
  int32_t high = GetLengthInDisplayUnits(ctx, 0, greatest);
  // The display length was rounded up and may exceed the limit. In inches, 1205 dots show as 101,
  // which is 1212 dots, so the greatest length becomes 100.
  if (SetLengthFromDisplayUnits(ctx, 0, high) > greatest) --high;
  int32_t low = GetLengthInDisplayUnits(ctx, 0, least);
  // Dropping to an even dot count can land below the least size, so the lower end moves up one
  // unit.
  if (SetLengthFromDisplayUnits(ctx, 0, low) < least) ++low;
  if (minimum) *minimum = low;
  if (maximum) *maximum = high;
  return 1;
}

bool IsInchFreeSizeSelected(SettingsContext* ctx) {
  // The paper size is narrowed to 16 bits before the comparison, the width dmPaperSize has in
  // DEVMODE.
  return GetOptionValue(ctx, kField_zdmDspUnit) != 0 && int16_t(GetOptionValue(ctx, kField_dmPaperSize)) == 256;
}

int IsSignedNumberFormat(const SettingsContext* ctx) {
  return ctx && ctx->workArea && ctx->workArea->signedNumberFormat ? 1 : 0;
}

// The limits come from the custom-paper module; the boxes' own limits records
// belong to the dialogs.
void GetCustomSizeLimitsInDisplayUnits(SettingsContext* ctx, const ControlRecord* control, int32_t* minimum,
                                       int32_t* maximum) {
  int32_t max = 0, min = 0;
  // This call takes the maximum first, while the present function takes the minimum first;
  // swapping them would invert the range.
  if (!GetFreeSizeControlLimits(ctx, control, &max, &min)) return;
  if (minimum) *minimum = GetLengthInDisplayUnits(ctx, 0, min);
  if (maximum) *maximum = GetLengthInDisplayUnits(ctx, 0, max);
}
