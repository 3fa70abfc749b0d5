// Condition lists and the values a field's PJL command allows under the
// installed options and the administrator locks.
#include <gtest/gtest.h>
#include <vector>
#include "bare_context.h"
#include "settings/fields/field_ids.h"
#include "settings/pjl/pjl_allowed_values.h"

namespace {

// Checks which values a PJL command may take as options are installed and locks are set. The tests
// run on a fresh BareContext and change its options step by step, so an expectation depends on the
// settings made above it. Allowed calls GetCommandValueList twice, first without room to learn the
// count and then with a vector of exactly that size, and expects both counts to agree. Condition
// lists are tested on hand-built PjlListNode chains, the value lists on real fields.
std::vector<int32_t> Allowed(SettingsContext* ctx, uint16_t field, int skipOff = 0) {
  int count = -1;
  int first = GetCommandValueList(ctx, field, 0, nullptr, &count, skipOff);
  // The sizing call has no room, so it answers 1 as soon as there is a value to store and 0 for an
  // empty list. zdmSortType with OFF left out and no memory set is such an empty list.
  EXPECT_EQ(first, count ? 1 : 0);
  std::vector<int32_t> values(count);
  int again = -1;
  EXPECT_EQ(GetCommandValueList(ctx, field, count, values.data(), &again, skipOff), 0);
  EXPECT_EQ(again, count);
  return values;
}

TEST(PjlConditions, GroupsOfAlternativesOfChains) {
  BareContext c;
  SettingsContext* ctx = c.get();
  EXPECT_TRUE(ConditionListHolds(ctx, nullptr));
  PjlListNode fails{nullptr, kPjlJoinLast, kField_zdmFuncSelectNup, 1};
  EXPECT_FALSE(ConditionListHolds(ctx, &fails));
  // (nup = 1 or duplex = 0) and (staple = 1 and punch = 0, or sort = 1)
  PjlListNode sort{nullptr, kPjlJoinLast, kField_zdmFuncSelectSort, 1};
  // The nodes are built tail first because each holds the address of its successor. The join says
  // how a node meets the next one: And continues the chain, Alternative opens another chain, Last
  // closes the group.
  PjlListNode punch{&sort, kPjlJoinAlternative, kField_zdmFuncSelectPunch, 0};
  PjlListNode staple{&punch, kPjlJoinAnd, kField_zdmFuncSelectStaple, 1};
  PjlListNode duplex{&staple, kPjlJoinLast, kField_zdmFuncSelectDuplex, 0};
  PjlListNode nup{&duplex, kPjlJoinAlternative, kField_zdmFuncSelectNup, 1};
  EXPECT_FALSE(ConditionListHolds(ctx, &nup));  // the second group fails
  SetOptionValue(ctx, kField_zdmFuncSelectStaple, 1);
  EXPECT_TRUE(ConditionListHolds(ctx, &nup));
  SetOptionValue(ctx, kField_zdmFuncSelectPunch, 1);
  EXPECT_FALSE(ConditionListHolds(ctx, &nup));  // the chain breaks
  SetOptionValue(ctx, kField_zdmFuncSelectSort, 1);
  EXPECT_TRUE(ConditionListHolds(ctx, &nup));
  // A first group that holds through its last alternative does not excuse the next group.
  SetOptionValue(ctx, kField_zdmFuncSelectSort, 0);
  // duplex = 0 makes the first group hold, while staple = 1, punch = 1 and sort = 0 fail both
  // chains of the second. An evaluator that stopped at the first group that holds would answer
  // true here.
  SetOptionValue(ctx, kField_zdmFuncSelectDuplex, 0);
  EXPECT_FALSE(ConditionListHolds(ctx, &nup));
}

TEST(PjlConditions, SupportFieldsStandForInstalledOptions) {
  BareContext c;
  SettingsContext* ctx = c.get();
  PjlListNode other{nullptr, kPjlJoinLast, kField_zdmFuncSelectNup, 1};
  PjlListNode lct{&other, kPjlJoinLast, kField_zdmSourceOptionTypeLCT1, 1};
  EXPECT_FALSE(OptionConditionsHold(ctx, &lct));
  // The support fields run parallel to the source option fields, so LCT1 lies as far from the
  // duplex entry in one range as in the other. Setting the support field satisfies
  // OptionConditionsHold, while the source option field itself stays unset.
  SetOptionValue(ctx, uint16_t(kField_zdmInOptionSupportDuplex + (kField_zdmSourceOptionTypeLCT1 - kField_zdmSourceOptionTypeDuplex)), 1);
  EXPECT_TRUE(OptionConditionsHold(ctx, &lct));  // the n-up node takes no part
  EXPECT_FALSE(ConditionListHolds(ctx, &lct));   // nothing is installed
}

TEST(PjlAllowedValues, InstalledOptionsOpenValues) {
  BareContext c;
  SettingsContext* ctx = c.get();
  EXPECT_EQ(Allowed(ctx, kField_dmDefaultSource), (std::vector<int32_t>{7, 1, 3}));
  SetOptionValue(ctx, kField_zdmSourceOptionTypeManual, 1);
  SetOptionValue(ctx, kField_zdmSourceOptionTypeBank, 1);
  EXPECT_EQ(Allowed(ctx, kField_dmDefaultSource), (std::vector<int32_t>{7, 1, 3, 2, 256, 4}));
  EXPECT_EQ(Allowed(ctx, kField_zdmPunchType), (std::vector<int32_t>{0}));
  SetOptionValue(ctx, kField_zdmOutputOption2TypeFIN2NA, 1);
  EXPECT_EQ(Allowed(ctx, kField_zdmPunchType), (std::vector<int32_t>{1, 2, 3, 17, 18, 19, 0}));
  // Sorting needs memory or a disk; OFF is there unless left out.
  EXPECT_EQ(Allowed(ctx, kField_zdmSortType), (std::vector<int32_t>{0}));
  EXPECT_EQ(Allowed(ctx, kField_zdmSortType, 1), (std::vector<int32_t>{}));
  SetOptionValue(ctx, kField_zdmPrinterMemory, 512);
  EXPECT_EQ(Allowed(ctx, kField_zdmSortType), (std::vector<int32_t>{1, 4, 0}));
  char words[64];
  int needed = 0;
  EXPECT_EQ(GetAllowedValueWords(ctx, kField_zdmSortType, sizeof words, words, &needed), 0);
  // SORT, SHIFT and OFF take 5, 6 and 4 bytes with their zeros, and one more zero ends the list,
  // which makes 16. With 15 bytes the call answers 1 and still reports 16.
  EXPECT_EQ(needed, 16);
  EXPECT_EQ(std::string(words, 16), std::string("SORT\0SHIFT\0OFF\0\0", 16));
  EXPECT_EQ(GetAllowedValueWords(ctx, kField_zdmSortType, 15, words, &needed), 1);
  EXPECT_EQ(needed, 16);
}

TEST(PjlAllowedValues, LocksLeaveOnlyTheLockedValue) {
  BareContext c;
  SettingsContext* ctx = c.get();
  SetOptionValue(ctx, kField_zdmLock000InfoBitTray, 1);
  SetOptionValue(ctx, kField_wdmLock001Info, 4);
  EXPECT_EQ(Allowed(ctx, kField_dmDefaultSource), (std::vector<int32_t>{4}));  // manual tray not installed
  // With 5 as the locked value the list is the same three sources that a context without locks
  // gives, so a lock does not always narrow the list to one value.
  SetOptionValue(ctx, kField_wdmLock001Info, 5);
  EXPECT_EQ(Allowed(ctx, kField_dmDefaultSource), (std::vector<int32_t>{7, 1, 3}));
  // The n-up kind lock: OFF refused, only values of the locked kind.
  SetOptionValue(ctx, kField_zdmLock000InfoBitNupKind, 1);
  SetOptionValue(ctx, kField_wdmLock003Info, 2);
  EXPECT_EQ(Allowed(ctx, kField_zdmNUPType), (std::vector<int32_t>{33, 37, 34, 38}));
  SetOptionValue(ctx, kField_zdmLock000InfoBitNupKindAll, 1);
  EXPECT_EQ(Allowed(ctx, kField_zdmNUPType).size(), 15u);
}

TEST(PjlAllowedValues, FieldsWithoutAJobCommandAndSmallCapacities) {
  BareContext c;
  SettingsContext* ctx = c.get();
  // Starting at 9 shows that the count is really written as 0 for a field that has no list.
  int count = 9;
  int32_t one[1];
  EXPECT_EQ(GetAllowedFieldValues(ctx, kField_zdmTray1Paper, 1, one, &count), 0);  // a printer value
  EXPECT_EQ(count, 0);
  EXPECT_EQ(GetAllowedFieldValues(ctx, kField_dmCopies, 1, one, &count), 0);  // numbers from the description
  EXPECT_EQ(GetAllowedFieldValues(ctx, 0, 1, one, &count), 0);
  // One slot for three values answers 1, yet count holds the full 3, so a caller can size its
  // buffer from a failed call.
  EXPECT_EQ(GetAllowedFieldValues(ctx, kField_dmDefaultSource, 1, one, &count), 1);
  EXPECT_EQ(count, 3);
}

}  // namespace
