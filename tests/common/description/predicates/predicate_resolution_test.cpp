// The resolution check (ZPD_ResolutionOverCheck, GetForcedPrintQuality) and
// the dot limits of the coordinate range.
#include "predicate_fixture.h"

#include "description/predicates/predicate_resolution.h"

namespace {

constexpr uint32_t kLoadShareAuto32 = 0, kLoadShareAuto16 = 16;

class ResolutionTest : public PredicateTest {
 protected:
  void Quality(int32_t dpi) { Set(pf::PrintQuality, uint32_t(dpi)); }
  void DstDots(uint32_t width, uint32_t length) {
    Set(pf::DstWidthDot, width);
    Set(pf::DstLengthDot, length);
  }
  void SrcDots(uint32_t width, uint32_t length) {
    Set(pf::SrcWidthDot, width);
    Set(pf::SrcLengthDot, length);
  }
  // Locks the resolution to a code of the resolution table.
  void Lock(uint32_t code) {
    Set(pf::LockResolution, 1);
    Set(pf::LockResolutionBoth, code);
  }
};

TEST_F(ResolutionTest, UpTo600DpiEveryPageFits) {
  Quality(600);
  DstDots(100000, 100000);
  SrcDots(100000, 100000);
  Set(pf::LoadShare, kLoadShareAuto16);
  EXPECT_EQ(GetForcedPrintQuality(ctx, 0), 0);
  // The quality is propagated to the resolution fields on the way.
  EXPECT_EQ(Get(pf::DstResolutionW), 600u);
  EXPECT_EQ(Get(pf::YResolution), 600u);
  EXPECT_EQ(Get(pf::BalanceMacro), 17u);
}

TEST_F(ResolutionTest, SixteenAndThirtyTwoBitCoordinates) {
  Quality(1200);
  Set(pf::OutPaperSize, paper::A3);
  DstDots(32000, 20000);  // beyond 30708, within 32124
  SrcDots(20000, 20000);
  Set(pf::LoadShare, kLoadShareAuto16);
  EXPECT_EQ(GetForcedPrintQuality(ctx, 0), 600);
  EXPECT_EQ(Get(pf::BalanceMacro), 18u);
  Set(pf::LoadShare, kLoadShareAuto32);
  EXPECT_EQ(GetForcedPrintQuality(ctx, 0), 0);
  DstDots(32125, 20000);
  EXPECT_EQ(GetForcedPrintQuality(ctx, 0), 600);
  // Same-as-input output tests the source paper instead.
  Set(pf::OutPaperSize, paper::SameAsInput);
  EXPECT_EQ(GetForcedPrintQuality(ctx, 0), 0);
  SrcDots(32125, 100);
  EXPECT_EQ(GetForcedPrintQuality(ctx, 0), 600);
  // Only the low byte of zdmLoadShare counts: 0x110 is 16.
  SrcDots(100, 100);
  DstDots(30709, 100);
  Set(pf::LoadShare, 0x10);
  EXPECT_EQ(GetForcedPrintQuality(ctx, 0), 600);
}

TEST_F(ResolutionTest, ScaledSourceDotLimit) {
  struct ScaleCase {
    const char* what;
    int scale;
    uint32_t scaleType, scaleH, scaleV;
    int nup;
    uint32_t postKind, nupType;
    uint32_t width, length;
    int expected;
  };
  const ScaleCase cases[] = {
      {"plain, fits", 0, 0, 0, 0, 0, 0, 0, 30708, 30708, 1},
      {"plain, too long", 0, 0, 0, 0, 0, 0, 0, 30708, 30709, 0},
      {"zoom 200 uses the horizontal scale twice", 1, 1, 200, 50, 0, 0, 0, 15000, 15354, 1},
      {"zoom 200, too wide", 1, 1, 200, 50, 0, 0, 0, 15355, 100, 0},
      {"independent scales", 1, 3, 50, 200, 0, 0, 0, 60000, 15354, 1},
      {"independent scales, too long", 1, 3, 50, 200, 0, 0, 0, 60000, 15355, 0},
      {"scale to paper is not scaled", 1, 2, 400, 400, 0, 0, 0, 30000, 30000, 1},
      {"poster 32769 doubles the shorter side", 0, 0, 0, 0, 1, 9, 32769, 15000, 30000, 1},
      {"poster 32769 doubles the length when equal", 0, 0, 0, 0, 1, 9, 32769, 16000, 16000, 0},
      {"poster 32770 doubles both", 0, 0, 0, 0, 1, 9, 32770, 15000, 16000, 0},
      {"poster 32770, small source", 0, 0, 0, 0, 1, 9, 32770, 15000, 15354, 1},
      {"poster kind needed", 0, 0, 0, 0, 1, 8, 32770, 15000, 16000, 1},
      {"poster type 32768 is not a poster", 0, 0, 0, 0, 1, 9, 32768, 30000, 30000, 1},
      {"scaling wins over the poster", 1, 1, 100, 100, 1, 9, 32770, 20000, 20000, 1},
      {"huge sizes and scales do not overflow", 1, 1, 65535, 0, 0, 0, 0, 0x7FFFFFFF, 0, 0},
  };
  for (const ScaleCase& c : cases) {
    Set(pf::FuncScale, c.scale);
    Set(pf::ScaleType, c.scaleType);
    Set(pf::ScaleH, c.scaleH);
    Set(pf::ScaleV, c.scaleV);
    Set(pf::FuncNup, c.nup);
    Set(pf::NupPostKind, c.postKind);
    Set(pf::NupType, c.nupType);
    SrcDots(c.width, c.length);
    EXPECT_EQ(IsScaledSrcPaperWithinDotLimit(ctx), c.expected) << c.what;
  }
}

TEST_F(ResolutionTest, LockedResolutionIsWrittenAndPropagated) {
  // Locked 600 (code 3) while 1200 is set: 855 stores 600, the page fits.
  Lock(3);
  Set(pf::DstResolutionW, 1200);
  Quality(1200);
  DstDots(100000, 100000);
  Set(pf::LoadShare, kLoadShareAuto16);
  EXPECT_EQ(Eval(855), 1);
  EXPECT_EQ(Get(pf::DstResolutionW), 600u);
  EXPECT_EQ(Get(pf::DstResolutionH), 600u);
  EXPECT_EQ(Get(pf::PrintQuality), 600u);
  EXPECT_EQ(Get(pf::YResolution), 600u);
}

TEST_F(ResolutionTest, LockedResolutionThatDoesNotFit) {
  Lock(4);  // 1200 dpi
  Set(pf::LoadShare, kLoadShareAuto16);
  DstDots(100000, 100000);
  // At most: the previous 600 is not above the answer 600, so no change.
  Set(pf::DstResolutionW, 600);
  EXPECT_EQ(Eval(855), 1);
  EXPECT_EQ(Get(pf::DstResolutionW), 1200u);
  Set(pf::DstResolutionW, 2400);
  EXPECT_EQ(Eval(855), 0);
  // Exact form: only a previous value equal to 600 needs no change.
  Quality(300);
  EXPECT_EQ(GetForcedPrintQuality(ctx, 0), 600);
  Quality(600);
  EXPECT_EQ(GetForcedPrintQuality(ctx, 0), 0);
  // A lock below the answer is the answer.
  Lock(6);  // 200 dpi: fits, answer 0 unless the previous value differs
  Quality(1200);
  EXPECT_EQ(GetForcedPrintQuality(ctx, 0), 0);
  EXPECT_EQ(Get(pf::PrintQuality), 200u);
}

TEST_F(ResolutionTest, LockWithoutATableCodeForcesNothing) {
  Lock(99);
  Set(pf::DstResolutionW, 1200);
  Set(pf::LoadShare, kLoadShareAuto16);
  DstDots(100, 100);
  SrcDots(100, 100);
  EXPECT_EQ(Eval(855), 1);
  EXPECT_EQ(Get(pf::DstResolutionW), 1200u);  // no resolution of 0 written
  EXPECT_EQ(Get(pf::PrintQuality), 1200u);
  DstDots(40000, 100);
  EXPECT_EQ(Eval(855), 0);
}

}  // namespace
