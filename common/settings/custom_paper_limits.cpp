// The common size-limit table; no model of this build has a table of its own.
#include "settings/custom_paper_limits.h"
#include "settings/display_units.h"
#include "settings/field_access.h"

namespace {

// Looks up the custom-paper limits of a tray and orientation in one fixed table and returns them
// in 1200-dpi dots. A row carries a metric and an inch set, and the display unit picks one. The
// chosen pair then goes through the display conversions and back, so that the limits can be shown
// in whole units without leaving the row.
constexpr int16_t kPlatformNt = 2;
constexpr int16_t kPlatformBoth = 3;

#define PORTRAIT_TRAY(tray) \
  {kPlatformBoth, tray, 2, {14030, 8598, 14030, 6992}, {14028, 8604, 14028, 6996}}
#define LANDSCAPE_TRAY(tray) \
  {kPlatformBoth, tray, 1, {20408, 8598, 14030, 8598}, {20400, 8604, 14028, 8604}}
const CustomSizeLimitEntry kCommonSizeLimits[] = {
    PORTRAIT_TRAY(1), LANDSCAPE_TRAY(1), PORTRAIT_TRAY(3),   LANDSCAPE_TRAY(3),
    PORTRAIT_TRAY(2), LANDSCAPE_TRAY(2), PORTRAIT_TRAY(256), LANDSCAPE_TRAY(256),
    {kPlatformBoth, 4, 2, {14408, 6992, 14408, 6992}, {14400, 6992, 14400, 6992}},
    {kPlatformBoth, 4, 1, {28346, 6992, 14408, 4250}, {28346, 6992, 14400, 4258}},
    {0, 0, 0, {}, {}},
};
#undef PORTRAIT_TRAY
#undef LANDSCAPE_TRAY

}  // namespace

int GetCustomPaperSizeLimits(SettingsContext* ctx, uint32_t tray, uint32_t orientation, int32_t* maximum,
                             int32_t* minimum, int isLength) {
  const CustomSizeLimitEntry* row = kCommonSizeLimits;
  // The all-zero row ends the scan, so tray 0 finds nothing.
  for (; row->tray; ++row)
    if (uint32_t(row->tray) == tray && uint32_t(row->orientation) == orientation &&
        (row->platform == kPlatformBoth || row->platform == kPlatformNt))
      break;
  if (!row->tray) return 0;
  // A set holds maximum and minimum length, then maximum and minimum width.
  const int32_t* sizes = IsMetricDisplayUnit(ctx) ? row->metric : row->inch;
  int32_t max = isLength ? sizes[0] : sizes[2];
  int32_t min = isLength ? sizes[1] : sizes[3];
  // Narrowed to whole display units that stay within the row.
  int32_t units = GetLengthInDisplayUnits(ctx, 0, max);
  // Conversion rounds up, so a maximum can overshoot: inch 28346 shows as 2363, which is 28356
  // dots, and 2362 gives 28344.
  if (max < SetLengthFromDisplayUnits(ctx, 0, units)) max = SetLengthFromDisplayUnits(ctx, 0, units - 1);
  units = GetLengthInDisplayUnits(ctx, 0, min);
  if (SetLengthFromDisplayUnits(ctx, 0, units) < min) min = SetLengthFromDisplayUnits(ctx, 0, units + 1);
  if (maximum) *maximum = max;
  if (minimum) *minimum = min;
  return 1;
}
