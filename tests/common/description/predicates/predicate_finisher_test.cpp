// Finisher predicates: families, size lists, staple and punch positions and
// the forced feed direction.
#include "predicate_fixture.h"

#include "description/predicates/predicate_finisher.h"

namespace {

// PrintFromTray1 writes these numbers unchanged into Tray1Orient, so they must stay 0 and 1. The
// helper tests read the same two values back as kFeedPortrait and kFeedLandscape.
constexpr int kPortraitFeed = 0, kLandscapeFeed = 1;

// A job: the installed option bits, the output size held in tray 1 with one
// feed, the page orientation on the sheet (O) and the chosen code.
struct PositionCase {
  // Added to the failure message, because the rows share one loop and the predicate's id alone
  // would not tell which of them failed.
  const char* what;
  uint16_t predicate;
  // An initializer_list does not own its elements. The arrays behind these lists live as long as
  // the namespace-scope tables that hold the rows; a list kept from a temporary row would dangle.
  std::initializer_list<uint16_t> bits;
  uint32_t size;
  int feed;
  // 0 for a portrait page and 1 for a landscape page. This is not the value of the Orientation
  // field, which takes 1 and 2; ArrangeCase translates.
  int o;
  // A staple code or a punch code, depending on the field the test hands to ArrangeCase. The two
  // share numbers, so 33 in one table has nothing to do with 33 in the other.
  uint32_t code;
  int expected;
};

class FinisherTest : public PredicateTest {
 protected:
  // Writes one row into the context that ctx points to at the moment. It sets option bits but
  // clears none, so the caller must supply a context in which no earlier row has left its bits.
  void ArrangeCase(const PositionCase& c, uint16_t codeField) {
    for (uint16_t bit : c.bits) Set(bit, 1);
    // The two-argument form loads tray 1 with the output size itself, so in these rows the main
    // source holds the paper and a 0 has some other cause.
    PrintFromTray1(c.size, c.feed);
    // Must follow PrintFromTray1, which resets the orientation to 1. In the reverse order each
    // landscape row would be tested as a portrait page.
    Set(pf::Orientation, c.o ? 2 : 1);
    Set(codeField, c.code);
  }
};

// Neighbouring rows mostly differ in one input, so that the input which changes the answer is
// visible. Code 34 for predicate 747 on A4 with portrait feed is 0 on a portrait page and 1 on a
// landscape page. Code 68 for predicate 819 is 0 with 10084 alone, 1 once 10059 is added, and 0
// again when the size becomes B5.
const PositionCase kStapleCases[] = {
    {"Corda top, portrait", 747, {10058}, paper::A4, kPortraitFeed, 0, 33, 1},
    {"Corda side, portrait", 747, {10058}, paper::A4, kPortraitFeed, 0, 34, 0},
    {"Corda side, landscape page", 747, {10058}, paper::A4, kPortraitFeed, 1, 34, 1},
    {"Corda two staples", 747, {10050}, paper::A4, kLandscapeFeed, 0, 49, 1},
    {"Corda middle", 747, {10058}, paper::A4, kPortraitFeed, 0, 68, 0},
    {"Corda code 17", 747, {10058}, paper::A4, kPortraitFeed, 0, 17, 1},
    {"Corda code 1", 747, {10058}, paper::A4, kPortraitFeed, 0, 1, 0},
    {"Corda code 2, landscape page", 747, {10058}, paper::A4, kPortraitFeed, 1, 2, 1},
    {"Corda not installed", 747, {}, paper::A4, kPortraitFeed, 0, 49, 0},
    {"Corda size outside its list", 747, {10058}, paper::A5, kPortraitFeed, 0, 49, 0},
    {"Tamsivel middle, portrait feed", 754, {10102}, paper::A4, kPortraitFeed, 0, 68, 1},
    {"Tamsivel middle, landscape feed", 754, {10102}, paper::A4, kLandscapeFeed, 0, 68, 0},
    {"Tamsivel middle, Executive", 754, {10102}, paper::Executive, kPortraitFeed, 0, 68, 0},
    {"Tamsivel code 17", 754, {10102}, paper::A4, kPortraitFeed, 0, 17, 0},
    {"Type14 49 portrait", 762, {10060}, paper::A4, kPortraitFeed, 0, 49, 1},
    {"Type14 49 B5 portrait", 762, {10060}, paper::B5, kPortraitFeed, 0, 49, 0},
    {"Type14 50 landscape page", 762, {10060}, paper::A4, kPortraitFeed, 1, 50, 1},
    {"Type14 33", 762, {10060}, paper::A4, kPortraitFeed, 0, 33, 0},
    {"Duna top, landscape feed and page", 783, {10083}, paper::A4, kLandscapeFeed, 1, 33, 1},
    {"Duna top, landscape feed, portrait page", 783, {10083}, paper::A4, kLandscapeFeed, 0, 33, 0},
    {"Vorn 33", 794, {10061}, paper::A4, kPortraitFeed, 0, 33, 0},
    {"Vorn 49", 794, {10061}, paper::A4, kPortraitFeed, 0, 49, 1},
    {"Vorn 65", 794, {10061}, paper::A4, kPortraitFeed, 0, 65, 1},
    {"Vud 49 B5 portrait feed", 799, {10103}, paper::B5, kPortraitFeed, 0, 49, 0},
    {"Vud 49 B5 landscape feed", 799, {10103}, paper::B5, kLandscapeFeed, 0, 49, 1},
    {"Vud 49 A4 portrait feed", 799, {10103}, paper::A4, kPortraitFeed, 0, 49, 1},
    {"Vud 68 A4", 799, {10103}, paper::A4, kPortraitFeed, 0, 68, 1},
    {"Vud 68 B5", 799, {10103}, paper::B5, kPortraitFeed, 0, 68, 0},
    {"Pavo 68 without Gemma", 819, {10084}, paper::A4, kPortraitFeed, 0, 68, 0},
    {"Pavo 68 with Gemma", 819, {10084, 10059}, paper::A4, kPortraitFeed, 0, 68, 1},
    {"Pavo 68 B5 with Gemma", 819, {10084, 10059}, paper::B5, kPortraitFeed, 0, 68, 0},
    {"Hobb 68 A4", 827, {10082}, paper::A4, kPortraitFeed, 0, 68, 1},
    {"Hobb 68 Legal", 827, {10082}, paper::Legal, kPortraitFeed, 0, 68, 0},
    {"DunaVariant 68 with Gemma", 835, {10090, 10059}, paper::A4, kPortraitFeed, 0, 68, 1},
    {"DunaVariant 68 without Gemma", 835, {10090}, paper::A4, kPortraitFeed, 0, 68, 0},
    {"Fin3Dom 34", 895, {10104}, paper::A4, kLandscapeFeed, 1, 34, 1},
    {"Fin3Dom 49", 895, {10104}, paper::A4, kPortraitFeed, 0, 49, 0},
    {"Fin4Dom 68 A4", 900, {10105}, paper::A4, kPortraitFeed, 0, 68, 1},
    {"Fin4Dom 68 Executive", 900, {10105}, paper::Executive, kPortraitFeed, 0, 68, 0},
    {"Fin4Dom 33", 900, {10105}, paper::A4, kPortraitFeed, 0, 33, 0},
    {"Gemma middle A4", 812, {10059}, paper::A4, kPortraitFeed, 0, 68, 1},
    {"Gemma middle Legal", 812, {10059}, paper::Legal, kPortraitFeed, 0, 68, 0},
    {"Gemma corner A4 portrait feed", 812, {10059}, paper::A4, kPortraitFeed, 0, 33, 1},
    {"Gemma corner A5", 812, {10059}, paper::A5, kPortraitFeed, 0, 33, 0},
    {"Gemma top A3 portrait page", 812, {10059}, paper::A3, kPortraitFeed, 0, 65, 1},
    {"Gemma top A3 landscape page", 812, {10059}, paper::A3, kPortraitFeed, 1, 65, 0},
    {"Gemma side A3 landscape page", 812, {10059}, paper::A3, kPortraitFeed, 1, 66, 1},
};

TEST_F(FinisherTest, StapleCodesByFamily) {
  for (const PositionCase& c : kStapleCases) {
    // A new context for each row keeps installed bits from leaking. With a shared one, bit 10058
    // from the first row would still be set when the row that installs nothing expects 0.
    BareContext fresh;
    SettingsContext* saved = ctx;
    // Set, Eval and PrintFromTray1 all work through ctx, so redirecting this pointer is enough to
    // move the whole arrangement to the new context.
    ctx = fresh.get();
    ArrangeCase(c, pf::StapleType);
    // A non-fatal check lets the loop go on to the other rows and reach the line that restores
    // ctx.
    EXPECT_EQ(Eval(c.predicate), c.expected) << c.what;
    // Restored before fresh is destroyed at the end of the iteration, otherwise ctx would point to
    // a dead context.
    ctx = saved;
  }
}

TEST_F(FinisherTest, StapleRuleNeedsTheSizeInTheMainSource) {
  Set(10058, 1);
  // The three-argument form separates the two sizes: the output is A4 while tray 1 holds A3. Bit
  // 10058 and code 49 are already right for A4, so the 0 comes from the tray's contents.
  PrintFromTray1(paper::A4, paper::A3, kPortraitFeed);
  Set(pf::StapleType, 49);
  EXPECT_EQ(Eval(747), 0);
  // Changes nothing but the loaded paper, which is enough to turn the answer from 0 to 1.
  Set(pf::Tray1Paper, paper::A4);
  EXPECT_EQ(Eval(747), 1);
}

// Several rows install a punch unit's bit without the finisher's own, such as 10086 without 10082,
// and still expect 1 for some codes, so the unit's bit alone brings the rule into force. The unit
// also changes the sizes: predicate 798 with code 1 on B4, portrait feed and page, is 1 under
// 10099 and 0 under 10098.
const PositionCase kPunchCases[] = {
    // Hobb with its North American unit: A4 needs landscape feed for three holes.
    {"Hobb NA, A4, 3 holes top", 826, {10086}, paper::A4, kPortraitFeed, 0, 17, 0},
    {"Hobb NA, A4, 2 holes top", 826, {10086}, paper::A4, kPortraitFeed, 0, 1, 1},
    {"Hobb NA, A4, 2 holes right", 826, {10086}, paper::A4, kPortraitFeed, 0, 2, 0},
    {"Hobb NA, A3, 3 holes top", 826, {10086}, paper::A3, kPortraitFeed, 0, 17, 1},
    {"Hobb NA, 4 holes not offered", 826, {10086}, paper::A3, kPortraitFeed, 0, 33, 0},
    // Corda with the Alto NE unit: the second kind of four holes.
    {"Corda NE, A4, landscape feed and page", 746, {10076}, paper::A4, kLandscapeFeed, 1, 49, 0},
    {"Corda NE, Letter, landscape feed and page", 746, {10076}, paper::Letter, kLandscapeFeed, 1, 49, 1},
    {"Corda NE, A4, portrait feed and page", 746, {10076}, paper::A4, kPortraitFeed, 0, 49, 1},
    {"Corda NE, A4 side, landscape feed", 746, {10076}, paper::A4, kLandscapeFeed, 0, 50, 0},
    {"Corda NE, 2 holes not offered", 746, {10076}, paper::A4, kPortraitFeed, 0, 1, 0},
    {"Corda Alto takes A5 in List+", 746, {10058}, paper::A5, kPortraitFeed, 0, 1, 1},
    {"Corda Alto takes HLT", 746, {10058}, paper::HLT, kPortraitFeed, 0, 1, 1},
    {"Corda Brio refuses HLT", 746, {10050}, paper::HLT, kPortraitFeed, 0, 1, 0},
    // The standard rule.
    {"Duna NA, A3, 3 holes side, landscape page", 782, {10090}, paper::A3, kPortraitFeed, 1, 18, 1},
    {"Duna NA, A4, 3 holes side, landscape feed", 782, {10090}, paper::A4, kLandscapeFeed, 0, 18, 1},
    {"Duna EU, A3, 4 holes top", 782, {10091}, paper::A3, kPortraitFeed, 0, 33, 1},
    {"Duna NA, 4 holes not offered", 782, {10090}, paper::A3, kPortraitFeed, 0, 33, 0},
    {"Duna takes a free size", 782, {10083}, paper::FreeSize1, kPortraitFeed, 0, 1, 1},
    {"Tamsivel NE, 4B holes side", 753, {10100}, paper::A4, kPortraitFeed, 1, 51, 1},
    {"Pavo 2 holes top", 818, {10084}, paper::A4, kPortraitFeed, 0, 1, 1},
    // Fin4Dom allows 17 and 19 but not 18 with its NA unit.
    {"Fin4Dom NA, 18", 899, {10098, 10105}, paper::A3, kPortraitFeed, 1, 18, 0},
    {"Fin4Dom 1-3 unit first", 899, {10105, 10098}, paper::A3, kPortraitFeed, 1, 19, 0},
    {"Fin4Dom NA, 19 side", 899, {10098}, paper::A3, kLandscapeFeed, 0, 19, 1},
    {"Fin4Dom NA, 17 top", 899, {10098}, paper::A3, kPortraitFeed, 0, 17, 1},
    // Vud: its own rule, with the NA4 unit (10098) changing two-hole sizes.
    {"Vud EU, B4 2 holes top", 798, {10099}, paper::B4, kPortraitFeed, 0, 1, 1},
    {"Vud NA, B4 2 holes top", 798, {10098}, paper::B4, kPortraitFeed, 0, 1, 0},
    {"Vud NA, A4 2 holes top, landscape", 798, {10098}, paper::A4, kLandscapeFeed, 1, 1, 1},
    {"Vud NA, B4 2 holes top, landscape", 798, {10098}, paper::B4, kLandscapeFeed, 1, 1, 0},
    {"Vud NA, A3 3 holes top", 798, {10098}, paper::A3, kPortraitFeed, 0, 17, 1},
    {"Vud NA, A4 3 holes top portrait feed", 798, {10098}, paper::A4, kPortraitFeed, 0, 17, 0},
    {"Vud 2Dom, A3 4 holes top", 798, {10103}, paper::A3, kPortraitFeed, 0, 33, 1},
    {"Vud 2Dom, A4 4 holes top", 798, {10103}, paper::A4, kPortraitFeed, 0, 33, 0},
    {"Vud 2Dom, A4 4 holes top landscape", 798, {10103}, paper::A4, kLandscapeFeed, 1, 33, 1},
    {"Vud 2Dom, A4 4 holes side landscape", 798, {10103}, paper::A4, kLandscapeFeed, 0, 35, 1},
};

TEST_F(FinisherTest, PunchCodesByFamily) {
  for (const PositionCase& c : kPunchCases) {
    BareContext fresh;
    SettingsContext* saved = ctx;
    ctx = fresh.get();
    // Differs from the staple loop in the field that receives the code; StapleType stays at zero
    // here.
    ArrangeCase(c, pf::PunchType);
    EXPECT_EQ(Eval(c.predicate), c.expected) << c.what;
    ctx = saved;
  }
}

struct NoPunchCase {
  uint16_t predicate;
  uint16_t install;
  uint16_t noPunch;
  // The answer once both bits are set. The answer before the second bit needs no field, since it
  // must be 1 in each row.
  int expectedWithBit;
};

// Each row is evaluated twice in one context. The first answer must be 1, which proves that the
// rule was satisfied and that a later 0 is due to the added bit.
TEST_F(FinisherTest, NoPunchBitTurnsPunchRulesOff) {
  const NoPunchCase cases[] = {
      {746, 10058, 10077, 0},
      {746, 10058, 10081, 0},
      {753, 10102, 10101, 0},
      {782, 10083, 10093, 0},
      {798, 10102, 10101, 0},
      {818, 10084, 10097, 0},
      {826, 10082, 10089, 0},
      {899, 10105, 10101, 0},
      // DunaVariant has no no-punch test: 10093 is one of its variants.
      {834, 10090, 10093, 1},
  };
  for (const NoPunchCase& c : cases) {
    BareContext fresh;
    ctx = fresh.get();
    Set(c.install, 1);
    PrintFromTray1(paper::A4, kPortraitFeed);
    Set(pf::PunchType, 1);
    EXPECT_EQ(Eval(c.predicate), 1) << c.predicate;
    Set(c.noPunch, 1);
    EXPECT_EQ(Eval(c.predicate), c.expectedWithBit) << c.predicate << " with " << c.noPunch;
  }
  // The loop leaves ctx pointing to its last, already destroyed context, so it goes back to the
  // one the fixture owns.
  ctx = bare_.get();
}

// The steps build on one another in a single context, so moving or removing one changes the
// settings under which the later ones run. Predicates 847 and 848 mirror the result: 847 is 1 for
// direction 1, 848 is 1 for direction 2, and both are 0 for direction 0.
TEST_F(FinisherTest, ForcedFeedDirection) {
  // Gemma decides before Duna: stapling off is 3 for its sizes, 0 otherwise.
  Set(10059, 1);
  Set(10083, 1);
  PrintFromTray1(paper::A4, kPortraitFeed);
  EXPECT_EQ(GetForcedFeedDirection(ctx), 3);
  // Tray 1 still holds A4; the output size alone decides here. It stays A5 for the rest of the
  // test.
  Set(pf::OutPaperSize, paper::A5);  // in Duna's list, not in Gemma's
  EXPECT_EQ(GetForcedFeedDirection(ctx), 0);
  EXPECT_EQ(Eval(847), 0);
  EXPECT_EQ(Eval(848), 0);

  // Duna alone: the punch unit decides first.
  Set(10059, 0);
  Set(pf::FuncPunch, 1);
  Set(pf::PunchType, 1);
  EXPECT_EQ(GetForcedFeedDirection(ctx), 1);
  EXPECT_EQ(Eval(847), 1);
  // The punch code is still 1. Turning the page moves the result from 1 to 2, so the direction
  // depends on the code and the page orientation together.
  Set(pf::Orientation, 2);
  EXPECT_EQ(GetForcedFeedDirection(ctx), 2);
  EXPECT_EQ(Eval(848), 1);
  // Without its punch unit the staple decides.
  Set(10093, 1);
  EXPECT_EQ(GetForcedFeedDirection(ctx), 3);
  Set(pf::FuncStaple, 1);
  // With Duna the middle staple yields 0, while the same code yields 1 for Tamsivel further down.
  Set(pf::StapleType, 68);
  EXPECT_EQ(GetForcedFeedDirection(ctx), 0);

  // Tamsivel: its punch unit decides first, then the staple; the middle
  // staple needs portrait feed.
  Set(10083, 0);
  // Clearing 10083 is not enough, because 10093 installs the Duna family as well.
  Set(10093, 0);
  Set(10102, 1);
  EXPECT_EQ(GetForcedFeedDirection(ctx), 2);
  // With punching off, the staple code 68 left from the Duna steps decides.
  Set(pf::FuncPunch, 0);
  EXPECT_EQ(GetForcedFeedDirection(ctx), 1);
  Set(pf::StapleType, 34);
  EXPECT_EQ(GetForcedFeedDirection(ctx), 1);  // landscape page: along the side
  Set(pf::Orientation, 1);
  EXPECT_EQ(GetForcedFeedDirection(ctx), 2);
}

TEST_F(FinisherTest, FreeSizePunchSupportDot) {
  EXPECT_EQ(Eval(763), 1);
  Set(10093, 1);  // also installs the Duna family
  EXPECT_EQ(Eval(763), 0);
  // Adding 10083 does not bring the 1 back, so the 0 comes from 10093 itself and not from a
  // missing finisher bit.
  Set(10083, 1);
  EXPECT_EQ(Eval(763), 0);
  Set(10093, 0);
  EXPECT_EQ(Eval(763), 1);
}

TEST_F(FinisherTest, SetPredicatesFollowTheFeedAndTheLongFeedList) {
  Set(10082, 1);  // Hobb
  PrintFromTray1(paper::A4, kPortraitFeed);
  EXPECT_EQ(Eval(823), 1);
  EXPECT_EQ(Eval(824), 0);
  // The page stays portrait; the tray's feed alone swaps the two set predicates.
  Set(pf::Tray1Orient, 1);
  EXPECT_EQ(Eval(823), 0);
  EXPECT_EQ(Eval(824), 1);
  // A3 is a long-feed size: no landscape set.
  PrintFromTray1(paper::A3, kLandscapeFeed);
  EXPECT_EQ(Eval(824), 0);
  // Type14 refuses B5 for its portrait set although B5 is in its list.
  Set(10060, 1);
  PrintFromTray1(paper::B5, kPortraitFeed);
  // 761 is the size list and 759 the portrait set, so this pair shows the set refusing a size that
  // its list accepts.
  EXPECT_EQ(Eval(761), 1);
  EXPECT_EQ(Eval(759), 0);
  PrintFromTray1(paper::A4, kPortraitFeed);
  EXPECT_EQ(Eval(759), 1);
}

TEST_F(FinisherTest, SizeListsAnswerWithoutAFinisher) {
  struct ListCase {
    uint16_t predicate;
    uint32_t size;
    int expected;
  };
  const ListCase cases[] = {
      {745, paper::A4, 1},
      {745, paper::A5, 0},
      {748, paper::A5, 1},
      {748, paper::HLT, 0},
      {749, paper::A4, 0},
      {749, paper::A3, 1},
      {752, paper::A3Wide, 1},
      {755, paper::HLT, 1},
      {756, paper::B4, 1},
      {781, 70, 1},
      {784, 449, 1},
      {784, 450, 0},
      {793, paper::A3Wide, 1},
      {797, paper::Executive, 0},
      {800, paper::A3, 1},
      {801, paper::B4, 0},
      {801, paper::A3, 1},
      {811, paper::Legal, 1},
      {811, paper::B5, 0},
      {894, 93, 1},
      {898, paper::A5, 0},
      {901, paper::A5, 1},
      {901, paper::HLT, 1},
  };
  for (const ListCase& c : cases) {
    // No tray is loaded yet, so a 1 shows that the lists look at the output size and not at the
    // paper held. Each row overwrites that size, which is why one context serves them all.
    Set(pf::OutPaperSize, c.size);
    EXPECT_EQ(Eval(c.predicate), c.expected) << c.predicate << " size " << c.size;
  }
  // Every set and rule predicate is 0 with no finisher, whatever the trays hold.
  PrintFromTray1(paper::A4, kPortraitFeed);
  // Code 49 on A4 with portrait feed gives 1 for predicate 747 as soon as 10058 is set, so the
  // zeros below come from the absent finisher and not from unsuitable settings.
  Set(pf::StapleType, 49);
  Set(pf::PunchType, 1);
  for (uint16_t id : {743, 744, 746, 747, 750, 751, 753, 754, 759, 760, 762, 779, 780, 782, 783, 791, 792, 794, 795,
                      796, 798, 799, 807, 808, 809, 810, 812, 815, 816, 818, 819, 823, 824, 826, 827, 831, 832, 834,
                      835, 892, 893, 895, 896, 897, 899, 900})
    EXPECT_EQ(Eval(id), 0) << id;
}

}  // namespace
