// Conversions between dots and display units over their edge values.
#include <gtest/gtest.h>
#include "bare_context.h"
#include "settings/fields/field_ids.h"
#include "settings/units/display_units.h"

TEST(DisplayUnits, EdgeValues) {
  struct Case {
    uint32_t unit, length, dpi, dots;
  };
  const Case cases[] = {
      {kUnitTenthsMm, 2100, 1200, 9920},  // 9921 is odd
      {kUnitTenthsMm, 2100, 600, 4960},
      {kUnitTenthsMm, 2970, 1200, 14030},
      {kUnitHundredthsInch, 850, 1200, 10200},
      {kUnitHundredthsInch, 1100, 600, 6600},
      {kUnitTenthsMm, 1, 1200, 4},
      {kUnitTenthsMm, 2, 1200, 8},
      {kUnitTenthsMm, 3, 1200, 14},
      {kUnitTenthsMm, 0, 1200, 0},
      {0, 2100, 1200, 0},
      {kUnitTenthsMm | kUnitHundredthsInch, 2100, 1200, 9920},  // flag 1 is tested first
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DisplayUnitsToDots(c.unit, c.length, c.dpi), c.dots) << c.unit << " " << c.length << " " << c.dpi;
    if (c.unit && c.length > 3) {
      EXPECT_EQ(DotsToDisplayUnits(c.unit, c.dots, c.dpi), c.length);
    }
  }
  EXPECT_EQ(DotsToDisplayUnits(0, 9920, 1200), 0u);
  EXPECT_EQ(InchToMetricRoundUp(850), 2159u);
  EXPECT_EQ(TenthsMmToHundredthsInch(2159), 850u);
  // The split products do not overflow where the plain ones would.
  EXPECT_EQ(TenthsMmToDotsAt(4000000000u, 254), 4000000000u);
  EXPECT_EQ(RescaleDots(4000000000u, 1200, 600), 2000000000u);
  EXPECT_EQ(RescaleDots(5, 0, 600), 0u);
  EXPECT_EQ(DotsToTenthsMmAt(5, 0), 0u);
  EXPECT_EQ(DotsToHundredthsInchAt(1200, 99), 0u);
  EXPECT_EQ(DotsToTenthMm(-1200, 1200), -254);
  EXPECT_EQ(TenthMmToDots(-254, 600), -600);
  EXPECT_EQ(MulDivOrMinusOne(7, 3, 0), -1);
  EXPECT_EQ(MulDivOrMinusOne(-7, 3, 2), -10);
}

// A custom side given in tenths of a millimetre next to the dots carried with
// it: dots of a whole number of hundredths of an inch that round up to that
// length are the side (a size typed in inches, either side of the pair);
// any others give way to the length's own dots.
TEST(DisplayUnits, CustomLengthKeepsTheInchesItWasTypedIn) {
  struct Case {
    const char* what;
    uint32_t tenthsMm, carried[2], dpi, dots;
  };
  const Case cases[] = {
      {"7.17 inches", 1822, {8604, 0}, 1200, 8604},
      {"7.17 inches at 600 dpi", 1822, {8604, 0}, 600, 4302},
      {"7.17 inches as the other side", 1822, {14028, 8604}, 600, 4302},
      {"8.5 inches", 2159, {10200, 0}, 1200, 10200},
      {"no inch dots", 1822, {8606, 8608}, 1200, 8606},
      {"inches of another length", 1823, {8604, 0}, 1200, 8612},
      {"typed in millimetres", 2100, {9920, 0}, 1200, 9920},
      {"nothing carried", 2970, {0, 0}, 600, 7015},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CustomLengthToDots(c.tenthsMm, c.carried, c.dpi), c.dots) << c.what;
}

TEST(DisplayUnits, ContextLengthsAndFreeSizeRanges) {
  BareContext bare;
  SettingsContext* ctx = bare.get();
  SetOptionValue(ctx, kField_zdmDspUnit, 0);
  EXPECT_EQ(GetLengthInDisplayUnits(ctx, 0, -9920), -2100);
  EXPECT_EQ(SetLengthFromDisplayUnits(ctx, kField_wdmFreeSizeWidth, -2100), -9920);
  EXPECT_EQ(int32_t(GetOptionChoice(ctx, kField_wdmFreeSizeWidth)), -9920);
  EXPECT_EQ(GetLengthInDisplayUnits(ctx, kField_wdmFreeSizeWidth, 0), -2100);
  struct Range {
    uint32_t unit;
    uint16_t field;
    int32_t low, high;
  };
  const Range ranges[] = {
      {0, kField_wdmFreeSizeWidth, 900, 3050},
      {0, kField_wdmFreeSizeLength, 1480, 6000},
      {1, kField_wdmFreeSizeWidth, 355, 1200},
      {1, kField_wdmFreeSizeLength, 583, 2362},
  };
  for (const Range& r : ranges) {
    SetOptionValue(ctx, kField_zdmDspUnit, r.unit);
    int32_t low = -1, high = -1;
    EXPECT_EQ(GetFreeSizeRangeInDisplayUnits(ctx, r.field, &low, &high), 1);
    EXPECT_EQ(low, r.low) << r.unit << " " << r.field;
    EXPECT_EQ(high, r.high) << r.unit << " " << r.field;
  }
  int32_t untouched = 7;
  EXPECT_EQ(GetFreeSizeRangeInDisplayUnits(ctx, kField_dmPaperSize, &untouched, nullptr), 0);
  EXPECT_EQ(untouched, 7);
  SetOptionValue(ctx, kField_dmPaperSize, 256);
  EXPECT_TRUE(IsInchFreeSizeSelected(ctx));
  SetOptionValue(ctx, kField_zdmDspUnit, 0);
  EXPECT_FALSE(IsInchFreeSizeSelected(ctx));
}
