// Unit conversions. Every product is split as q*(a/b) + q*(a%b)/b so that it
// cannot overflow; the result equals the truncated exact quotient.
#include "settings/display_units.h"

#include "settings/context.h"
#include "settings/field_access.h"
#include "settings/field_ids.h"
#include "settings/custom_paper_limits.h"

namespace {
// Converts lengths between 1200-dpi dots, dots at another resolution, and display units. Dots
// become display units rounded up, and display units become the even dot count at or below the
// length, so a shown length and its stored dots keep agreeing. The context methods choose the
// unit, handle the sign and optionally read or store a field; the range methods build on them.
constexpr uint32_t kTenthMmPerInch = 254;

// b must not be 0; the callers test it or pass 254. For 2970 * 1200 / 254 the parts are 2970 * 4 =
// 11880 and 2970 * 184 / 254 = 2151, together 14031.
uint32_t MulDiv(uint32_t q, uint32_t a, uint32_t b) {
  return uint32_t(uint64_t(q) * (a / b) + uint64_t(q) * (a % b) / b);
}

uint32_t ToUnit(uint32_t unit, uint32_t dots) {
  return unit == kUnitTenthsMm ? DotsToTenthsMmAt(dots, kBaseDpi) : DotsToHundredthsInchAt(dots, kBaseDpi);
}
uint32_t FromUnit(uint32_t unit, uint32_t length) {
  return unit == kUnitTenthsMm ? TenthsMmToDotsAt(length, kBaseDpi) : HundredthsInchToDotsAt(length, kBaseDpi);
}
uint32_t ContextUnit(SettingsContext* ctx) { return IsMetricDisplayUnit(ctx) ? kUnitTenthsMm : kUnitHundredthsInch; }
}  // namespace

uint32_t DotsToTenthsMmAt(uint32_t dots, uint32_t dpi) { return dpi ? MulDiv(dots, kTenthMmPerInch, dpi) : 0; }
// The resolution counts in whole hundreds: 1200 dpi gives 12 dots per unit, and below 100 dpi the
// result is 0.
uint32_t DotsToHundredthsInchAt(uint32_t dots, uint32_t dpi) { return dpi / 100 ? dots / (dpi / 100) : 0; }
uint32_t TenthsMmToDotsAt(uint32_t length, uint32_t dpi) { return MulDiv(length, dpi, kTenthMmPerInch); }
uint32_t HundredthsInchToDotsAt(uint32_t length, uint32_t dpi) { return length * (dpi / 100); }

uint32_t RescaleDots(uint32_t value, uint32_t fromDpi, uint32_t toDpi) {
  return fromDpi && toDpi ? MulDiv(value, toDpi, fromDpi) : 0;
}

int32_t DotsToTenthMm(int32_t dots, int32_t dpi) { return dpi ? int32_t(int64_t(dots) * 254 / dpi) : 0; }
int32_t TenthMmToDots(int32_t length, int32_t dpi) { return int32_t(int64_t(length) * dpi / 254); }

int32_t MulDivOrMinusOne(int32_t a, int32_t b, int32_t c) { return c ? int32_t(int64_t(a) * b / c) : -1; }

uint32_t DisplayUnitsToDots(uint32_t unit, uint32_t length, uint32_t dpi) {
  if (unit != kUnitTenthsMm && unit != kUnitHundredthsInch) return 0;
  // The first guess is truncated, then lowered until it is even and does not display above the
  // length: 2970 tenths give 14031, then 14030.
  uint32_t n = FromUnit(unit, length);
  while (n && (ToUnit(unit, n) > length || (n & 1))) --n;
  // Evenness holds at 1200 dpi only; 14030 becomes 7015 at 600 dpi.
  return RescaleDots(n, kBaseDpi, dpi);
}

uint32_t DotsToDisplayUnits(uint32_t unit, uint32_t dots, uint32_t dpi) {
  if (unit != kUnitTenthsMm && unit != kUnitHundredthsInch) return 0;
  uint32_t c = RescaleDots(dots, dpi, kBaseDpi);
  // The truncated guess is raised until its dots reach the input: 14030 gives 2969, whose 14026
  // dots fall short, so the result is 2970.
  uint32_t i = ToUnit(unit, c);
  while (i < UINT32_MAX && FromUnit(unit, i) < c) ++i;
  return i;
}

int32_t GetLengthInDisplayUnits(SettingsContext* ctx, uint16_t fieldId, int32_t dots) {
  if (fieldId) dots = int32_t(GetOptionChoice(ctx, fieldId));
  // Negating in 64 bits keeps the smallest 32-bit value from overflowing; the sign returns
  // afterwards, so both directions round alike.
  uint32_t magnitude = DotsToDisplayUnits(ContextUnit(ctx), uint32_t(dots < 0 ? -int64_t(dots) : dots), kBaseDpi);
  return dots < 0 ? -int32_t(magnitude) : int32_t(magnitude);
}

int32_t SetLengthFromDisplayUnits(SettingsContext* ctx, uint16_t fieldId, int32_t length) {
  uint32_t magnitude =
      DisplayUnitsToDots(ContextUnit(ctx), uint32_t(length < 0 ? -int64_t(length) : length), kBaseDpi);
  int32_t dots = length < 0 ? -int32_t(magnitude) : int32_t(magnitude);
  if (fieldId) SetOptionChoice(ctx, fieldId, uint32_t(dots));
  return dots;
}

int GetFreeSizeRangeInDisplayUnits(SettingsContext* ctx, uint16_t fieldId, int32_t* minimum, int32_t* maximum) {
  int first;
  if (fieldId == kField_wdmFreeSizeWidth) first = 0;
  else if (fieldId == kField_wdmFreeSizeLength) first = 2;
  else return 0;
  // The model's limits are ordered minimum width, maximum width, minimum length, maximum length.
  int32_t least = int32_t(ctx->modelInfo->customPaperLimits[first]);
  int32_t greatest = int32_t(ctx->modelInfo->customPaperLimits[first + 1]);
  int32_t high = GetLengthInDisplayUnits(ctx, 0, greatest);
  // The conversion rounds up, so the top value may pass the limit and then drops by one unit.
  if (SetLengthFromDisplayUnits(ctx, 0, high) > greatest) --high;
  int32_t low = GetLengthInDisplayUnits(ctx, 0, least);
  if (SetLengthFromDisplayUnits(ctx, 0, low) < least) ++low;
  if (minimum) *minimum = low;
  if (maximum) *maximum = high;
  return 1;
}

uint32_t GetDisplayUnitFlag(const SettingsContext* ctx) {
  return IsMetricDisplayUnit(ctx) ? kUnitTenthsMm : kUnitHundredthsInch;
}

int IsSignedNumberFormat(const SettingsContext* ctx) {
  return ctx && ctx->workArea && ctx->workArea->signedNumberFormat ? 1 : 0;
}

uint32_t InchToMetricRoundUp(uint32_t hundredthsInch) {
  // Starts from the truncated value: 1169 gives 2969, which converts back to 1168, so 2970 is
  // returned.
  uint64_t r = uint64_t(hundredthsInch) * 254 / 100;
  while (r * 100 / 254 < hundredthsInch) ++r;
  return uint32_t(r);
}

bool IsInchFreeSizeSelected(SettingsContext* ctx) {
  return GetOptionValue(ctx, kField_zdmDspUnit) != 0 && int16_t(GetOptionValue(ctx, kField_dmPaperSize)) == 256;
}

// The limits come from the custom-paper module; the boxes' own limits records
// belong to the dialogs.
void GetCustomSizeLimitsInDisplayUnits(SettingsContext* ctx, const ControlRecord* control, int32_t* minimum,
                                       int32_t* maximum) {
  int32_t max = 0, min = 0;
  // This call takes the maximum first, the reverse of this method's own parameters.
  if (!GetFreeSizeControlLimits(ctx, control, &max, &min)) return;
  if (minimum) *minimum = GetLengthInDisplayUnits(ctx, 0, min);
  if (maximum) *maximum = GetLengthInDisplayUnits(ctx, 0, max);
}
