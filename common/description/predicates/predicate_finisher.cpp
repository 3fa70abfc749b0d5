// The finisher predicates: families, size lists, staple and punch position
// rules and the forced feed direction.
#include "description/predicates/predicate_finisher.h"

#include <iterator>

#include "description/predicates/predicate_engine.h"
#include "description/predicates/predicate_helpers.h"
#include "settings/units/paper_geometry.h"

namespace {

// Paper codes the rules name.
constexpr uint16_t kLetter = 1, kLegal = 5, kA3 = 8, kA4 = 9, kB4 = 12, kB5 = 13;
constexpr uint16_t kExecutive = 7, kSize93 = 93;

// A zero-ended list of paper codes or option bits.
constexpr int kListCapacity = 16;
using CodeList = uint16_t[kListCapacity];

// The scan stops at the first zero, so code 0 is never found, and the capacity bound ends the
// search in a list that fills all its slots.
bool InZeroList(const uint16_t* list, uint16_t code) {
  for (int i = 0; i < kListCapacity && list[i] != 0; ++i)
    if (list[i] == code) return true;
  return false;
}

// The option bits that announce a family; one set bit is enough for IsFinisherInstalled.
struct FamilyRow {
  CodeList bits;
};

// The same .def generates the FinisherFamily enumerators in the same order, so a family's value is
// its row index here and no search is needed.
constexpr FamilyRow kFamilies[] = {
#define ZOLP_FINISHER_FAMILY(family, ...) {{__VA_ARGS__, 0}},
#include "description/predicates/predicate_finisher_families.def"
#undef ZOLP_FINISHER_FAMILY
};
static_assert(std::size(kFamilies) == kFinisherFamilyCount);

// Enumerators and rows of kSizeLists come from one .def in one order, so kList names index the
// table directly.
enum SizeListId : uint8_t {
#define ZOLP_SIZE_LIST(name, ...) kList##name,
#include "description/predicates/predicate_finisher_sizes.def"
#undef ZOLP_SIZE_LIST
  kSizeListCount
};

// The closing zero takes one of the 16 slots, so a list can name at most 15 codes; a longer one
// fails to compile.
constexpr uint16_t kSizeLists[][kListCapacity] = {
#define ZOLP_SIZE_LIST(name, ...) {__VA_ARGS__, 0},
#include "description/predicates/predicate_finisher_sizes.def"
#undef ZOLP_SIZE_LIST
};

// The sizes of one family. List+ is List with the plus sizes added, and both begin with the shared
// B13 list when startsWithB13 is set. hltWhenInstalled names a family whose presence lets List+
// take code 6 as well.
struct FamilySizesRow {
  FinisherFamily family;
  uint8_t startsWithB13;
  CodeList list;  // List adds
  CodeList plus;  // List+ adds
  FinisherFamily hltWhenInstalled;
};

// Builds a zero-ended list from the .def's arguments. __VA_OPT__ drops the comma when there are
// none: SIZES() gives { 0 } and SIZES(8, 9) gives { 8, 9, 0 }.
#define SIZES(...) \
  { __VA_ARGS__ __VA_OPT__(, ) 0 }
constexpr FamilySizesRow kFamilySizes[] = {
#define ZOLP_FAMILY_SIZES(family, b13, list, plus, hlt) {kFamily##family, b13, list, plus, kFamily##hlt},
#include "description/predicates/predicate_finisher_sizes.def"
#undef ZOLP_FAMILY_SIZES
};
#undef SIZES

constexpr uint16_t kHlt = 6;

// Null means the family has no size row; IsSizeInFinisherList then accepts no size for it.
const FamilySizesRow* FindFamilySizes(FinisherFamily family) {
  for (const FamilySizesRow& row : kFamilySizes)
    if (row.family == family) return &row;
  return nullptr;
}

// How a staple code is judged once family, size and paper have passed; StapleOutcomeValue turns it
// into 0 or 1. ZERO must stay the first enumerator, because outcomes left out at the end of a rule
// row are zero-filled and so refuse the staple.
enum StapleOutcome : uint8_t { ZERO,
                               ONE,
                               X1,
                               X2,
                               X1_NOB5,
                               X2_NOB5,
                               NOB5_OR_L,
                               NOB5,
                               P_NOT68T,
                               P_NOT68F,
                               GP_B5LG,
                               P_B5LG };

// The staple code of each outcome column. The order must match the outcomes in the staple rules
// .def: code 49 is at index 2, so byCode[2] decides it. Reordering one without the other silently
// applies the wrong rule.
constexpr uint16_t kStapleColumns[] = {33, 34, 49, 50, 65, 66, 67, 68, 17, 18, 1, 2};
constexpr int kStapleColumnCount = int(std::size(kStapleColumns));

struct StapleRuleRow {
  FinisherFamily family;
  StapleOutcome byCode[kStapleColumnCount];
};

constexpr StapleRuleRow kStapleRules[] = {
#define ZOLP_STAPLE_RULE(family, ...) {kFamily##family, {__VA_ARGS__}},
#include "description/predicates/predicate_staple_rules.def"
#undef ZOLP_STAPLE_RULE
};

// Selects which punch position function EvaluatePunchRule calls.
enum PunchPositionRule : uint8_t { STANDARD,
                                   CORDA,
                                   FIN4DOM,
                                   VUD };

// The punch rule of a family, with the option bits that rule punching out altogether: one set bit
// in noPunchBits makes EvaluatePunchRule return 0.
struct PunchFamilyRow {
  FinisherFamily family;
  PunchPositionRule rule;
  CodeList noPunchBits;
};

// While the option bit is set, the family takes only the punch codes in allowed. Row order
// matters, since the first set bit decides.
struct PunchVariantRow {
  FinisherFamily family;
  uint16_t bit;
  CodeList allowed;
};

// The .def mixes family and variant rows; defining the other macro as empty makes its rows vanish,
// so each table picks up only its own kind.
constexpr PunchFamilyRow kPunchFamilies[] = {
#define ZOLP_PUNCH_FAMILY(family, rule, ...) {kFamily##family, rule, {__VA_ARGS__ __VA_OPT__(, ) 0}},
#define ZOLP_PUNCH_VARIANT(family, bit, ...)
#include "description/predicates/predicate_punch_rules.def"
#undef ZOLP_PUNCH_VARIANT
#undef ZOLP_PUNCH_FAMILY
};

constexpr PunchVariantRow kPunchVariants[] = {
#define ZOLP_PUNCH_FAMILY(family, rule, ...)
#define ZOLP_PUNCH_VARIANT(family, bit, ...) {kFamily##family, bit, {__VA_ARGS__, 0}},
#include "description/predicates/predicate_punch_rules.def"
#undef ZOLP_PUNCH_VARIANT
#undef ZOLP_PUNCH_FAMILY
};

bool FieldSet(SettingsContext* ctx, uint16_t id) { return ReadPredicateField(ctx, id) != 0; }

// How the output paper lies: P held for portrait feed, L for landscape feed,
// O the page lies landscape on the sheet.
struct Lie {
  // p and l can both be true: automatic source selection may find the same size in two trays fed
  // in different directions.
  bool p, l, o;
  // X1 holds when feed and page orientation agree, X2 when they differ. With both feeds available,
  // both hold whatever o is, because one of the trays always fits.
  bool X1() const { return (p && !o) || (l && o); }
  bool X2() const { return (p && o) || (l && !o); }
};

Lie LieOf(SettingsContext* ctx, uint16_t feedBits) {
  return {(feedBits & kFeedPortrait) != 0, (feedBits & kFeedLandscape) != 0, EvaluatePrintPaperOrient(ctx) != 0};
}

// Expects the caller to have checked that the family is installed, takes the size and has paper
// for it; ONE therefore means no further condition, not unconditional approval.
int StapleOutcomeValue(SettingsContext* ctx, StapleOutcome outcome, const Lie& lie, uint16_t size) {
  // Only the portrait half is cut: B5 in landscape feed with a landscape page still gives 1 under
  // X1_NOB5.
  Lie noB5 = {lie.p && size != kB5, lie.l, lie.o};  // B5 never counts as portrait feed here
  switch (outcome) {
    case ZERO: return 0;
    case ONE: return 1;
    case X1: return lie.X1();
    case X2: return lie.X2();
    case X1_NOB5: return noB5.X1();
    case X2_NOB5: return noB5.X2();
    case NOB5_OR_L: return noB5.p || lie.l;
    case NOB5: return noB5.p;
    case P_NOT68T: return lie.p && !InZeroList(kSizeLists[kListStaple68NotTamsivel], size);
    case P_NOT68F: return lie.p && !InZeroList(kSizeLists[kListStaple68NotFin4Dom], size);
    // Besides the row's own family this needs Gemma installed too; Gemma's own staple check does
    // not come through here.
    case GP_B5LG: return IsFinisherInstalled(ctx, kFamilyGemma) && lie.p && size != kB5 && size != kLegal;
    case P_B5LG: return lie.p && size != kB5 && size != kLegal;
  }
  return 0;
}

// The allowed punch codes of the family's first set variant bit.
bool PunchCodeAllowed(SettingsContext* ctx, FinisherFamily family, uint32_t code) {
  // With no variant bit set for the family, the loop finds nothing and no code is restricted.
  for (const PunchVariantRow& row : kPunchVariants) {
    if (row.family != family || !FieldSet(ctx, row.bit)) continue;
    // The range test comes before the cast, which would otherwise turn a code such as 65537 into 1
    // and match it.
    return code <= 0xFFFF && InZeroList(row.allowed, uint16_t(code));
  }
  return true;
}

// Three- and four-hole codes along the top: landscape feed with a landscape
// page, or portrait feed with a portrait page for sizes outside NAEU list A.
bool HolesAlongTop(const Lie& lie, bool na) { return (lie.l && lie.o) || (lie.p && !lie.o && na); }
bool HolesAlongSide(const Lie& lie, bool na) { return (lie.l && !lie.o) || (lie.p && lie.o && na); }

int StandardPunchPosition(const Lie& lie, uint32_t code, uint16_t size) {
  // na is true for sizes outside list A. It limits only the portrait-feed half of the hole tests,
  // so a list A size can still pass codes 17 and 33 in landscape feed with a landscape page.
  bool na = !IsSizeInNaeuListA(size);
  switch (code) {
    case 1:
    case 49: return lie.X1();
    case 2:
    case 3:
    case 50:
    case 51: return lie.X2();
    case 17:
    case 33: return HolesAlongTop(lie, na);
    case 18:
    case 19:
    case 34:
    case 35: return HolesAlongSide(lie, na);
    default: return 0;
  }
}

// Differs from the standard rule only for codes 49 to 51, where A4 in landscape feed is refused.
// The landscape case is tested first and settles the answer: A4 held both ways with a portrait
// page gives 0 for code 50, where the standard rule gives 1.
int CordaPunchPosition(const Lie& lie, uint32_t code, uint16_t size) {
  switch (code) {
    case 49: return lie.l && lie.o ? size != kA4 : lie.p && !lie.o;
    case 50:
    case 51: return lie.l && !lie.o ? size != kA4 : lie.p && lie.o;
    default: return StandardPunchPosition(lie, code, size);
  }
}

int Fin4DomPunchPosition(const Lie& lie, uint32_t code, uint16_t size) {
  bool na = !IsSizeInNaeuListA(size);
  switch (code) {
    case 1:
    case 49: return lie.X1();
    case 17:
    case 33: return HolesAlongTop(lie, na);
    // Codes 18, 19, 34 and 35 land here too, so list A does not limit them as it does in the
    // standard rule.
    default: return lie.X2();
  }
}

int VudPunchPosition(SettingsContext* ctx, const Lie& lie, uint32_t code, uint16_t size) {
  bool na2 = !IsSizeInNaeuListB(size);
  bool na4 = FieldSet(ctx, kField_zdmOutputOption2TypeFIN4NA2);
  bool a4OrLetter = size == kA4 || size == kLetter;
  // top and topPortrait need opposite page orientations, as do side and sidePortrait, so at most
  // one of the two tests in a case can apply and their order does not matter.
  bool top = lie.l && lie.o, topPortrait = lie.p && !lie.o;
  bool side = lie.l && !lie.o, sidePortrait = lie.p && lie.o;
  switch (code) {
    case 1:
      // With the FIN4NA2 option set, landscape feed is narrowed to A4 and Letter, while portrait
      // feed loses only B4.
      if (top) return !na4 || a4OrLetter;
      if (topPortrait) return !(na4 && size == kB4);
      return 0;
    case 2:
    case 3:
      if (side) return !na4 || a4OrLetter;
      if (sidePortrait) return !(na4 && size == kB4);
      return 0;
    case 17:
      if (top) return a4OrLetter;
      if (topPortrait) return na2;
      return 0;
    case 18:
    case 19:
      if (side) return a4OrLetter;
      if (sidePortrait) return na2;
      return 0;
    case 33:
      // A4 fed by its long edge and A3 fed by its short edge both lead with a 297 mm edge; codes
      // 33 to 35 accept only these two.
      if (top) return size == kA4;
      if (topPortrait) return size == kA3;
      return 0;
    case 34:
    case 35:
      if (side) return size == kA4;
      if (sidePortrait) return size == kA3;
      return 0;
    case 49: return lie.X1();
    case 50:
    case 51: return lie.X2();
    default: return 0;
  }
}

// Portrait feed when the page lies portrait, landscape feed when it lies landscape.
int AlongTop(bool o) { return o ? 2 : 1; }
int AlongSide(bool o) { return o ? 1 : 2; }

// Steps 3 and 4 of the forced feed direction: a punch unit first, then the staple.
int PunchOrStapleFeedDirection(SettingsContext* ctx, FinisherFamily family, uint16_t noPunchBit, bool middleStaple) {
  uint16_t size = PredicateOutputPaperSize(ctx);
  if (!IsSizeInFinisherList(ctx, family, kSizeListPlus, size)) return 0;
  bool o = EvaluatePrintPaperOrient(ctx) != 0;
  if (!FieldSet(ctx, noPunchBit) && FieldSet(ctx, kField_zdmFuncSelectPunch)) {
    switch (uint32_t(ReadPredicateField(ctx, kField_zdmPunchType))) {
      case 1:
      case 17:
      case 33:
      case 49: return AlongTop(o);
      case 2:
      case 3:
      case 18:
      case 19:
      case 34:
      case 35:
      case 50:
      case 51: return AlongSide(o);
      // A punch type not listed forces nothing by itself, so the staple still gets to decide.
      default: break;
    }
  }
  if (!FieldSet(ctx, kField_zdmFuncSelectStaple)) return 3;
  switch (uint32_t(ReadPredicateField(ctx, kField_zdmStapleType))) {
    case 33:
    case 65: return AlongTop(o);
    case 34:
    case 66:
    case 67: return AlongSide(o);
    case 49:
    case 50: return 3;
    case 68: return middleStaple ? 1 : 0;
    default: return 0;
  }
}

}  // namespace

int IsFinisherInstalled(SettingsContext* ctx, FinisherFamily family) {
  // Keeps kFamilyNone (0xFF) from indexing past the table.
  if (family >= kFinisherFamilyCount) return 0;
  const uint16_t* bits = kFamilies[family].bits;
  for (int i = 0; i < kListCapacity && bits[i] != 0; ++i)
    if (FieldSet(ctx, bits[i])) return 1;
  return 0;
}

int IsSizeInFinisherList(SettingsContext* ctx, FinisherFamily family, FinisherSizeList list, uint16_t size) {
  const FamilySizesRow* row = FindFamilySizes(family);
  if (!row || size == 0) return 0;
  if (row->startsWithB13 && InZeroList(kSizeLists[kListB13], size)) return 1;
  if (InZeroList(row->list, size)) return 1;
  if (list != kSizeListPlus) return 0;
  if (InZeroList(row->plus, size)) return 1;
  // Code 6 is accepted on behalf of another family, so this depends on what is installed and not
  // just on the lists.
  return size == kHlt && row->hltWhenInstalled != kFamilyNone && IsFinisherInstalled(ctx, row->hltWhenInstalled);
}

int IsSizeInLongFeedList(uint16_t size) { return size != 0 && InZeroList(kSizeLists[kListLongFeed], size); }
int IsSizeInNaeuListA(uint16_t size) { return size != 0 && InZeroList(kSizeLists[kListNaeuA], size); }
int IsSizeInNaeuListB(uint16_t size) { return size != 0 && InZeroList(kSizeLists[kListNaeuB], size); }

uint16_t PredicateOutputPaperSize(SettingsContext* ctx) { return uint16_t(ResolveOutputPaperSize(ctx)); }

int EvaluateFinisherPortSet(SettingsContext* ctx, FinisherFamily family, FinisherSizeList list) {
  if (!IsFinisherInstalled(ctx, family)) return 0;
  uint16_t size = PredicateOutputPaperSize(ctx);
  // The last argument is a feed bit number, 0 for portrait and 1 for landscape, not one of the
  // kFeedPortrait and kFeedLandscape masks.
  return IsSizeInFinisherList(ctx, family, list, size) && MainSourceHoldsPaper(ctx, size, 0);
}

int EvaluateFinisherLandSet(SettingsContext* ctx, FinisherFamily family, FinisherSizeList list) {
  if (!IsFinisherInstalled(ctx, family)) return 0;
  uint16_t size = PredicateOutputPaperSize(ctx);
  return IsSizeInFinisherList(ctx, family, list, size) && !IsSizeInLongFeedList(size) &&
         MainSourceHoldsPaper(ctx, size, 1);
}

int EvaluateType14PortSet(SettingsContext* ctx) {
  if (!IsFinisherInstalled(ctx, kFamilyType14)) return 0;
  uint16_t size = PredicateOutputPaperSize(ctx);
  if (size == kExecutive || size == kB5 || size == kSize93) return 0;
  return IsSizeInFinisherList(ctx, kFamilyType14, kSizeListPlain, size) && MainSourceHoldsPaper(ctx, size, 0);
}

int EvaluateGemmaPortSet(SettingsContext* ctx) {
  if (!IsFinisherInstalled(ctx, kFamilyGemma)) return 0;
  uint16_t size = PredicateOutputPaperSize(ctx);
  // Tests the long-feed list instead of Gemma's own size list; A4 and Letter in portrait feed have
  // their own predicate, EvaluateGemmaA4LTSet.
  return IsSizeInLongFeedList(size) && MainSourceHoldsPaper(ctx, size, 0);
}

int EvaluateGemmaLandSet(SettingsContext* ctx) {
  if (!IsFinisherInstalled(ctx, kFamilyGemma)) return 0;
  uint16_t size = PredicateOutputPaperSize(ctx);
  return (size == kLetter || size == kA4 || size == kB5) && MainSourceHoldsPaper(ctx, size, 1);
}

int EvaluateGemmaA4LTSet(SettingsContext* ctx) {
  if (!IsFinisherInstalled(ctx, kFamilyGemma)) return 0;
  uint16_t size = PredicateOutputPaperSize(ctx);
  return (size == kA4 || size == kLetter) && MainSourceHoldsPaper(ctx, size, 0);
}

int EvaluateGemmaMiddleSet(SettingsContext* ctx) {
  if (!IsFinisherInstalled(ctx, kFamilyGemma)) return 0;
  uint16_t size = PredicateOutputPaperSize(ctx);
  // Refused before the list test, so Legal gives 0 even if the long-feed list names it.
  if (size == kLegal) return 0;
  if (!(size == kA4 || size == kLetter || IsSizeInLongFeedList(size))) return 0;
  return MainSourceHoldsPaper(ctx, size, 0);
}

// Does not ask whether Gemma is installed. Listed sizes pass whatever the trays hold; B5, if not
// listed, passes only when the main source holds it in landscape feed.
int EvaluateGemmaSupportSize(SettingsContext* ctx) {
  uint16_t size = PredicateOutputPaperSize(ctx);
  if (IsSizeInFinisherList(ctx, kFamilyGemma, kSizeListPlain, size)) return 1;
  return size == kB5 && MainSourceHoldsPaper(ctx, size, 1);
}

int EvaluateStapleRule(SettingsContext* ctx, FinisherFamily family) {
  if (family == kFamilyGemma) return EvaluateGemmaStapleRule(ctx);
  const StapleRuleRow* rule = nullptr;
  for (const StapleRuleRow& row : kStapleRules) {
    if (row.family == family) {
      rule = &row;
      break;
    }
  }
  if (!rule || !IsFinisherInstalled(ctx, family)) return 0;
  uint16_t size = PredicateOutputPaperSize(ctx);
  if (!IsSizeInFinisherList(ctx, family, kSizeListPlain, size)) return 0;
  uint32_t code = uint32_t(ReadPredicateField(ctx, kField_zdmStapleType));
  // Type14 is held to codes 49 and 50 here, whatever its rule row says about the other columns.
  if (family == kFamilyType14 && code != 49 && code != 50) return 0;
  uint16_t feedBits = GetSourceFeedBits(ctx, size);
  // No tray of the main source holds the size, so even an outcome of ONE is refused.
  if (feedBits == 0) return 0;
  for (int column = 0; column < kStapleColumnCount; ++column)
    if (kStapleColumns[column] == code) return StapleOutcomeValue(ctx, rule->byCode[column], LieOf(ctx, feedBits), size);
  return 0;
}

int EvaluateGemmaStapleRule(SettingsContext* ctx) {
  if (!IsFinisherInstalled(ctx, kFamilyGemma)) return 0;
  bool port = EvaluateGemmaPortSet(ctx) != 0;
  bool land = EvaluateGemmaLandSet(ctx) != 0;
  bool o = EvaluatePrintPaperOrient(ctx) != 0;
  switch (uint32_t(ReadPredicateField(ctx, kField_zdmStapleType))) {
    case 33:
    // Codes 33 and 34 ignore the page orientation; 65 to 67 need it to suit the feed.
    case 34: return port || land || EvaluateGemmaA4LTSet(ctx);
    case 65: return (port && !o) || (land && o);
    case 66:
    case 67: return (port && o) || (land && !o);
    case 68: return EvaluateGemmaMiddleSet(ctx);
    default: return 0;
  }
}

int EvaluatePunchRule(SettingsContext* ctx, FinisherFamily family) {
  const PunchFamilyRow* rule = nullptr;
  for (const PunchFamilyRow& row : kPunchFamilies) {
    if (row.family == family) {
      rule = &row;
      break;
    }
  }
  if (!rule) return 0;
  for (int i = 0; i < kListCapacity && rule->noPunchBits[i] != 0; ++i)
    if (FieldSet(ctx, rule->noPunchBits[i])) return 0;
  if (!IsFinisherInstalled(ctx, family)) return 0;
  uint16_t size = PredicateOutputPaperSize(ctx);
  // Punching is checked against List+, stapling against the plain list, so a size can be punchable
  // without being stapleable.
  if (!IsSizeInFinisherList(ctx, family, kSizeListPlus, size)) return 0;
  uint16_t feedBits = GetSourceFeedBits(ctx, size);
  if (feedBits == 0) return 0;
  uint32_t code = uint32_t(ReadPredicateField(ctx, kField_zdmPunchType));
  if (!PunchCodeAllowed(ctx, family, code)) return 0;
  Lie lie = LieOf(ctx, feedBits);
  switch (rule->rule) {
    case STANDARD: return StandardPunchPosition(lie, code, size);
    case CORDA: return CordaPunchPosition(lie, code, size);
    case FIN4DOM: return Fin4DomPunchPosition(lie, code, size);
    case VUD: return VudPunchPosition(ctx, lie, code, size);
  }
  return 0;
}

// Gemma, Vorn, Duna and Tamsivel are tried in that order and the first one installed decides, even
// when its answer is 0. Gemma and Vorn look only at the staple; the other two consider the punch
// first.
int GetForcedFeedDirection(SettingsContext* ctx) {
  if (IsFinisherInstalled(ctx, kFamilyGemma)) {
    uint16_t size = PredicateOutputPaperSize(ctx);
    if (!IsSizeInFinisherList(ctx, kFamilyGemma, kSizeListPlain, size)) return 0;
    if (!FieldSet(ctx, kField_zdmFuncSelectStaple)) return 3;
    bool o = EvaluatePrintPaperOrient(ctx) != 0;
    switch (uint32_t(ReadPredicateField(ctx, kField_zdmStapleType))) {
      case 33:
      case 34: return 3;
      case 65: return AlongTop(o);
      case 66:
      case 67: return AlongSide(o);
      case 68: return 1;
      default: return 0;
    }
  }
  if (IsFinisherInstalled(ctx, kFamilyVorn)) {
    uint16_t size = PredicateOutputPaperSize(ctx);
    if (!IsSizeInFinisherList(ctx, kFamilyVorn, kSizeListPlain, size)) return 0;
    if (!FieldSet(ctx, kField_zdmFuncSelectStaple)) return 3;
    bool o = EvaluatePrintPaperOrient(ctx) != 0;
    switch (uint32_t(ReadPredicateField(ctx, kField_zdmStapleType))) {
      case 49:
      case 50: return 3;
      case 65: return AlongTop(o);
      case 66:
      case 67: return AlongSide(o);
      default: return 0;
    }
  }
  if (IsFinisherInstalled(ctx, kFamilyDuna))
    return PunchOrStapleFeedDirection(ctx, kFamilyDuna, kField_zdmOutputOption2TypeFIN2NoPunch, false);
  if (IsFinisherInstalled(ctx, kFamilyTamsivel))
    return PunchOrStapleFeedDirection(ctx, kFamilyTamsivel, kField_zdmOutputOption2TypeFIN4NoPunch, true);
  return 0;
}

int EvaluateFreeSizePunchSupportDot(SettingsContext* ctx) {
  return !(IsFinisherInstalled(ctx, kFamilyDuna) && FieldSet(ctx, kField_zdmOutputOption2TypeFIN2NoPunch));
}
