// The predicate engine: dispatch by field id over the table of predicate
// fields.
#include "description/predicates/predicate_engine.h"

#include <iterator>

#include "description/predicates/predicate_finisher.h"
#include "description/predicates/predicate_media.h"
#include "description/predicates/predicate_resolution.h"
#include "description/predicates/predicate_trays.h"
#include "settings/units/paper_geometry.h"

namespace {

using PredicateRule = int (*)(SettingsContext* ctx, int32_t a, int32_t b);

// The table stores plain integers, so the family is cast back here without a range check; a row
// must hold a valid family number.
FinisherFamily Family(int32_t a) { return FinisherFamily(a); }

// Fills the rows of ids that have no predicate, so the table stays free of gaps and can be indexed
// directly.
int RuleNone(SettingsContext*, int32_t, int32_t) { return 0; }
// The adapters give differing functions one signature so that a table row can point to any of
// them. Here the row's first number picks the finisher family, while the choice between plus and
// plain size list is fixed by the adapter.
int RulePortSetPlus(SettingsContext* ctx, int32_t a, int32_t) {
  return EvaluateFinisherPortSet(ctx, Family(a), kSizeListPlus);
}
int RuleLandSetPlus(SettingsContext* ctx, int32_t a, int32_t) {
  return EvaluateFinisherLandSet(ctx, Family(a), kSizeListPlus);
}
int RulePortSet(SettingsContext* ctx, int32_t a, int32_t) {
  return EvaluateFinisherPortSet(ctx, Family(a), kSizeListPlain);
}
int RuleLandSet(SettingsContext* ctx, int32_t a, int32_t) {
  return EvaluateFinisherLandSet(ctx, Family(a), kSizeListPlain);
}
// Tests the output paper size, read anew from the settings on each call.
int RuleInList(SettingsContext* ctx, int32_t a, int32_t) {
  return IsSizeInFinisherList(ctx, Family(a), kSizeListPlain, PredicateOutputPaperSize(ctx));
}
int RuleInListPlus(SettingsContext* ctx, int32_t a, int32_t) {
  return IsSizeInFinisherList(ctx, Family(a), kSizeListPlus, PredicateOutputPaperSize(ctx));
}
// Negated: the field is 1 when the size is missing from the list.
int RuleNotInNaeuA(SettingsContext* ctx, int32_t, int32_t) { return !IsSizeInNaeuListA(PredicateOutputPaperSize(ctx)); }
int RuleNotInNaeuB(SettingsContext* ctx, int32_t, int32_t) { return !IsSizeInNaeuListB(PredicateOutputPaperSize(ctx)); }
int RulePunchRule(SettingsContext* ctx, int32_t a, int32_t) { return EvaluatePunchRule(ctx, Family(a)); }
int RuleStapleRule(SettingsContext* ctx, int32_t a, int32_t) { return EvaluateStapleRule(ctx, Family(a)); }
int RuleType14PortSet(SettingsContext* ctx, int32_t, int32_t) { return EvaluateType14PortSet(ctx); }
int RuleFreeSizePunchSupportDot(SettingsContext* ctx, int32_t, int32_t) { return EvaluateFreeSizePunchSupportDot(ctx); }
int RuleGemmaPortSet(SettingsContext* ctx, int32_t, int32_t) { return EvaluateGemmaPortSet(ctx); }
int RuleGemmaLandSet(SettingsContext* ctx, int32_t, int32_t) { return EvaluateGemmaLandSet(ctx); }
int RuleGemmaA4LTSet(SettingsContext* ctx, int32_t, int32_t) { return EvaluateGemmaA4LTSet(ctx); }
int RuleGemmaMiddleSet(SettingsContext* ctx, int32_t, int32_t) { return EvaluateGemmaMiddleSet(ctx); }
int RuleGemmaSupportSize(SettingsContext* ctx, int32_t, int32_t) { return EvaluateGemmaSupportSize(ctx); }
int RulePrintPaperOrient(SettingsContext* ctx, int32_t, int32_t) { return EvaluatePrintPaperOrient(ctx); }
int RuleSameSize(SettingsContext* ctx, int32_t a, int32_t) { return EvaluateSameSize(ctx, uint32_t(a)); }
// The row's number is the feed direction to test for, so one rule can serve several fields.
int RuleForceFeed(SettingsContext* ctx, int32_t a, int32_t) { return GetForcedFeedDirection(ctx) == a; }
int RuleResolutionOverCheck(SettingsContext* ctx, int32_t, int32_t) { return EvaluateResolutionOverCheck(ctx); }
int RuleSamePaper(SettingsContext* ctx, int32_t a, int32_t) { return EvaluateSamePaper(ctx, uint16_t(a)); }
int RuleOutputPaperFit(SettingsContext* ctx, int32_t, int32_t) { return NeedsOutputPaperFit(ctx); }
int RuleSizeClass(SettingsContext* ctx, int32_t a, int32_t) { return EvaluateSizeClass(ctx, a); }
int RuleClassFeedCheck(SettingsContext* ctx, int32_t a, int32_t) { return EvaluateClassFeedCheck(ctx, a); }
// The custom media number n counts from 1: n = 1 gives kCustomMediaQuotFirst itself and n = 3
// gives the id two above it. The second number selects the list.
int RuleCustomMediaInList(SettingsContext* ctx, int32_t n, int32_t list) {
  return IsCustomMediaBaseInList(ctx, uint16_t(kCustomMediaQuotFirst + n - 1), list);
}
int RuleSelectedCustomMedia(SettingsContext* ctx, int32_t kind, int32_t) { return IsSelectedCustomMediaInList(ctx, kind); }
// Here the row's number is a settings field id, narrowed to 16 bits.
int RuleDefaultMode(SettingsContext* ctx, int32_t field, int32_t) { return EvaluateDefaultModeField(ctx, uint16_t(field)); }

// What a and b mean depends on the rule; rules that need no numbers ignore them.
struct PredicateRow {
  uint16_t id;
  PredicateRule rule;
  int32_t a;
  int32_t b;
};

// Each entry of the definition list becomes one row, and the macro puts "Rule" before the rule's
// name, so an entry naming SizeClass calls RuleSizeClass. A new kind of predicate therefore needs
// an adapter of that form above.
constexpr PredicateRow kPredicates[] = {
#define ZOLP_PREDICATE(id, symbol, rule, a, b) {id, Rule##rule, a, b},
#include "description/predicates/predicate_fields.def"
#undef ZOLP_PREDICATE
};

// Must move together with the definition list: 743 to 932 makes 190 rows, and the assertion below
// stops the build on any other count.
constexpr uint16_t kTableLast = 932;
static_assert(std::size(kPredicates) == kTableLast - kPredicateFieldFirst + 1, "one row per id 743 to 932");

// The count alone would not notice two swapped or repeated ids, which would silently answer for
// the wrong field. This compares every row's id with its position at compile time.
constexpr bool RowsInIdOrder() {
  for (size_t i = 0; i < std::size(kPredicates); ++i)
    if (kPredicates[i].id != kPredicateFieldFirst + i) return false;
  return true;
}
static_assert(RowsInIdOrder(), "the table is indexed by id");

}  // namespace

// The range test has to come before the subtraction, since the result indexes the table directly.
// Id 855 becomes index 112; ids above 932 and a null context answer 0.
int32_t EvaluatePredicateField(SettingsContext* ctx, uint16_t id) {
  if (!ctx || id < kPredicateFieldFirst || id > kTableLast) return 0;
  const PredicateRow& row = kPredicates[id - kPredicateFieldFirst];
  // Rules may return any nonzero number for true; callers see exactly 0 or 1, so comparing with 1
  // works.
  return row.rule(ctx, row.a, row.b) ? 1 : 0;
}

// Goes through the table rather than calling the rule, so that this answer and a read of the field
// by id cannot drift apart.
int32_t EvaluateForceFeedPort(SettingsContext* ctx) { return EvaluatePredicateField(ctx, kPredicateForceFeedPort); }

int32_t EvaluateForceFeedLand(SettingsContext* ctx) { return EvaluatePredicateField(ctx, kPredicateForceFeedLand); }
