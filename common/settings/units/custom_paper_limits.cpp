// The size limits (the common table: no model of this build has a table of
// its own), the limits of the free-size dialogs' edit boxes, and the inch
// fields kept within them.
#include "settings/units/custom_paper_limits.h"
#include <cstdint>
#include "settings/catalogue/dialog_ids.h"
#include "settings/catalogue/static_tables.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/units/display_units.h"

namespace {


}  // namespace

// Finds the size limits for a tray and orientation and applies them to the free-size dialogs. A
// control's id tells whether it is a length or a width, and the current page tells which fields
// hold its tray and orientation; together they select a row of the limit table. The row's dots are
// then narrowed to values that survive conversion to display units. SyncCustomPaperInchSize uses
// the same path through GetCustomSizeLimitsInDisplayUnits, which calls back into
// GetFreeSizeControlLimits. Returning null here selects the common table.
const CustomSizeLimitEntry* FindModelSizeLimitTable(SettingsContext*) { return nullptr; }

int GetCustomPaperSizeLimits(SettingsContext* ctx, uint32_t tray, uint32_t orientation, int32_t* maximum,
                             int32_t* minimum, int isLength) {
  const CustomSizeLimitEntry* own = FindModelSizeLimitTable(ctx);
  const CustomSizeLimitEntry* row = own ? own : GetCustomSizeLimitTable();
  // A row with tray 0 ends the table, so tray 0 itself has no limits. Rows for another platform
  // are passed over even when tray and orientation match.
  for (; row->tray; ++row)
    if (uint32_t(row->tray) == tray && uint32_t(row->orientation) == orientation &&
        (row->platform == kPlatformBoth || row->platform == kPlatformNt))
      break;
  if (!row->tray) return 0;
  // Each size array holds the greatest length, least length, greatest width and least width, in
  // that order.
  const int32_t* sizes = IsMetricDisplayUnit(ctx) ? row->metric : row->inch;
  int32_t max = isLength ? sizes[0] : sizes[2];
  int32_t min = isLength ? sizes[1] : sizes[3];
  // Narrowed to whole display units that stay within the row.
  int32_t units = GetLengthInDisplayUnits(ctx, 0, max);
  // Conversion to display units rounds up, so the way back can overshoot the maximum. In inches,
  // 2500 dots become 209 units or 2508 dots; one unit less gives 2496.
  if (max < SetLengthFromDisplayUnits(ctx, 0, units)) max = SetLengthFromDisplayUnits(ctx, 0, units - 1);
  units = GetLengthInDisplayUnits(ctx, 0, min);
  // The way back also drops to an even dot count, which can undershoot the minimum. In metric, 9
  // dots become 2 units and return as 8 dots, so 3 units, or 14 dots, are used.
  if (SetLengthFromDisplayUnits(ctx, 0, units) < min) min = SetLengthFromDisplayUnits(ctx, 0, units + 1);
  if (maximum) *maximum = max;
  if (minimum) *minimum = min;
  return 1;
}

void GetCustomPaperSizeEnvelope(int32_t* lengthMax, int32_t* lengthMin, int32_t* widthMax, int32_t* widthMin) {
  // Maxima start at 0 and minima at INT32_MAX so that the first applicable row replaces them.
  // Without such a row these starting values are returned. All four output pointers must be valid,
  // as they are written without a test.
  int32_t limits[4] = {0, INT32_MAX, 0, INT32_MAX};
  for (const CustomSizeLimitEntry* row = GetCustomSizeLimitTable(); row->tray; ++row) {
    if (row->platform != kPlatformBoth && row->platform != kPlatformNt) continue;
    // Each step handles one pair, greatest then least: index 0 for length, index 2 for width.
    for (int i = 0; i < 4; i += 2) {
      if (row->metric[i] > limits[i]) limits[i] = row->metric[i];
      if (row->metric[i + 1] < limits[i + 1]) limits[i + 1] = row->metric[i + 1];
    }
  }
  *lengthMax = limits[0];
  *lengthMin = limits[1];
  *widthMax = limits[2];
  *widthMin = limits[3];
}

namespace {

constexpr uint16_t kLengthControls[] = {2220, 2221, 2392, 2393, 2400, 2401, 2682, 2683, 2684, 2685, 2686, 2687};
constexpr uint16_t kWidthControls[] = {2224, 2225, 2394, 2395, 2398, 2399, 2689, 2690, 2691, 2692, 2693, 2694};
// The three boxes of each kind must keep consecutive ids, because FindActiveFreeSizeEditControl
// counts up from the first.
constexpr uint16_t kFirstLengthBox = 2682;
constexpr uint16_t kFirstWidthBox = 2689;
constexpr int kBoxCount = 3;

template <size_t N>
bool IsOneOf(uint16_t id, const uint16_t (&list)[N]) {
  for (uint16_t v : list)
    if (v == id) return true;
  return false;
}

// A missing box, or one the dialog shows disabled or hidden.
bool IsFreeSizeControlInactive(const ControlRecord* control) { return !control || (control->state & kControlHiddenBits) != 0; }

}  // namespace

int GetFreeSizeControlLimits(SettingsContext* ctx, const ControlRecord* control, int32_t* maximum, int32_t* minimum) {
  if (!ctx || !control) return 0;
  uint16_t trayField, orientationField;
  // The limits follow the page being shown, not the page that owns the control, so the same
  // control gets none while another page is current.
  switch (uint16_t(ctx->currentPageId)) {
    case kDialog_DIALOG_FREESIZE:
      trayField = kField_wdmFreeSizeTray;
      orientationField = kField_wdmFreeSizeOrient;
      break;
    case kDialog_DIALOG_FREESIZE_INPUT: {
      // This dialog serves two sizes, each with its own tray and orientation fields; type 1
      // selects the paper's, any other value the print's.
      const bool paper = GetOptionValue(ctx, kField_wdmInputFreeSizeType) == 1;
      trayField = paper ? kField_zdmPaperFreeSizeTray : kField_zdmPrintFreeSizeTray;
      orientationField = paper ? kField_zdmPaperFreeSizeOrient : kField_zdmPrintFreeSizeOrient;
      break;
    }
    default:
      return 0;
  }
  int isLength;
  if (IsOneOf(control->controlId, kLengthControls)) isLength = 1;
  else if (IsOneOf(control->controlId, kWidthControls)) isLength = 0;
  else return 0;
  return GetCustomPaperSizeLimits(ctx, uint32_t(GetOptionValue(ctx, trayField)),
                                  uint32_t(GetOptionValue(ctx, orientationField)), maximum, minimum, isLength);
}

ControlRecord* FindActiveFreeSizeEditControl(SettingsContext* ctx, const PageRecord* page, int isLength) {
  if (!ctx || !page) return nullptr;
  const uint16_t first = isLength ? kFirstLengthBox : kFirstWidthBox;
  // Boxes are tried in id order, so the lowest id wins if several are active.
  for (int i = 0; i < kBoxCount; ++i) {
    ControlRecord* control = FindControlByControlId(ctx, page, uint16_t(first + i));
    if (!IsFreeSizeControlInactive(control)) return control;
  }
  return nullptr;
}

void SyncCustomPaperInchSize(SettingsContext* ctx) {
  if (!ctx) return;
  const uint64_t lengthRead = GetOptionValue(ctx, kField_zdmPaperINCHLength);
  const uint64_t widthRead = GetOptionValue(ctx, kField_zdmPaperINCHWidth);
  const int32_t lengthDots = int32_t(GetOptionValue(ctx, kField_zdmPaperFreeSizeLength));
  const int32_t widthDots = int32_t(GetOptionValue(ctx, kField_zdmPaperFreeSizeWidth));
  const PageRecord* page = FindPageById(ctx, kDialog_DIALOG_FREESIZE_INPUT);
  if (!page) return;
  const ControlRecord* lengthBox = FindActiveFreeSizeEditControl(ctx, page, 1);
  const ControlRecord* widthBox = FindActiveFreeSizeEditControl(ctx, page, 0);
  // Both boxes are needed; when one is missing, neither field is changed.
  if (!lengthBox || !widthBox) return;
  // Each value is held to the box's limits while its dots lie within them.
  auto clamp = [&](const ControlRecord* box, int32_t dots, int32_t value) {
    int32_t upper = 0, lower = 0;
    // Without limits, for example when the current page is not a free-size dialog, the converted
    // value is kept as it is.
    if (!GetFreeSizeControlLimits(ctx, box, &upper, &lower)) return value;
    // Both bounds start at the value itself, so if the call leaves them untouched the tests below
    // change nothing.
    int32_t m = value, M = value;
    GetCustomSizeLimitsInDisplayUnits(ctx, box, &m, &M);
    // Dots already beyond a limit keep their converted value on that side rather than being pulled
    // to the limit.
    if (dots <= upper && M < value) value = M;
    if (lower <= dots && value < m) value = m;
    return value;
  };
  const int32_t length = clamp(lengthBox, lengthDots, GetLengthInDisplayUnits(ctx, 0, lengthDots));
  const int32_t width = clamp(widthBox, widthDots, GetLengthInDisplayUnits(ctx, 0, widthDots));
  // Going through uint32_t makes a negative length compare in the form it is stored in, without
  // sign extension to 64 bits. The field is written only when its value differs.
  if (uint64_t(uint32_t(length)) != lengthRead) SetOptionValue(ctx, kField_zdmPaperINCHLength, uint32_t(length));
  if (uint64_t(uint32_t(width)) != widthRead) SetOptionValue(ctx, kField_zdmPaperINCHWidth, uint32_t(width));
}
