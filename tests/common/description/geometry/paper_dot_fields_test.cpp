// Source and destination paper dot fields, user sizes and the fit scale over
// the sample description's page tables.
#include <gtest/gtest.h>
#include <cstring>
#include "description/geometry/paper_dot_fields.h"
#include "evaluator_fixture.h"
#include "settings/context/option_helpers.h"
#include "settings/fields/field_ids.h"
#include "settings/library/library_variant.h"
#include "settings/units/paper_geometry.h"
#include "settings/units/user_size_table.h"

namespace {

// Fixture for the dot fields at 600 dpi in portrait. Tests fill a user size slot or choose a
// paper, run one of the compute calls, then compare both the dot fields and the DEVMODE, since the
// calls write to both.
class PaperDotFields : public ModelContextTest {
 protected:
  void SetUp() override {
    UseSample();
    Choose("ZPD_DstResolutionW", "ZDMRESO_600");
    SetRaw(kField_zdmDstResolutionH, 600);
    SetRaw(kField_dmOrientation, 1);
    // The slots below stand for the user sizes as already loaded.
    AddUpdateFlags(ctx, kFreeSizeListLoaded);
  }
  static constexpr DWORD kFreeSizeListLoaded = 0x4000000;
  // The record's bytes start with the DEVMODE, so the compute calls get the context's own one and
  // not a copy.
  DEVMODEW* devmode() { return reinterpret_cast<DEVMODEW*>(ctx->record->bytes); }
  // Reads six fields with consecutive ids: paper length and width, printable length and width,
  // then the two margins. It depends on the source and destination groups keeping that order.
  std::vector<int32_t> Fields(uint16_t first) {
    std::vector<int32_t> v;
    for (int i = 0; i < 6; ++i) v.push_back(int32_t(GetOptionValue(ctx, uint16_t(first + i))));
    return v;
  }
};

TEST_F(PaperDotFields, AStandardPaperTakesItsPrintableArea) {
  SetRaw(kField_dmPaperSize, 9);
  // Starts with the two flags a standard paper must not keep. Afterwards only DM_PAPERSIZE may be
  // set, although the length and width are filled in as well.
  devmode()->dmFields = DM_PAPERLENGTH | DM_PAPERWIDTH;
  ComputeSourcePaperGeometry(9, kField_dmPaperSize, ctx, devmode());
  // The printable size is the area between the margins: 6915 - 100 = 6815 long and 4860 - 100 =
  // 4760 wide.
  EXPECT_EQ(Fields(kField_zdmSrcPaperLengthDot), (std::vector<int32_t>{7015, 4960, 6815, 4760, 100, 100}));
  EXPECT_EQ(devmode()->dmPaperLength, 2970);
  EXPECT_EQ(devmode()->dmPaperWidth, 2100);
  EXPECT_EQ(devmode()->dmFields, DWORD(DM_PAPERSIZE));
  // Same as the input: the destination is computed for A4 too.
  SetRaw(kField_zdmOutPaperSize, 1024);
  ComputeDestinationPaperGeometry(1024, kField_zdmOutPaperSize, ctx, devmode());
  EXPECT_EQ(Fields(kField_zdmDstPaperLengthDot), (std::vector<int32_t>{7015, 4960, 6815, 4760, 100, 100}));
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmDstPaperLengthMM), 2970u);
}

TEST_F(PaperDotFields, APaperWithoutPrintableAreaChangesNothing) {
  SetRaw(kField_zdmSrcPaperLengthDot, 123);
  // This flag is the exception to the test's name: it is cleared even when the paper has no
  // printable area, while the dot fields and the DEVMODE flags stay as they were.
  SetRaw(kField_zdmFuncSelectFreeShortOver, 1);
  devmode()->dmFields = DM_PAPERLENGTH;
  ComputeSourcePaperGeometry(11, kField_dmPaperSize, ctx, devmode());  // A5: no record
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmSrcPaperLengthDot), 123u);
  EXPECT_EQ(devmode()->dmFields, DWORD(DM_PAPERLENGTH));
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmFuncSelectFreeShortOver), 0u);
}

TEST_F(PaperDotFields, UserSizesAreClampedAndCopiedToTheDestination) {
  FreeSizeSlot& slot = ctx->workArea->userSizes[GetUserSizeSlot(387, ctx)];
  slot.width = 20000;   // wider than the model allows
  slot.length = 14030;  // 2970 tenths of a millimetre
  SetRaw(kField_dmPaperSize, 387);
  ComputeSourcePaperGeometry(387, kField_dmPaperSize, ctx, devmode());
  // The width is first cut to 14408, then halved because the slot counts at 1200 dpi and the
  // output is at 600. In tenths of a millimetre 14408 is 3049.7, hence the 3050 below.
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmSrcPaperWidthDot), 7204u);  // 14408 dots at 1200 dpi
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmSrcPaperLengthDot), 7015u);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmFuncSelectFreeShortOver), 0u);
  EXPECT_EQ(devmode()->dmPaperWidth, 3050);
  EXPECT_EQ(devmode()->dmPaperLength, 2970);
  // Unlike a standard paper, a user size keeps all three flags, so the DEVMODE carries its
  // measurements along with the code.
  EXPECT_EQ(devmode()->dmFields & (DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH),
            DWORD(DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH));
  ComputeDestinationPaperGeometry(1024, kField_zdmOutPaperSize, ctx, devmode());
  EXPECT_EQ(Fields(kField_zdmDstPaperLengthDot), Fields(kField_zdmSrcPaperLengthDot));
}

TEST_F(PaperDotFields, TheFreeSizeTypedIntoTheDevmode) {
  SetRaw(kField_dmPrintQuality, 600);
  devmode()->dmPaperLength = 2970;
  devmode()->dmPaperWidth = 2100;
  // Tenths of a millimetre turn into dots with the fraction dropped: 2970 * 600 / 254 is 7015.7
  // and gives 7015.
  ComputeFreeSizePaperDots(devmode(), ctx);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmSrcPaperLengthDot), 7015u);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmSrcPaperWidthDot), 4960u);
}

TEST_F(PaperDotFields, FittingA3OntoA4ScalesTo70) {
  SetRaw(kField_dmPaperSize, 8);
  SetRaw(kField_zdmOutPaperSize, 1025);
  ApplyPaperSizeChange(ctx, 1);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmDstPaperLengthDot), 7015u);
  // A3 is 9920 dots long and the destination 7015, which is 70.7 percent. The fraction is dropped,
  // so the scaled page does not exceed the sheet. Going back to output code 1024 must restore 100.
  EXPECT_EQ(GetOptionChoice(ctx, kField_zdmScaleH), 70u);
  EXPECT_EQ(GetOptionChoice(ctx, kField_zdmScaleV), 70u);
  SetRaw(kField_zdmOutPaperSize, 1024);
  ApplyPaperSizeChange(ctx, 1);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmScaleH), 100u);
}

}  // namespace

namespace {

TEST_F(PaperDotFields, SizesPastTheShortLimitZeroTheDevmodeLength) {
  // Limits that admit sizes past the short-paper limit.
  ctx->modelInfo->customPaperLimits[1] = 200000;
  ctx->modelInfo->customPaperLimits[3] = 200000;
  FreeSizeSlot& slot = ctx->workArea->userSizes[GetUserSizeSlot(385, ctx)];
  slot.width = 9920;
  struct Case {
    int32_t length;
    int over;
  };
  // 154771 dots are 32760 tenths of a millimetre when rounded up, and one dot more gives 32761.
  // The border lies just under 32767, the most that the signed 16-bit dmPaperLength can hold.
  for (const Case& k : {Case{154771, 0}, Case{154772, 1}}) {
    slot.length = k.length;
    devmode()->dmFields = DM_PAPERLENGTH | DM_PAPERWIDTH;
    // A non-zero marker, set again in each round along with the flags, so that a zero length
    // afterwards can only come from the call.
    devmode()->dmPaperLength = 77;
    ComputeSourcePaperGeometry(385, kField_dmPaperSize, ctx, devmode());
    EXPECT_EQ(GetOptionValue(ctx, kField_zdmFuncSelectFreeShortOver), uint64_t(k.over)) << k.length;
    EXPECT_EQ(devmode()->dmPaperLength == 0, k.over == 1) << k.length;
    EXPECT_EQ((devmode()->dmFields & DM_PAPERLENGTH) == 0, k.over == 1) << k.length;
  }
}

}  // namespace


namespace {

TEST_F(PaperDotFields, TheOtherLibrariesHandTheTurnedUserSizeToTheDevmode) {
  FreeSizeSlot& slot = ctx->workArea->userSizes[GetUserSizeSlot(385, ctx)];
  slot.width = 9920;
  slot.length = 14030;
  SetRaw(kField_dmOrientation, 2);
  ComputeSourcePaperGeometryOriented(385, kField_dmPaperSize, ctx, devmode());
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmSrcPaperLengthDot), 4960u);  // turned for the page
  EXPECT_EQ(devmode()->dmPaperLength, 2970);                           // the DEVMODE as the slot holds it
  // The user-interface library reads the resolution of the default copy and
  // keeps the turned size.
  SetLibraryVariant(&kUserInterfaceLibraryVariant);
  FieldEntry* w = FindFieldDescriptor(ctx, kField_zdmDstResolutionW);
  uint16_t defaultDpi = 1200;
  // Only the default copy is set to 1200, while the current resolution stays at 600. The 9920
  // expected below is the slot's width unscaled, which proves that the default copy was read; the
  // current one would give 4960.
  std::memcpy(GetDefaultFieldAddress(ctx, w), &defaultDpi, sizeof defaultDpi);
  ComputeSourcePaperGeometryOriented(385, kField_dmPaperSize, ctx, devmode());
  // Reset before the checks, because the variant is not tied to this test's context and would
  // carry over into later tests.
  SetLibraryVariant(nullptr);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmSrcPaperLengthDot), 9920u);
  EXPECT_EQ(devmode()->dmPaperLength, 2100);
  EXPECT_EQ(IsUserCodeSwitchOn(), 0);
}

}  // namespace
