// Paper sources, paper-size classes and the cached field reads of the predicates.
#include "predicate_fixture.h"

namespace {

struct SourceCase {
  uint32_t source;
  uint16_t paperField;
  uint16_t orientField;
};

// Each source code reads its own tray: tray 2 is code 3, tray 3 is code 2,
// and 261 reads the large-capacity tray like 11.
const SourceCase kSourceCases[] = {
    {1, pf::Tray1Paper, pf::Tray1Orient},
    {3, pf::Tray2Paper, pf::Tray2Orient},
    {2, pf::Tray3Paper, pf::Tray3Orient},
    {256, pf::Tray4Paper, 10146},
    {11, pf::LctPaper, pf::LctOrient},
    {261, pf::LctPaper, pf::LctOrient},
    {262, pf::Tray6Paper, 10148},
    {263, pf::Tray7Paper, 10149},
    {286, pf::CoverFeederPaper, 10172},
};

TEST_F(PredicateTest, EachSourceCodeReadsItsOwnTray) {
  for (const SourceCase& c : kSourceCases) {
    SCOPED_TRACE(c.source);
    BareContext fresh;
    SettingsContext* x = fresh.get();
    SetOptionValue(x, c.paperField, paper::A4);
    EXPECT_EQ(GetSourceFeedBitsOf(x, c.source, paper::A4), kFeedPortrait);
    SetOptionValue(x, c.orientField, 1);
    EXPECT_EQ(GetSourceFeedBitsOf(x, c.source, paper::A4), kFeedLandscape);
    EXPECT_EQ(SourceHoldsPaper(x, c.source, paper::A4, 1), 1);
    EXPECT_EQ(SourceHoldsPaper(x, c.source, paper::A4, 0), 0);
    int32_t p = 0, b = 0;
    GetSourceContents(x, c.source, &p, &b);
    EXPECT_EQ(p, int32_t(paper::A4));
    EXPECT_EQ(b, 1);
    // No other source code of the standard trays sees this tray's paper.
    for (uint32_t other : {1u, 3u, 2u, 256u, 262u, 263u, 286u}) {
      bool sameTray = other == c.source;
      EXPECT_EQ(SourceHoldsSize(x, other, paper::A4), sameTray ? 1 : 0) << "source " << other;
    }
  }
}

TEST_F(PredicateTest, Source261BehavesAsLargeCapacityTray) {
  for (uint32_t trayPaper : {0u, uint32_t(paper::A4), uint32_t(paper::TrayFreeSize)}) {
    for (int orient : {0, 1}) {
      Set(pf::LctPaper, trayPaper);
      Set(pf::LctOrient, orient);
      for (uint32_t size : {paper::A4, paper::FreeSize1, 0u}) {
        EXPECT_EQ(GetSourceFeedBitsOf(ctx, 261, uint16_t(size)), GetSourceFeedBitsOf(ctx, 11, uint16_t(size)));
      }
      int32_t p11, b11, p261, b261;
      GetSourceContents(ctx, 11, &p11, &b11);
      GetSourceContents(ctx, 261, &p261, &b261);
      EXPECT_EQ(p11, p261);
      EXPECT_EQ(b11, b261);
    }
  }
}

TEST_F(PredicateTest, CustomSizeMatchesFreeSizeTrayOnlyInStandardTrays) {
  // S = 384 with tray 1 holding a free size fed landscape.
  Set(pf::DefaultSource, kSourceTray1);
  Set(pf::Tray1Paper, paper::TrayFreeSize);
  Set(pf::Tray1Orient, 1);
  EXPECT_EQ(GetSourceFeedBits(ctx, paper::FreeSize1), kFeedLandscape);
  EXPECT_EQ(SourceHoldsSize(ctx, kSourceTray1, paper::FreeSize1), 1);
  // Automatic selection does no free-size matching.
  EXPECT_EQ(GetSourceFeedBitsOf(ctx, kSourceAuto, paper::FreeSize1), 0);
  // Nor does the large-capacity tray.
  Set(pf::LctPaper, paper::TrayFreeSize);
  EXPECT_EQ(SourceHoldsSize(ctx, kSourceLargeCapacity, paper::FreeSize1), 0);
  // A standard size must match the tray exactly.
  EXPECT_EQ(SourceHoldsSize(ctx, kSourceTray1, paper::A4), 0);
}

TEST_F(PredicateTest, AutomaticSelectionSkipsLockedTrays) {
  // A4 in tray 2 (source code 3) only.
  Set(pf::Tray2Paper, paper::A4);
  EXPECT_EQ(GetSourceFeedBitsOf(ctx, kSourceTray2, paper::A4), kFeedPortrait);
  EXPECT_EQ(GetSourceFeedBitsOf(ctx, kSourceAuto, paper::A4), kFeedPortrait);
  Set(pf::Tray2Lock, 1);
  EXPECT_EQ(GetSourceFeedBitsOf(ctx, kSourceTray2, paper::A4), kFeedPortrait);
  EXPECT_EQ(GetSourceFeedBitsOf(ctx, kSourceAuto, paper::A4), 0);
}

TEST_F(PredicateTest, AutomaticSelectionJoinsTrays) {
  Set(pf::Tray1Paper, paper::A4);
  Set(pf::LctPaper, paper::A4);
  Set(pf::LctOrient, 1);
  // The large-capacity tray counts whether or not its option bit is set.
  EXPECT_EQ(GetSourceFeedBitsOf(ctx, kSourceAuto, paper::A4), kFeedPortrait | kFeedLandscape);
  Set(pf::Tray1Lock, 1);
  EXPECT_EQ(GetSourceFeedBitsOf(ctx, kSourceAuto, paper::A4), kFeedLandscape);
  // The multi tray joins only with its option; the cover feeder never does.
  Set(pf::LctPaper, 0);
  Set(pf::MultiPaper, paper::A4);
  Set(pf::CoverFeederPaper, paper::A4);
  EXPECT_EQ(GetSourceFeedBitsOf(ctx, kSourceAuto, paper::A4), 0);
  Set(pf::OptionMulti, 1);
  EXPECT_EQ(GetSourceFeedBitsOf(ctx, kSourceAuto, paper::A4), kFeedPortrait);
}

TEST_F(PredicateTest, ManualSourceTrayFollowsItsOptionBits) {
  Set(pf::ManualPaper, paper::A4);
  Set(pf::MultiPaper, paper::A5);
  Set(pf::MultiOrient, 1);
  // Neither option: no tray, nothing held, contents -1.
  EXPECT_EQ(GetSourceFeedBitsOf(ctx, kSourceManual, paper::A4), 0);
  EXPECT_EQ(GetSourceFeedBitsOf(ctx, kSourceManual, paper::A5), 0);
  int32_t p = 0, b = 0;
  GetSourceContents(ctx, kSourceManual, &p, &b);
  EXPECT_EQ(p, -1);
  EXPECT_EQ(b, -1);
  Set(pf::OptionMulti, 1);
  EXPECT_EQ(GetSourceFeedBitsOf(ctx, kSourceManual, paper::A5), kFeedLandscape);
  GetSourceContents(ctx, kSourceManual, &p, &b);
  EXPECT_EQ(p, int32_t(paper::A5));
  // The manual tray wins when both are installed.
  Set(pf::OptionManual, 1);
  EXPECT_EQ(GetSourceFeedBitsOf(ctx, kSourceManual, paper::A4), kFeedPortrait);
  EXPECT_EQ(GetSourceFeedBitsOf(ctx, kSourceManual, paper::A5), 0);
}

TEST_F(PredicateTest, SourcesWithoutTrayHoldNothing) {
  for (uint32_t source : {kSourceAuto, kSourceMassTray4, 5u, 0u, 0xFFFFFFFFu}) {
    int32_t p = 0, b = 0;
    GetSourceContents(ctx, source, &p, &b);
    EXPECT_EQ(p, -1) << source;
    EXPECT_EQ(b, -1) << source;
  }
  Set(pf::DefaultSource, kSourceTray1);
  Set(pf::Tray1Paper, 0xFFFF);
  // The contents of a source without a tray never match the main source.
  EXPECT_EQ(MainSourceHoldsPaper(ctx, -1, -1), 0);
  EXPECT_EQ(MainSourceHoldsPaper(ctx, 0xFFFF, -1), 0);
}

TEST_F(PredicateTest, EmptyTrayMatchesNoSize) {
  Set(pf::DefaultSource, kSourceTray1);
  EXPECT_EQ(GetSourceFeedBits(ctx, 0), 0);
  EXPECT_EQ(GetSourceFeedBitsOf(ctx, kSourceAuto, 0), 0);
}

TEST_F(PredicateTest, PaperSizeClassesOfSixteenBitCodes) {
  for (uint16_t size : {256, 384, 393, 448, 449}) EXPECT_EQ(IsCustomPaperSize(ctx, size), 1) << size;
  for (uint16_t size : {255, 383, 394, 447, 450, 0x8000 | 384, 0x8000 | 449}) EXPECT_EQ(IsCustomPaperSize(ctx, size), 0) << size;
  for (uint16_t size : {384, 393, 449}) EXPECT_EQ(IsFreeSizeTrayPaper(ctx, size), 1) << size;
  for (uint16_t size : {256, 448, 0x8000 | 384, 0x8000 | 449}) EXPECT_EQ(IsFreeSizeTrayPaper(ctx, size), 0) << size;
}

TEST_F(PredicateTest, CachedReadsFollowTheCurrentSettings) {
  EXPECT_EQ(ReadPredicateField(ctx, pf::Tray1Paper), 0u);
  // The first read keeps the entry; later reads still see every write.
  FieldEntry* entry = FindFieldDescriptor(ctx, pf::Tray1Paper);
  int kept = 0;
  for (FieldEntry* slot : ctx->workArea->predicateFieldSlots) kept += slot == entry;
  EXPECT_EQ(kept, 1);
  Set(pf::Tray1Paper, paper::A3);
  EXPECT_EQ(ReadPredicateField(ctx, pf::Tray1Paper), paper::A3);
  // Fields outside the cache are read too.
  Set(pf::MachineId, 158);
  EXPECT_EQ(ReadPredicateField(ctx, pf::MachineId), 158u);
  // An id that names no field reads 0.
  EXPECT_EQ(ReadPredicateField(ctx, 1600), 0u);
}

}  // namespace
