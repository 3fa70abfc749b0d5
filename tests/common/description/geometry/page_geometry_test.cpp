// Printable areas, paper sizes and standard papers from the sample
// description's page tables; user paper sizes; cut positions.
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include "description/geometry/page_geometry.h"
#include "evaluator_fixture.h"
#include "persistence/user_lists/free_size_list.h"
#include "settings/fields/field_ids.h"
#include "settings/library/library_variant.h"
#include "settings/units/user_size_table.h"
#include "test_root.h"

namespace {

// A machine root of its own for the user settings of one test.
class UserSettingsRoot {
 public:
  // The last argument of 1 makes setenv replace a value that is already set, so the test reads its
  // own new folder whatever the caller's environment holds.
  UserSettingsRoot() {
    path_ = MakeTemporaryFolder("zolp-geometry");
    setenv("ZOLP_WINROOT", path_.c_str(), 1);
  }
  // The error_code overload is used so that a folder that cannot be removed does not throw out of
  // the destructor. The variable is removed, not put back to an earlier value.
  ~UserSettingsRoot() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    unsetenv("ZOLP_WINROOT");
  }

 private:
  std::string path_;
};

class PageGeometry : public ModelContextTest {
 protected:
  // Tests start from 600 dpi and portrait (1). They change only what they are about, and some of
  // them rely on this start without setting it again.
  void SetUp() override {
    UseSample();
    Choose("ZPD_DstResolutionW", "ZDMRESO_600");
    SetRaw(kField_dmOrientation, 1);
  }
  uint32_t Paper(const char* name) { return ChoiceOf(name); }
};

TEST_F(PageGeometry, PrintableAreasInBothOrientations) {
  struct Case {
    const char* paper;
    const char* resolution;
    int orientation;
    int found;
    PaperRect rect;
    PaperPair size;
  };
  // Areas are in dots of the chosen resolution. A4 is 210 x 297 mm, which at 600 dpi gives 4960 x
  // 7015 dots with the fraction dropped. The 100-dot margin leaves right at 4860 and bottom at
  // 6915, and landscape swaps the two axes.
  const Case cases[] = {
      {"IDS_PAPERSIZE_A4", "ZDMRESO_600", 1, 1, {100, 100, 4860, 6915}, {4960, 7015}},
      {"IDS_PAPERSIZE_A4", "ZDMRESO_600", 2, 1, {100, 100, 6915, 4860}, {7015, 4960}},
      {"IDS_PAPERSIZE_LETTER", "ZDMRESO_600", 2, 1, {100, 100, 6500, 5000}, {6600, 5100}},
      // Only a portrait record at this resolution: used turned.
      {"IDS_PAPERSIZE_A4", "ZDMRESO_1200", 2, 1, {200, 200, 13830, 9720}, {14030, 9920}},
      {"IDS_PAPERSIZE_A3", "ZDMRESO_600", 2, 1, {100, 100, 9820, 6915}, {9920, 7015}},
      {"IDS_PAPERSIZE_A5", "ZDMRESO_600", 1, 0, {}, {}},
      {"IDS_PAPERSIZE_A3", "ZDMRESO_1200", 1, 0, {}, {}},
  };
  for (const Case& k : cases) {
    Choose("ZPD_DstResolutionW", k.resolution);
    SetRaw(kField_dmOrientation, k.orientation);
    // The -1 values are markers: a paper without a usable record must answer 0 and leave the
    // caller's rectangle as it was.
    PaperRect rect{-1, -1, -1, -1};
    PaperPair size{-1, -1};
    ASSERT_EQ(GetPaperPrintableArea(ctx, &rect, &size, Paper(k.paper)), k.found) << k.paper << k.orientation;
    if (!k.found) {
      EXPECT_EQ(rect.left, -1);
      continue;
    }
    EXPECT_EQ(rect.left, k.rect.left);
    EXPECT_EQ(rect.top, k.rect.top);
    EXPECT_EQ(rect.right, k.rect.right) << k.paper << k.orientation;
    EXPECT_EQ(rect.bottom, k.rect.bottom) << k.paper << k.orientation;
    EXPECT_EQ(size.width, k.size.width);
    EXPECT_EQ(size.length, k.size.length);
  }
}

TEST_F(PageGeometry, ARecordWhoseConditionFailsIsPassedOver) {
  PaperRect rect;
  PaperPair size;
  // Paper, resolution and orientation stay the same over both calls, so the change from 1 to 0 can
  // come only from this option. The condition is judged against the settings at the time of the
  // call.
  Choose("ZPD_zdmLiaset", "ZDMLIASET_OFF");
  EXPECT_EQ(GetPaperPrintableArea(ctx, &rect, &size, Paper("IDS_PAPERSIZE_MONARCH")), 1);
  Choose("ZPD_zdmLiaset", "ZDMLIASET_ON");
  EXPECT_EQ(GetPaperPrintableArea(ctx, &rect, &size, Paper("IDS_PAPERSIZE_MONARCH")), 0);
}

TEST_F(PageGeometry, PaperSizesOfTheOptionTheCurrentAndTheOutputPaper) {
  SetRaw(kField_dmPaperSize, 9);
  PaperPair p{};
  ASSERT_EQ(GetPaperSizeOfOption(ctx, &p, kField_dmPaperSize), 1);
  EXPECT_EQ(p.width, 2100);
  EXPECT_EQ(p.length, 2970);
  SetRaw(kField_dmOrientation, 2);
  // With field 0 the answer is still the A4 chosen in dmPaperSize, now with width and length
  // swapped for landscape. Sizes here are in tenths of a millimetre.
  ASSERT_EQ(GetPaperSizeOfOption(ctx, &p, 0), 1);
  EXPECT_EQ(p.width, 2970);
  EXPECT_EQ(p.length, 2100);
  SetRaw(kField_dmOrientation, 1);
  // Output code 1024 gives the size of the input paper, here A4. Code 8 below is a paper of its
  // own, A3, and asking for it must leave the input paper field at 9.
  SetRaw(kField_zdmOutPaperSize, 1024);
  ASSERT_EQ(GetOutputPaperSize(ctx, &p), 1);
  EXPECT_EQ(p.width, 2100);
  SetRaw(kField_zdmOutPaperSize, 8);
  ASSERT_EQ(GetOutputPaperSize(ctx, &p), 1);
  EXPECT_EQ(p.length, 4200);
  EXPECT_EQ(GetOptionValue(ctx, kField_dmPaperSize), 9u);
  SetRaw(kField_dmPaperSize, 70);  // A6: not a paper of the description
  EXPECT_EQ(GetCurrentPaperSize(ctx, &p), 0);
}

TEST_F(PageGeometry, UserPaperSizesComeFromTheSlotsAndTheDevmode) {
  // The free size typed into the DEVMODE.
  SetRaw(kField_dmPaperSize, 256);
  // Only DM_PAPERSIZE is flagged, yet the typed 2000 x 3000 is the answer: paper code 256 does not
  // depend on the width and length flags.
  SetRaw(kField_dmFields, DM_PAPERSIZE);
  SetRaw(kField_dmPaperWidth, 2000);
  SetRaw(kField_dmPaperLength, 3000);
  PaperPair p{};
  ASSERT_EQ(GetCurrentPaperSize(ctx, &p), 1);
  EXPECT_EQ(p.width, 2000);
  EXPECT_EQ(p.length, 3000);
  // A registered size: stored in the user settings and kept in its slot,
  // turned in landscape.
  UserSettingsRoot root;
  ctx->modelInfo->userIniName = u"C:\\user.ini";
  const int index = GetUserSizeSlot(386, ctx);
  FreeSizeSlot& slot = ctx->workArea->userSizes[index];
  // Slots hold dots at 1200 dpi. 9920 * 254 / 1200 is 2099.7, rounded up to 2100 tenths of a
  // millimetre, and 14030 becomes 2970 in the same way.
  slot.width = 9920;
  slot.length = 14030;
  SelectFreeSizeSlot(ctx, index);
  ASSERT_EQ(SaveFreeSizeByIndex(ctx, index), 1);
  // Cleared so that the 9920 read further down proves that looking up paper 386 loads the slot
  // into the free size fields. The field gets the slot's own width, not the turned one.
  SetRaw(kField_wdmFreeSizeWidth, 0);
  SetRaw(kField_dmPaperSize, 386);
  SetRaw(kField_dmOrientation, 2);
  ASSERT_EQ(GetCurrentPaperSize(ctx, &p), 1);
  EXPECT_EQ(p.width, 2970);
  EXPECT_EQ(p.length, 2100);
  EXPECT_EQ(GetOptionChoice(ctx, kField_wdmFreeSizeWidth), 9920u);
  // The output form is not turned by the page; the graphics library turns
  // it by the slot's own orientation.
  slot.orientation = 2;
  ASSERT_EQ(GetUserPaperSize(ctx, &p, 386, 0), 1);
  EXPECT_EQ(p.width, 2100);
  // The variant is set without a context, so it outlasts this call. It is reset to null before the
  // last check to keep later tests on the default library.
  SetLibraryVariant(&kGraphicsLibraryVariant);
  ASSERT_EQ(GetUserPaperSize(ctx, &p, 386, 0), 1);
  SetLibraryVariant(nullptr);
  EXPECT_EQ(p.width, 2970);
}

TEST_F(PageGeometry, StandardPaperBySizeWithItsTolerance) {
  // A printer whose output size offers A4 and Letter, and the output field
  // speaking the paper field's codes.
  UseDescription(ReadTextFile(SmallPrinterDescriptionPath()) +
                 "*OpenUI *ZPD_IDC_PRESET_CHOICE_PRINTSIZE: PickOne\n"
                 "*DefaultZPD_IDC_PRESET_CHOICE_PRINTSIZE: IDS_PAPERSIZE_A4\n"
                 "*ZPD_IDC_PRESET_CHOICE_PRINTSIZE IDS_PAPERSIZE_A4: \"\"\n"
                 "*ZPD_IDC_PRESET_CHOICE_PRINTSIZE IDS_PAPERSIZE_LETTER: \"\"\n"
                 "*CloseUI: *ZPD_IDC_PRESET_CHOICE_PRINTSIZE\n");
  FindFieldDescriptor(ctx, kField_zdmOutPaperSize)->extra->valueMap =
      FindFieldDescriptor(ctx, kField_dmPaperSize)->extra->valueMap;
  struct Case {
    uint16_t width, length;
    int tolerant;
    uint32_t code;
  };
  // The tolerance works upwards only: 2117 x 2987 is 17 over A4 on both sides and matches, 2118 is
  // refused, and so is 2090, which is under. A turned sheet matches too. Without tolerance the
  // size must be exact, and 0 means no paper was found.
  const Case cases[] = {{2110, 2970, 1, 9}, {2090, 2970, 1, 0}, {2970, 2110, 1, 9}, {2110, 2970, 0, 0}, {2100, 2970, 0, 9}, {2117, 2987, 1, 9}, {2118, 2970, 1, 0}, {2159, 2794, 0, 1}, {2970, 4200, 0, 0}};  // A3: not an output size
  for (const Case& k : cases)
    EXPECT_EQ(FindStandardPaperBySize(ctx, k.width, k.length, k.tolerant), k.code) << k.width << "x" << k.length;
}

TEST_F(PageGeometry, CutPositionsRoundAwayFromZero) {
  struct Case {
    int kind;
    uint16_t field;
    int32_t dots;
    int32_t tenths;
  };
  // Dots are at 1200 dpi: 4724 * 254 / 1200 is 999.9 and gives 1000, while 4725 gives 1000.1 and
  // becomes 1001. Negative positions mirror this, so -1 dot is -1 and not 0.
  const Case cases[] = {{3, kField_zdmCutPosHead, 1, 1}, {3, kField_zdmCutPosHead, -1, -1}, {1, kField_zdmAjstPosVer, 0, 0}, {7, kField_zdmCutPosAdjst, 4724, 1000}, {2, kField_zdmAjstPosHor, 4725, 1001}, {6, kField_zdmCutPosWidth, -4725, -1001}};
  for (const Case& k : cases) {
    SetRaw(k.field, uint32_t(k.dots));
    EXPECT_EQ(GetCutPositionInTenthMm(ctx, k.kind), k.tenths) << k.kind << " " << k.dots;
  }
  // The last field set still holds -4725, so the 0 shows that kind 8 does not pick up a
  // neighbour's value.
  EXPECT_EQ(GetCutPositionInTenthMm(ctx, 8), 0);
}

}  // namespace
