// Tray, media and mode predicates: the page's lie on the sheet, same-size and
// same-paper sources, size classes, custom media and locked defaults.
#include <set>

#include "predicate_fixture.h"

#include "description/predicates/predicate_media.h"
#include "description/predicates/predicate_trays.h"
#include "settings/units/paper_geometry.h"

namespace {

struct OrientCase {
  const char* what;
  int orientation;
  int nup;
  uint32_t nupType;
  int duplex;
  uint32_t duplexType;
  int expected;
};

TEST_F(PredicateTest, PrintPaperOrient) {
  const OrientCase cases[] = {
      {"portrait", 1, 0, 0, 0, 0, 0},
      {"landscape", 2, 0, 0, 0, 0, 1},
      {"portrait, two pages a sheet", 1, 1, 1, 0, 0, 1},
      {"landscape, two pages a sheet", 2, 1, 1, 0, 0, 0},
      {"portrait, four pages a sheet", 1, 1, 33, 0, 0, 0},
      {"portrait, layout 18", 1, 1, 18, 0, 0, 1},
      {"portrait, layout 19", 1, 1, 19, 0, 0, 0},
      {"portrait, layout 130", 1, 1, 130, 0, 0, 1},
      {"portrait, layout 164", 1, 1, 164, 0, 0, 1},
      {"portrait, layout 165", 1, 1, 165, 0, 0, 0},
      {"layout type set but n-up off", 1, 0, 1, 0, 0, 0},
      {"portrait booklet", 1, 0, 0, 1, 17, 1},
      {"landscape booklet", 2, 0, 0, 1, 22, 0},
      {"portrait duplex type 3", 1, 0, 0, 1, 3, 0},
      {"portrait duplex type 16", 1, 0, 0, 1, 16, 0},
  };
  for (const OrientCase& c : cases) {
    Set(pf::Orientation, c.orientation);
    Set(pf::FuncNup, c.nup);
    Set(pf::NupType, c.nupType);
    Set(pf::FuncDuplex, c.duplex);
    Set(pf::DuplexType, c.duplexType);
    EXPECT_EQ(Eval(839), c.expected) << c.what;
    EXPECT_EQ(EvaluatePrintPaperOrient(ctx), c.expected) << c.what;
  }
}

struct SameSizeCase {
  const char* what;
  uint16_t trayField;
  uint16_t optionField;
  std::initializer_list<uint16_t> ones;
};

TEST_F(PredicateTest, SameSizePredicatesByTray) {
  const uint16_t kSameSize[] = {840, 841, 842, 843, 844, 845, 846, 849, 850, 852, 853};
  const SameSizeCase cases[] = {
      {"tray 1", pf::Tray1Paper, 0, {840, 841}},
      {"tray 2", pf::Tray2Paper, 0, {840, 842}},
      {"tray 3", pf::Tray3Paper, 0, {840, 843}},
      {"tray 4", pf::Tray4Paper, 0, {840, 844, 849}},
      {"large-capacity tray", pf::LctPaper, 0, {840, 845, 850}},
      {"tray 6", pf::Tray6Paper, 0, {840, 852}},
      {"tray 7", pf::Tray7Paper, 0, {840, 853}},
      {"manual tray", pf::ManualPaper, pf::OptionManual, {840, 846}},
      {"manual tray not installed", pf::ManualPaper, 0, {}},
      {"cover feeder", pf::CoverFeederPaper, 0, {}},
  };
  for (const SameSizeCase& c : cases) {
    BareContext fresh;
    ctx = fresh.get();
    Set(pf::OutPaperSize, paper::B5);
    Set(c.trayField, paper::B5);
    if (c.optionField) Set(c.optionField, 1);
    std::set<uint16_t> ones(c.ones);
    for (uint16_t id : kSameSize) EXPECT_EQ(Eval(id), ones.count(id) ? 1 : 0) << c.what << ": " << id;
  }
  ctx = bare_.get();
}

TEST_F(PredicateTest, SamePaperOfTheCoverSource) {
  PrintFromTray1(paper::A4, 0);
  Set(pf::Tray2Paper, paper::A4);
  Set(pf::CoverInputTray, kSourceTray2);
  EXPECT_EQ(Eval(856), 1);
  Set(pf::Tray2Orient, 1);  // same paper, loaded the other way
  EXPECT_EQ(Eval(856), 0);
  Set(pf::Tray2Orient, 0);
  Set(pf::Tray2Paper, paper::A3);
  EXPECT_EQ(Eval(856), 0);
  // 260 has no tray, so nothing matches whatever the trays hold.
  Set(pf::CoverInputTray, kSourceMassTray4);
  for (uint16_t tray : {pf::Tray1Paper, pf::Tray2Paper, pf::Tray3Paper, pf::Tray4Paper, pf::LctPaper})
    Set(tray, paper::A4);
  EXPECT_EQ(Eval(856), 0);
  // The same rule for the inserted-sheet and chapter sources.
  Set(pf::MPInputTray, kSourceTray3);
  EXPECT_EQ(Eval(857), 1);
  Set(pf::ChapterTray, kSourceMassTray5);  // reads the large-capacity tray
  EXPECT_EQ(Eval(859), 1);
  Set(pf::LctOrient, 1);
  EXPECT_EQ(Eval(859), 0);
}

TEST_F(PredicateTest, SizeClassesByMachine) {
  struct ClassCase {
    uint32_t machine;
    uint32_t size;
    int sizeClass;
  };
  const ClassCase cases[] = {
      {109, paper::A3, 0},
      {109, paper::A4, 0},
      {109, paper::A5, 0},
      {158, paper::A3, 1},
      {158, paper::A4, 2},
      {158, paper::A5, 3},
      {186, 393, 3},
      {144, 448, 3},
      {158, paper::A3Wide, 0},
      {162, paper::A3Wide, 1},
      {162, paper::Letter, 2},
      {158, 449, 0},
  };
  for (const ClassCase& c : cases) {
    Set(pf::MachineId, c.machine);
    Set(pf::OutPaperSize, c.size);
    for (int cls = 1; cls <= 3; ++cls)
      EXPECT_EQ(Eval(uint16_t(861 + cls)), cls == c.sizeClass ? 1 : 0) << c.machine << " " << c.size << " " << cls;
  }
}

TEST_F(PredicateTest, ClassFeedCheck) {
  Set(pf::MachineId, 158);
  Set(pf::Orientation, 1);  // O = 0
  Set(pf::DefaultSource, kSourceTray1);
  Set(pf::Tray2Paper, paper::A3);  // a class-1 paper fed portrait
  // Class 1: only the argument equal to O can hold.
  Set(pf::OutPaperSize, paper::A3);
  EXPECT_EQ(Eval(866), 1);
  EXPECT_EQ(Eval(865), 0);
  Set(pf::Tray2Orient, 1);
  EXPECT_EQ(Eval(866), 0);
  Set(pf::Tray2Orient, 0);
  // Class 2: the other argument asks for a class-1 paper.
  Set(pf::OutPaperSize, paper::A4);
  EXPECT_EQ(Eval(866), 0);  // no source holds A4
  EXPECT_EQ(Eval(865), 1);
  // Class 3: a class-1 or class-2 paper somewhere.
  Set(pf::OutPaperSize, paper::A5);
  EXPECT_EQ(Eval(865), 1);
  EXPECT_EQ(Eval(866), 1);
  // Any use of the manual feed turns the check off.
  Set(pf::CoverInputTray, kSourceManual);
  EXPECT_EQ(Eval(866), 1);  // the cover is off
  Set(pf::FuncCover, 1);
  EXPECT_EQ(Eval(866), 0);
  Set(pf::FuncCover, 0);
  Set(1026, kSourceManual);  // wdmChapterUseTray5
  EXPECT_EQ(Eval(866), 1);
  Set(pf::FuncChapter, 1);
  EXPECT_EQ(Eval(866), 0);
  Set(pf::FuncChapter, 0);
  Set(pf::DefaultSource, kSourceManual);
  EXPECT_EQ(Eval(866), 0);
  // The large-capacity tray of machine 144 is 261, which reads the same tray.
  Set(pf::DefaultSource, kSourceTray1);
  Set(pf::Tray2Paper, 0);
  Set(pf::LctPaper, paper::A3);
  Set(pf::OutPaperSize, paper::A3);
  Set(pf::MachineId, 144);
  EXPECT_EQ(Eval(866), 1);
  Set(pf::MachineId, 109);
  EXPECT_EQ(Eval(866), 0);
}

TEST_F(PredicateTest, CustomMediaPredicates) {
  // Custom medium 3 on an envelope base.
  Set(pf::MediaType, 1027);
  Set(1539, 276);  // wdmCustomMedia3Quot
  EXPECT_EQ(Eval(903), 1);
  EXPECT_EQ(Eval(932), 0);
  EXPECT_EQ(Eval(926), 1);  // ZPD_CustomMedia3NotTray
  EXPECT_EQ(Eval(873), 1);  // ZPD_CustomMedia3QuotCheck
  EXPECT_EQ(Eval(910), 1);  // ZPD_CustomMedia3StapleCheck
  EXPECT_EQ(Eval(918), 1);  // ZPD_CustomMedia3PunchCheck
  EXPECT_EQ(Eval(924), 0);  // medium 1 has no base type
  // Bond is only in list 6; thin paper only in list 0.
  Set(1539, 268);
  EXPECT_EQ(Eval(903), 0);
  EXPECT_EQ(Eval(932), 1);
  Set(1539, 271);
  EXPECT_EQ(Eval(873), 1);
  EXPECT_EQ(Eval(910), 0);
  // A standard medium is not custom, whatever it is.
  Set(pf::MediaType, 276);
  EXPECT_EQ(Eval(903), 0);
  Set(pf::MediaType, 1041);
  EXPECT_EQ(Eval(903), 0);
  // The cover medium, and medium 16.
  Set(pf::CoverMediaType, 1040);
  Set(1552, 2);
  EXPECT_EQ(Eval(905), 1);
  EXPECT_EQ(Eval(886), 1);
  EXPECT_EQ(IsMediaTypeInList(2, 4), 0);  // list 4 does not exist
  EXPECT_EQ(IsMediaTypeInList(2, 5), 1);  // list 5 is list 0
}

TEST_F(PredicateTest, LockedDefaultModes) {
  SetDefault(pf::CopyProtect, 1);
  SetDefault(pf::TonerSave, 1);
  Set(pf::CopyProtect, 0);
  EXPECT_EQ(Eval(890), 0);
  EXPECT_EQ(Eval(891), 0);
  Set(pf::LockDefault, 1);
  EXPECT_EQ(Eval(890), 1);
  EXPECT_EQ(Eval(891), 1);
  // The default copy decides, not the current settings.
  SetDefault(pf::CopyProtect, 0);
  Set(pf::CopyProtect, 1);
  EXPECT_EQ(Eval(890), 0);
}

TEST_F(PredicateTest, OutputPaperSizeResolvesSameAsInput) {
  Set(pf::PaperSize, paper::A3);
  Set(pf::OutPaperSize, paper::SameAsInput);
  Set(pf::DefaultSource, kSourceTray1);
  Set(pf::Tray1Paper, paper::A3);
  EXPECT_EQ(Eval(841), 1);
  // This model has no fit-paper list, so 861 never asks for a fit.
  Set(348, 8);  // zdmFrontFunc with the fit bit
  Set(383, 1);  // zdmExtOutput2A4Fit
  EXPECT_EQ(Eval(861), 0);
  // A fit code prints on the default fit size: A4 outside the Letter region.
  Set(pf::OutPaperSize, 1025);
  Set(pf::Tray1Paper, paper::A4);
  EXPECT_EQ(Eval(841), 1);
}

}  // namespace
