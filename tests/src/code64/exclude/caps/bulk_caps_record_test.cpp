// The bulk capability record: built whole or not at all, given back once,
// and placed where a 32-bit answer can carry its address.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>
#include "exclude/support/query_support.h"
#include "query_fixture.h"

namespace {

constexpr uint32_t kBulk = 0x80000001u, kFreeBulk = 0x80000002u;

class BulkCapsRecordTest : public OpenedQueryTest {
 protected:
  const char* DescriptionFile() const override { return "tests/fixtures/query/BASICQ01.zpd"; }
};

// The test printer describes no paper-source option, so the names of its
// trays (capability 3) cannot be worked out; a record missing a list it
// should hold is not handed out.
TEST_F(BulkCapsRecordTest, ACapabilityThatFailsFailsTheWholeRecord) {
  int32_t trays = api.getCaps(h, 3, nullptr);
  ASSERT_GT(trays, 0);
  std::vector<char> names(size_t(trays) * 24);
  ASSERT_EQ(api.getCaps(h, 3, names.data()), -1);

  EXPECT_EQ(api.getCaps(h, kBulk, nullptr), 0);
  EXPECT_EQ(api.lastError(h), 100);
  // The handle goes on answering.
  EXPECT_EQ(api.getCaps(h, 1, nullptr), 1);
  EXPECT_EQ(api.getCaps(0, kBulk, nullptr), -1);
}

TEST_F(BulkCapsRecordTest, OnlyARecordHandedOutIsFreed) {
  EXPECT_EQ(api.getCaps(h, kFreeBulk, nullptr), 1);
  // An address the library never handed out is left alone.
  std::vector<BYTE> forged(kBulkCapsRecordBytes, 0xAB);
  BYTE* pointer = forged.data();
  std::memcpy(forged.data(), &pointer, sizeof pointer);
  EXPECT_EQ(api.getCaps(h, kFreeBulk, forged.data()), 1);
  EXPECT_EQ(forged[kBulkCapsRecordBytes - 1], 0xAB);
  EXPECT_EQ(api.getCaps(h, kFreeBulk, forged.data()), 1);
}

TEST(LowMemory, BlocksLieBelow4GBAndStartZeroed) {
  std::vector<BYTE*> blocks;
  for (size_t bytes : {size_t(1144), size_t(1), size_t(70000)}) {
    auto* block = static_cast<BYTE*>(AllocateBelow4GB(bytes));
    ASSERT_NE(block, nullptr) << bytes;
    EXPECT_LT(reinterpret_cast<uintptr_t>(block) + bytes, uintptr_t(1) << 32);
    for (size_t i = 0; i < bytes; ++i) ASSERT_EQ(block[i], 0) << i;
    std::memset(block, 0x5A, bytes);
    blocks.push_back(block);
  }
  EXPECT_NE(blocks[0], blocks[1]);
  for (BYTE* block : blocks) FreeBelow4GB(block);
  EXPECT_EQ(AllocateBelow4GB(0), nullptr);
}

}  // namespace
