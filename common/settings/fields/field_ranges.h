// Field ids that code tests as ranges: one named first/last pair each, so a
// range is written once and its ends are the table's own names where the rows
// have names.
#pragma once
#include <cstdint>
#include "settings/fields/field_ids.h"

// The two dense runs of the field table.
constexpr uint16_t kFieldRunOneFirst = kField_dmDeviceName;
// The last row before the second run has no name: taken from the table itself.
constexpr uint16_t kFieldRunOneLast = [] {
  uint16_t last = 0;
#define ZOLP_FIELD_ROW_ID(id, ...) \
  if ((id) < kField_zdmServerLogCode && (id) > last) last = (id);
#define ZOLP_FIELD ZOLP_FIELD_ROW_ID
#define ZOLP_FIELD_UNNAMED ZOLP_FIELD_ROW_ID
#define ZOLP_FIELD_ALIAS ZOLP_FIELD_ROW_ID
#include "settings/catalogue/fields.def"
#undef ZOLP_FIELD_ALIAS
#undef ZOLP_FIELD_UNNAMED
#undef ZOLP_FIELD
#undef ZOLP_FIELD_ROW_ID
  return last;
}();
constexpr uint16_t kFieldRunTwoFirst = kField_zdmServerLogCode;
constexpr uint16_t kFieldRunTwoLast = kField_zdmLockDstResolutionBoth;

// The computed predicate fields of the constraint rules (rows without names).
constexpr uint16_t kPredicateFieldFirst = 743;
constexpr uint16_t kPredicateFieldLast = 934;

// Judge hooks: the core's, the option modules' as a whole, and the two blocks
// of module hooks that the colour-profile and general modules answer.
constexpr uint16_t kJudgeHookCoreFirst = kField_wdmJudgeHookCore00;
constexpr uint16_t kJudgeHookCoreLast = kField_wdmJudgeHookCore031;
constexpr uint16_t kJudgeHookModuleFirst = kField_wdmJudgeHookUcf00;
constexpr uint16_t kJudgeHookModuleLast = kField_wdmJudgeHookUcf915;
constexpr uint16_t kJudgeHookColorProfileFirst = kField_wdmJudgeHookUcf20;
constexpr uint16_t kJudgeHookColorProfileLast = kField_wdmJudgeHookUcf215;
constexpr uint16_t kJudgeHookGeneralFirst = kField_wdmJudgeHookUcf90;
constexpr uint16_t kJudgeHookGeneralLast = kField_wdmJudgeHookUcf915;

// The base media type of custom media 1 to 16 (wdmCustomMedia<n>Quot).
constexpr uint16_t kCustomMediaQuotFirst = kField_wdmCustomMedia1Quot;
constexpr uint16_t kCustomMediaQuotLast = kField_wdmCustomMedia16Quot;

static_assert(kFieldRunTwoLast - kFieldRunTwoFirst == 433);
static_assert(kPredicateFieldFirst == kField_zdmBidiFunc + 1 && kPredicateFieldLast + 1 == kField_wdmFreeSizeName);
static_assert(kJudgeHookModuleLast + 1 == kJudgeHookCoreFirst);
static_assert(kCustomMediaQuotLast - kCustomMediaQuotFirst == 15);
