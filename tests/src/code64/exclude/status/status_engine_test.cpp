// The status-item engines through the exports: sets under the printer's
// rules, the changed-items bitmap, rollback, record versions.
#include "query_fixture.h"

namespace {

using StatusTest = OpenedQueryTest;

TEST_F(StatusTest, SetAndGetBack) {
  EXPECT_EQ(Get(h, kItemDirection), 0u);
  EXPECT_EQ(Set(h, kItemDirection, 1), 0);
  EXPECT_EQ(Get(h, kItemDirection), 1u);
  // A value the option does not have is refused.
  EXPECT_EQ(Set(h, kItemOrder, 7), -1);
  EXPECT_EQ(api.lastError(h), 7);
}

TEST_F(StatusTest, ConsequencesReportedInTheChangedItemsBitmap) {
  BYTE changed[64];
  std::memset(changed, 0xFF, sizeof changed);
  ASSERT_EQ(Set(h, kItemDirection, 1, changed), 0);
  // The direction put the order on; the item set does not report itself.
  EXPECT_TRUE(BitOf(changed, kItemOrder));
  EXPECT_FALSE(BitOf(changed, kItemDirection));
  EXPECT_FALSE(BitOf(changed, kItemReversal));
  EXPECT_EQ(Get(h, kItemOrder), 1u);
  // Nothing moves on a second identical set.
  ASSERT_EQ(Set(h, kItemDirection, 1, changed), 0);
  for (BYTE b : changed) EXPECT_EQ(b, 0);
}

TEST_F(StatusTest, RefusedSetRollsEverythingBack) {
  DEVMODEW before[2] = {};
  ASSERT_EQ(api.getDevmode(h, 4, nullptr), 1236);
  BYTE devmodeBefore[1236], devmodeAfter[1236];
  ASSERT_EQ(api.getDevmode(h, 4, reinterpret_cast<DEVMODEW*>(devmodeBefore)), 1236);
  BYTE changed[64];
  std::memset(changed, 0xFF, sizeof changed);
  // The printer takes reversal back and moves the order on the way: the
  // verify step refuses, and the order must be as it was.
  EXPECT_EQ(Set(h, kItemReversal, 1, changed), -1);
  EXPECT_EQ(api.lastError(h), 7);
  for (BYTE b : changed) EXPECT_EQ(b, 0);
  EXPECT_EQ(Get(h, kItemOrder), 0u);
  EXPECT_EQ(Get(h, kItemReversal), 0u);
  ASSERT_EQ(api.getDevmode(h, 4, reinterpret_cast<DEVMODEW*>(devmodeAfter)), 1236);
  EXPECT_EQ(std::memcmp(devmodeBefore, devmodeAfter, sizeof devmodeBefore), 0);
  (void)before;
}

TEST_F(StatusTest, DisabledOptionRefusedBeforeTheHandler) {
  EXPECT_EQ(Set(h, kItemFaceUp, 1), 0);
  EXPECT_EQ(Set(h, kItemFaceUp, 0), 0);
  ASSERT_EQ(Set(h, kItemDirection, 1), 0);
  EXPECT_EQ(Set(h, kItemFaceUp, 1), -1);
  EXPECT_EQ(api.lastError(h), 7);
  EXPECT_EQ(Get(h, kItemFaceUp), 0u);
}

TEST_F(StatusTest, RecordVersions) {
  ValueRecord r;
  r.value = 1;
  // One above the row version: applied as the row's record, row version back.
  r.version = 2;
  EXPECT_EQ(api.setStatus(h, kItemDirection, &r, nullptr, 1), 1);
  EXPECT_EQ(Get(h, kItemDirection), 1u);
  // Version mode 2 refuses it and changes nothing.
  r.value = 0;
  EXPECT_EQ(api.setStatus(h, kItemDirection, &r, nullptr, 2), 1);
  EXPECT_EQ(Get(h, kItemDirection), 1u);
  // Version 0 counts as 1.
  r.version = 0;
  EXPECT_EQ(api.setStatus(h, kItemDirection, &r, nullptr, 0), 0);
  EXPECT_EQ(Get(h, kItemDirection), 0u);

  // A get: the size for a null record; version 0 writes the row version; a
  // newer version than the row is refused.
  EXPECT_EQ(api.getStatus(h, kItemDirection, nullptr, 0), 32);
  ValueRecord out;
  out.version = 77;
  EXPECT_EQ(api.getStatus(h, kItemDirection, &out, 0), 32);
  EXPECT_EQ(out.version, 1u);
  EXPECT_EQ(api.getStatus(h, kItemDirection, &out, 2), -1);
  EXPECT_EQ(api.lastError(h), 6);
}

TEST_F(StatusTest, RowsWithoutHandlersAndDisabledRows) {
  struct Case {
    uint32_t item;
    int32_t setError;  // the code a set leaves
  } cases[] = {{36, 100}, {37, 2}, {44, 2}, {80, 2}, {0, 2}};
  for (const Case& c : cases) {
    EXPECT_EQ(Set(h, c.item, 1), -1) << c.item;
    EXPECT_EQ(api.lastError(h), c.setError) << c.item;
  }
  // A get of a row without a get handler records nothing.
  SetDriverIniVersion(18);
  ValueRecord r;
  EXPECT_EQ(Set(h, 300, 1), -1);
  EXPECT_EQ(api.getStatus(h, 36, &r, 0), -1);
  EXPECT_EQ(api.lastError(h), 2);
}

TEST_F(StatusTest, ThirtyTwoByteBitmapBelowVersionSix) {
  int32_t five[2] = {0, 5};
  ASSERT_EQ(api.init(h, five), 1);
  BYTE changed[64];
  std::memset(changed, 0xAB, sizeof changed);
  ASSERT_EQ(Set(h, kItemDirection, 1, changed), 0);
  EXPECT_TRUE(BitOf(changed, kItemOrder));
  for (int i = 32; i < 64; ++i) EXPECT_EQ(changed[i], 0xAB) << i;
}

TEST_F(StatusTest, HandlesKeepTheirOwnSettings) {
  uint32_t second = Open(18);
  ASSERT_NE(second, 0u);
  ASSERT_EQ(Set(h, kItemDirection, 1), 0);
  EXPECT_EQ(Get(second, kItemDirection), 0u);
  EXPECT_EQ(Get(h, kItemDirection), 1u);
}

}  // namespace
