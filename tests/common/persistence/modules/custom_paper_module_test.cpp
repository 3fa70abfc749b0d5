// The custom paper module: size limits per tray and orientation narrowed to
// whole display units, and the inch fields in step with the DEVMODE.
#include <gtest/gtest.h>
#include "bare_context.h"
#include "persistence/modules/module_hooks.h"
#include "settings/fields/field_ids.h"
#include "settings/units/custom_paper_limits.h"
#include "settings/units/display_units.h"

namespace {

// Fixture on a bare context. The context pointer is initialised from bare_, so bare_ has to stay
// declared before it.
class CustomPaper : public ::testing::Test {
 protected:
  // Sets up inch entry: inches as the display unit, the user-defined paper size (DMPAPER_USER,
  // 256) and the free size type. Without this call, event 44 leaves the inch fields alone.
  void InchEntry() {
    SetOptionValue(ctx, kField_zdmDspUnit, 1);
    SetOptionValue(ctx, kField_dmPaperSize, 256);
    SetOptionValue(ctx, kField_wdmInputFreeSizeType, 1);
  }
  BareContext bare_;
  SettingsContext* ctx = bare_.get();
};

TEST_F(CustomPaper, LimitsPerTrayInEitherUnit) {
  // Unit 1 counts hundredths of an inch and unit 0 tenths of a millimetre, so 1169 is 11.69 inches
  // and 3050 is 305.0 mm.
  struct Case {
    int unit;
    uint32_t tray, orientation;
    int isLength, found;
    int32_t maximum, minimum;  // in display units
  } cases[] = {
      {1, 1, 1, 1, 1, 1700, 717},  // landscape tray 1 in inches: 7.17 to 17.00
      {1, 1, 2, 0, 1, 1169, 583},
      {0, 4, 1, 0, 1, 3050, 900},  // manual feed, millimetres
      {0, 11, 2, 1, 0, 0, 0},      // the large-capacity tray has no row
  };
  for (const Case& c : cases) {
    SetOptionValue(ctx, kField_zdmDspUnit, uint64_t(c.unit));
    // The value -1 cannot be a real limit, so it shows that a tray without a row leaves the output
    // untouched.
    int32_t maximum = -1, minimum = -1;
    EXPECT_EQ(GetCustomPaperSizeLimits(ctx, c.tray, c.orientation, &maximum, &minimum, c.isLength), c.found);
    if (!c.found) {
      EXPECT_EQ(maximum, -1);
      continue;
    }
    // The limits come back in an internal unit and are converted before they are compared.
    EXPECT_EQ(GetLengthInDisplayUnits(ctx, 0, maximum), c.maximum) << c.tray << "/" << c.orientation;
    EXPECT_EQ(GetLengthInDisplayUnits(ctx, 0, minimum), c.minimum) << c.tray << "/" << c.orientation;
  }
}

TEST_F(CustomPaper, InchFieldsFollowTheDevmodeBothWays) {
  DEVMODEW devmode{};
  devmode.dmPaperLength = 2970;
  devmode.dmPaperWidth = 2100;
  uint64_t toFields[1] = {reinterpret_cast<uint64_t>(&devmode)};
  // Outside inch entry nothing moves, and the event is still answered.
  EXPECT_EQ(CustomPaperModuleEvent(ctx, 44, toFields, nullptr), 1);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmPaperINCHLength), 0u);
  InchEntry();
  EXPECT_EQ(CustomPaperModuleEvent(ctx, 44, toFields, nullptr), 1);
  // 2970 tenths of a millimetre are 1169.29 hundredths of an inch and 2100 are 826.77; both are
  // cut, not rounded, to 1169 and 826.
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmPaperINCHLength), 1169u);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmPaperINCHWidth), 826u);
  devmode = {};
  uint64_t toDevmode[2] = {reinterpret_cast<uint64_t>(&devmode), 0};
  EXPECT_EQ(CustomPaperModuleEvent(ctx, 45, toDevmode, nullptr), 1);
  EXPECT_EQ(devmode.dmPaperLength, 2970);  // the least that converts back to 1169
  // 826 x 2.54 is 2098.04, rounded up to 2099. The original 2100 is not restored, but 2099
  // converts to 826 again.
  EXPECT_EQ(devmode.dmPaperWidth, 2099);
  EXPECT_EQ(toDevmode[1], 1u);
  // 850 x 2.54 is exactly 2159, so rounding up must add nothing.
  EXPECT_EQ(InchToMetricRoundUp(850), 2159u);
  EXPECT_EQ(CustomPaperModuleEvent(ctx, 99, nullptr, nullptr), 0);
}

TEST_F(CustomPaper, BoxesOfTheFreeSizeDialogsTakeTheirTraysLimits) {
  ControlRecord lengthBox{};
  lengthBox.controlId = 2682;
  ControlRecord other{};
  other.controlId = 2000;
  int32_t maximum = 0, minimum = 0, valid = 0;
  // Event 46 takes the control first, then the addresses for the maximum, the minimum and the
  // valid mark.
  uint64_t query[4] = {reinterpret_cast<uint64_t>(&lengthBox), reinterpret_cast<uint64_t>(&maximum),
                       reinterpret_cast<uint64_t>(&minimum), reinterpret_cast<uint64_t>(&valid)};
  ctx->currentPageId = 1017;
  SetOptionValue(ctx, kField_wdmFreeSizeTray, 4);
  SetOptionValue(ctx, kField_wdmFreeSizeOrient, 1);
  EXPECT_EQ(CustomPaperModuleEvent(ctx, 46, query, nullptr), 1);
  EXPECT_EQ(valid, 1);
  EXPECT_EQ(maximum, 28346);
  EXPECT_EQ(GetFreeSizeControlLimits(ctx, &other, &maximum, &minimum), 0);
  SetOptionValue(ctx, kField_wdmFreeSizeTray, 11);
  // Control and page still fit; tray 11 is refused because it has no row of limits.
  EXPECT_EQ(GetFreeSizeControlLimits(ctx, &lengthBox, &maximum, &minimum), 0);
  ctx->currentPageId = 1000;
  SetOptionValue(ctx, kField_wdmFreeSizeTray, 4);
  // Tray 4 is back, so the page alone explains this refusal.
  EXPECT_EQ(GetFreeSizeControlLimits(ctx, &lengthBox, &maximum, &minimum), 0);
}

}  // namespace
