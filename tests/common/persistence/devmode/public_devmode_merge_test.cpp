// The public DEVMODE merge over the sample description: free sizes, papers
// the option accepts or refuses, scale, duplex, and the graphics library's
// variant.
#include <gtest/gtest.h>
#include "evaluator_fixture.h"
#include "persistence/devmode/public_devmode_merge.h"
#include "settings/fields/field_ids.h"
#include "settings/library/library_variant.h"

namespace {

// Merges an incoming public DEVMODE into the one in the context's record and checks its members,
// its dmFields bits and the options that follow from them. d points into that record, so what the
// merge changes there belongs to the context at once; in plays the caller's DEVMODE. Merge runs
// the member merge first and then hands the merged d to the mapping onto options, while tests of
// the members alone call just the first step.
class PublicDevmodeMerge : public ModelContextTest {
 protected:
  void SetUp() override {
    UseSample();
    Choose("ZPD_DstResolutionW", "ZDMRESO_600");
    d = reinterpret_cast<DEVMODEW*>(ctx->record->bytes);
    d->dmOrientation = 1;
    d->dmPaperSize = 9;
    d->dmFields = DM_ORIENTATION | DM_PAPERSIZE;
  }
  void TearDown() override {
    // The variant is set without naming a context, so it would carry over into later tests if it
    // were not reset here.
    SetLibraryVariant(nullptr);
    ModelContextTest::TearDown();
  }
  void Merge() {
    MergePublicDevmodeFields(d, &in, ctx);
    MapPublicFieldsToOptions(d, &in, ctx);
  }
  DEVMODEW* d = nullptr;
  DEVMODEW in{};
};

TEST_F(PublicDevmodeMerge, AFreeSizeIsTakenAsItsLengthAndWidth) {
  // Length and width are not named, yet they are taken: paper 256, DMPAPER_USER, is described by
  // them.
  in.dmFields = DM_PAPERSIZE;
  in.dmPaperSize = 256;
  in.dmPaperWidth = 2000;
  in.dmPaperLength = 3000;
  MergePublicDevmodeFields(d, &in, ctx);
  EXPECT_EQ(d->dmPaperSize, 256);
  EXPECT_EQ(d->dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH), DWORD(DM_PAPERLENGTH | DM_PAPERWIDTH));
  EXPECT_EQ(d->dmFields & DM_PAPERSIZE, 0u);
  // 2000 tenths of a millimetre at 600 dpi are 4724.4 dots; cut to 4724 and doubled, this is 9448.
  // In the same way 3000 gives 7086.6, then 7086 and 14172.
  EXPECT_EQ(GetOptionChoice(ctx, kField_zdmPaperFreeSizeWidth), 9448u);
  EXPECT_EQ(GetOptionChoice(ctx, kField_zdmPaperFreeSizeLength), 14172u);
}

TEST_F(PublicDevmodeMerge, TheGraphicsLibraryTurnsAFreeSizeInLandscape) {
  SetLibraryVariant(&kGraphicsLibraryVariant);
  d->dmOrientation = 2;
  in.dmFields = DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
  in.dmPaperSize = 256;
  in.dmPaperWidth = 2000;
  in.dmPaperLength = 3000;
  MergePublicDevmodeFields(d, &in, ctx);
  // In landscape the 2000 by 3000 sheet is turned: the given width becomes the length, and the two
  // options swap their numbers against the portrait test.
  EXPECT_EQ(d->dmPaperLength, 2000);
  EXPECT_EQ(GetOptionChoice(ctx, kField_zdmPaperFreeSizeLength), 9448u);
  EXPECT_EQ(GetOptionChoice(ctx, kField_zdmPaperFreeSizeWidth), 14172u);
}

TEST_F(PublicDevmodeMerge, PapersTheOptionAcceptsOrRefuses) {
  struct Case {
    short own, paper, expected, length, width;
  };
  // A refused paper takes the printer's own paper, the one the merge
  // started from, with that paper's length and width; when that one is
  // refused too, the description's default (A4).
  const Case cases[] = {{1, 9, 9, 2970, 2100}, {1, 8, 8, 4200, 2970}, {1, 70, 1, 2794, 2159}, {8, 14, 8, 4200, 2970}, {8, 0, 8, 4200, 2970}, {70, 70, 9, 2970, 2100}, {9, 1, 1, 2794, 2159}};
  // For {1, 70} paper 70 is refused and the own Letter (1) stays, 279.4 by 215.9 mm. For {70, 70}
  // the own paper is refused too, so A4 (9) is taken. A paper of 0 counts as refused.
  for (const Case& k : cases) {
    in = DEVMODEW{};
    in.dmFields = DM_PAPERSIZE;
    in.dmPaperSize = k.paper;
    d->dmPaperSize = k.own;
    d->dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
    MergePublicDevmodeFields(d, &in, ctx);
    EXPECT_EQ(d->dmPaperSize, k.expected) << k.own << " " << k.paper;
    EXPECT_EQ(d->dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH), 0u) << k.paper;
    EXPECT_TRUE(d->dmFields & DM_PAPERSIZE);
    EXPECT_EQ(d->dmPaperLength, k.length) << k.own << " " << k.paper;
    EXPECT_EQ(d->dmPaperWidth, k.width) << k.own << " " << k.paper;
  }
}

// A source, a quality level, a duplex or a colour value the printer lacks
// takes the printer's own setting.
TEST_F(PublicDevmodeMerge, OtherValuesThePrinterLacksTakeItsOwn) {
  d->dmDefaultSource = 1, d->dmPrintQuality = 300, d->dmDuplex = 2, d->dmColor = 1;
  in.dmFields = DM_DEFAULTSOURCE | DM_PRINTQUALITY | DM_DUPLEX | DM_COLOR;
  // Duplex has values 1 to 3 and colour 1 and 2, so 4 and 7 name nothing; DMRES_HIGH is a negative
  // level, not a dpi number.
  in.dmDefaultSource = DMBIN_LOWER, in.dmPrintQuality = DMRES_HIGH, in.dmDuplex = 4, in.dmColor = 7;
  MergePublicDevmodeFields(d, &in, ctx);
  EXPECT_EQ(d->dmDefaultSource, 1);
  EXPECT_EQ(d->dmPrintQuality, 300);
  EXPECT_EQ(d->dmDuplex, 2);
  EXPECT_EQ(d->dmColor, 1);
}

TEST_F(PublicDevmodeMerge, ScaleCopiesAndTheMembersThatFollowQuality) {
  in.dmFields = DM_SCALE | DM_COPIES | DM_TTOPTION | DM_COLOR;
  in.dmScale = 2000;
  in.dmCopies = 1000;
  in.dmTTOption = 9;
  in.dmColor = 2;
  d->dmPrintQuality = 600;
  MergePublicDevmodeFields(d, &in, ctx);
  EXPECT_EQ(d->dmScale, 100);
  EXPECT_EQ(d->dmFields & DM_SCALE, 0u);
  EXPECT_EQ(d->dmCopies, 1);  // the option's range is 1 to 999
  EXPECT_TRUE(d->dmFields & DM_COPIES);
  EXPECT_EQ(d->dmTTOption, 3);
  EXPECT_EQ(d->dmFields & DM_TTOPTION, 0u);
  EXPECT_EQ(d->dmColor, 2);
  EXPECT_EQ(d->dmYResolution, 600);
  EXPECT_EQ(d->dmCollate, 0);  // nothing sorts on this printer
  EXPECT_EQ(d->dmFields & DM_COLLATE, 0u);
}

TEST_F(PublicDevmodeMerge, DuplexTurnsTheDuplexFieldsOn) {
  // A description without duplex options, so that the validation after the
  // merge keeps the types.
  UseDescription("*FileVersion: 7.72\n");
  struct Case {
    short duplex;
    short orientation;
    int32_t typeBefore;
    int on;
    int32_t typeAfter;
  };
  const Case cases[] = {{3, 1, 0, 0, 1}, {2, 1, 0, 0, 3}, {2, 2, 0, 0, 1}, {2, 1, 1, 1, 3}, {3, 1, 19, 1, 17}, {2, 1, 20, 1, 22}, {1, 1, 3, 1, 3}};
  // In these cases the bit of value 2 in the type tells the two duplex kinds apart and the higher
  // bits are kept: 19 becomes 17 and 20 becomes 22. Duplex 2 sets it in portrait and clears it in
  // landscape, and duplex 3 clears it in portrait. Duplex 1 switches the option off but leaves the
  // type.
  for (const Case& k : cases) {
    SetRaw(kField_zdmFuncSelectDuplex, uint64_t(k.on));
    SetRaw(kField_zdmDuplexType, uint64_t(k.typeBefore));
    in = DEVMODEW{};
    in.dmFields = DM_DUPLEX | DM_ORIENTATION;
    in.dmDuplex = k.duplex;
    in.dmOrientation = k.orientation;
    Merge();
    bool expectOn = k.duplex != 1;
    EXPECT_EQ(GetOptionValue(ctx, kField_zdmFuncSelectDuplex), uint64_t(expectOn)) << k.duplex << k.orientation;
    EXPECT_EQ(int32_t(GetOptionValue(ctx, kField_zdmDuplexType)), k.typeAfter) << k.duplex << k.typeBefore;
  }
}

TEST_F(PublicDevmodeMerge, DuplexOfTheDevmodeFromTheOptions) {
  struct Case {
    int on;
    int32_t type;
    short orientation;
    short duplex;
  };
  const Case cases[] = {{0, 1, 1, 1}, {1, 0, 1, 1}, {1, 1, 1, 3}, {1, 1, 2, 2}, {1, 19, 2, 3}, {1, 19, 1, 2}};
  // The way back: with the bit of value 2 set, as in 19, portrait gives 2 and landscape 3; without
  // it, as in 1, the two change places. Duplex switched off, or a type of 0, gives 1.
  for (const Case& k : cases) {
    SetRaw(kField_zdmFuncSelectDuplex, uint64_t(k.on));
    SetRaw(kField_zdmDuplexType, uint64_t(k.type));
    d->dmOrientation = k.orientation;
    SyncDevmodeDuplex(d, ctx);
    EXPECT_EQ(d->dmDuplex, k.duplex) << k.on << " " << k.type << " " << k.orientation;
  }
}

TEST_F(PublicDevmodeMerge, TheMergeRecomputesTheGeometryAndEnvironment) {
  in.dmFields = DM_PAPERSIZE | DM_PRINTQUALITY;
  in.dmPaperSize = 9;
  in.dmPrintQuality = 600;
  d->dmFields |= DM_PRINTQUALITY;
  SetRaw(kField_zdmOutPaperSize, 1024);
  SetRaw(kField_zdmUIModeChange, 1);
  Merge();
  // A4 is 2970 by 2100 tenths of a millimetre; at 600 dpi that is 7015.7 by 4960.6 dots, and the
  // fractions are cut.
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmSrcPaperLengthDot), 7015u);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmDstPaperWidthDot), 4960u);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmPresentUIMode), 1u);
  EXPECT_NE(GetOptionValue(ctx, kField_zdmOther), 0u);
  RecomputeDerivedSettings(ctx->record, ctx, 2);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmExtOutputEMFSpool), 1u);
  EXPECT_EQ(d->dmPrintQuality, 600);
}

}  // namespace
