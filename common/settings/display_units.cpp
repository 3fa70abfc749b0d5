// Display-length conversions with the rounding that brings a typed length
// back unchanged after a trip through 1200-dpi dots.
#include "settings/display_units.h"
#include <cstdlib>
#include "settings/context.h"
#include "settings/field_access.h"

namespace {

constexpr uint32_t kBaseDpi = 1200;
constexpr uint32_t kTenthsMmPerInch = 254;

// a * q / b without overflow: q*(a/b) + q*(a%b)/b.
uint32_t SplitMulDiv(uint32_t a, uint32_t q, uint32_t b) { return b ? q * (a / b) + q * (a % b) / b : 0; }

uint32_t Magnitude(int32_t v) { return v < 0 ? uint32_t(0) - uint32_t(v) : uint32_t(v); }

}  // namespace

uint32_t DotsToTenthsMmAt(uint32_t dots, uint32_t dpi) { return SplitMulDiv(dots, kTenthsMmPerInch, dpi); }
uint32_t DotsToHundredthsInchAt(uint32_t dots, uint32_t dpi) { return dpi / 100 ? dots / (dpi / 100) : 0; }
uint32_t TenthsMmToDotsAt(uint32_t length, uint32_t dpi) { return SplitMulDiv(length, dpi, kTenthsMmPerInch); }
uint32_t HundredthsInchToDotsAt(uint32_t length, uint32_t dpi) { return length * (dpi / 100); }
uint32_t RescaleDots(uint32_t value, uint32_t fromDpi, uint32_t toDpi) {
  return fromDpi && toDpi ? SplitMulDiv(value, toDpi, fromDpi) : 0;
}

uint32_t DisplayUnitsToDots(uint32_t unit, uint32_t length, uint32_t dpi) {
  uint32_t (*toDots)(uint32_t, uint32_t) = nullptr;
  uint32_t (*fromDots)(uint32_t, uint32_t) = nullptr;
  if (unit & kUnitTenthsMm) toDots = TenthsMmToDotsAt, fromDots = DotsToTenthsMmAt;
  else if (unit & kUnitHundredthsInch) toDots = HundredthsInchToDotsAt, fromDots = DotsToHundredthsInchAt;
  else return 0;
  uint32_t n = toDots(length, kBaseDpi);
  while (n != 0 && (fromDots(n, kBaseDpi) > length || (n & 1))) --n;
  return RescaleDots(n, kBaseDpi, dpi);
}

uint32_t DotsToDisplayUnits(uint32_t unit, uint32_t dots, uint32_t dpi) {
  uint32_t c = RescaleDots(dots, dpi, kBaseDpi);
  uint32_t (*toDots)(uint32_t, uint32_t) = nullptr;
  uint32_t i = 0;
  if (unit & kUnitTenthsMm) toDots = TenthsMmToDotsAt, i = DotsToTenthsMmAt(c, kBaseDpi);
  else if (unit & kUnitHundredthsInch) toDots = HundredthsInchToDotsAt, i = DotsToHundredthsInchAt(c, kBaseDpi);
  else return 0;
  for (; i < UINT32_MAX; ++i)
    if (toDots(i, kBaseDpi) >= c) return i;
  return i;
}

uint32_t GetDisplayUnitFlag(const SettingsContext* ctx) {
  return IsMetricDisplayUnit(ctx) ? kUnitTenthsMm : kUnitHundredthsInch;
}

int32_t GetLengthInDisplayUnits(SettingsContext* ctx, uint16_t fieldId, int32_t dots) {
  if (fieldId) dots = int32_t(GetOptionChoice(ctx, fieldId));
  uint32_t length = DotsToDisplayUnits(GetDisplayUnitFlag(ctx), Magnitude(dots), kBaseDpi);
  return dots < 0 ? -int32_t(length) : int32_t(length);
}

int32_t SetLengthFromDisplayUnits(SettingsContext* ctx, uint16_t fieldId, int32_t length) {
  uint32_t dots = DisplayUnitsToDots(GetDisplayUnitFlag(ctx), Magnitude(length), kBaseDpi);
  int32_t result = length < 0 ? -int32_t(dots) : int32_t(dots);
  if (fieldId) SetOptionChoice(ctx, fieldId, uint32_t(result));
  return result;
}

int IsSignedNumberFormat(const SettingsContext* ctx) {
  return ctx && ctx->workArea && ctx->workArea->signedNumberFormat ? 1 : 0;
}
