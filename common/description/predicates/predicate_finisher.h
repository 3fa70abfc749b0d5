// The finisher predicates: which finisher family is installed, which paper
// sizes it takes, whether the chosen staple or punch position works with how
// the paper lies in the tray and on the sheet, and the feed direction a
// finisher forces.
#pragma once
#include <cstdint>

struct SettingsContext;

enum FinisherFamily : uint8_t {
#define ZOLP_FINISHER_FAMILY(family, ...) kFamily##family,
#include "description/predicates/predicate_finisher_families.def"
#undef ZOLP_FINISHER_FAMILY
  kFinisherFamilyCount,
  kFamilyNone = 0xFF,
};

// Which list of a family a predicate tests: List(family) or List+(family).
enum FinisherSizeList : uint8_t { kSizeListPlain = 0,
                                  kSizeListPlus = 1 };

int IsFinisherInstalled(SettingsContext* ctx, FinisherFamily family);
int IsSizeInFinisherList(SettingsContext* ctx, FinisherFamily family, FinisherSizeList list, uint16_t size);
int IsSizeInLongFeedList(uint16_t size);
int IsSizeInNaeuListA(uint16_t size);
int IsSizeInNaeuListB(uint16_t size);

// The output paper size the predicates test (the resolved zdmOutPaperSize).
uint16_t PredicateOutputPaperSize(SettingsContext* ctx);

// Set predicates: the family is installed, the output size is in its list and
// the main source holds it for portrait feed; the landscape form also keeps
// the long-feed sizes out and needs landscape feed.
int EvaluateFinisherPortSet(SettingsContext* ctx, FinisherFamily family, FinisherSizeList list);
int EvaluateFinisherLandSet(SettingsContext* ctx, FinisherFamily family, FinisherSizeList list);
// The portrait set of the Type14 family, which also refuses Executive, B5 and 93.
int EvaluateType14PortSet(SettingsContext* ctx);
// The Gemma set predicates (807 to 810) and its support-size predicate (811).
int EvaluateGemmaPortSet(SettingsContext* ctx);
int EvaluateGemmaLandSet(SettingsContext* ctx);
int EvaluateGemmaA4LTSet(SettingsContext* ctx);
int EvaluateGemmaMiddleSet(SettingsContext* ctx);
int EvaluateGemmaSupportSize(SettingsContext* ctx);

// The staple and punch position rules of a family for the selected
// zdmStapleType and zdmPunchType (0 for a family without such a rule).
int EvaluateStapleRule(SettingsContext* ctx, FinisherFamily family);
int EvaluateGemmaStapleRule(SettingsContext* ctx);
int EvaluatePunchRule(SettingsContext* ctx, FinisherFamily family);

// The feed direction the installed finisher forces: 1 portrait feed,
// 2 landscape feed, 3 either, 0 no rule.
int GetForcedFeedDirection(SettingsContext* ctx);

// ZPD_FreeSizePunchSupportDot: 1 unless a Duna finisher without punch unit is installed.
int EvaluateFreeSizePunchSupportDot(SettingsContext* ctx);
