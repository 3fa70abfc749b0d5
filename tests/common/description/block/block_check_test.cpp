// A stored block is checked before it is relocated: what the layout writes
// passes, a damaged block is refused instead of being relocated into bad pointers.
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include "description/cache/cache.h"
#include "description_support.h"
#include "test_root.h"

namespace {

class StoredBlockCheck : public MachineRootTest {
 protected:
  void SetUp() override {
    MachineRootTest::SetUp();
    stored = CompileForTest(ReadTextFile(SmallPrinterDescriptionPath())).stored;
    ASSERT_FALSE(stored.empty());
  }
  uint64_t U64(uint64_t at) const {
    uint64_t v;
    std::memcpy(&v, stored.data() + at, 8);
    return v;
  }
  void SetU64(std::vector<BYTE>& bytes, uint64_t at, uint64_t v) { std::memcpy(bytes.data() + at, &v, 8); }
  bool Sound(const std::vector<BYTE>& bytes) { return IsStoredDescriptionBlockSound(bytes.data(), bytes.size()); }
  std::vector<BYTE> stored;
};

TEST_F(StoredBlockCheck, WhatTheLayoutWritesIsSound) {
  EXPECT_TRUE(Sound(stored));
  CompiledDescription empty = CompileForTest("*FileVersion: 7.72\n*CommandString 1: \"x\"\n");
  EXPECT_TRUE(IsStoredDescriptionBlockSound(empty.stored.data(), empty.stored.size()));
}

TEST_F(StoredBlockCheck, DamagedBlocksAreRefused) {
  uint64_t node = U64(offsetof(DescriptionBlock, firstNode));
  uint64_t set = U64(offsetof(DescriptionBlock, firstConstraintSet));
  uint64_t jobStart = U64(offsetof(DescriptionBlock, templates));
  // The second node of the chain is an index-0 node with a value list.
  uint64_t plain = node;
  while (LoadRecord<OptionNode>(stored.data() + plain).index != 0) plain = U64(plain);
  uint64_t other = U64(plain);
  uint64_t rule = FirstStoredListRecord(stored, offsetof(ConstraintSet, rules));
  uint64_t entry = FirstStoredListRecord(stored, offsetof(ConstraintSet, values));
  uint64_t fonts = U64(offsetof(DescriptionBlock, deviceFonts));
  ASSERT_NE(rule, 0u);
  ASSERT_NE(entry, 0u);
  ASSERT_NE(fonts, 0u);
  struct Damage {
    const char* what;
    std::function<void(std::vector<BYTE>&)> apply;
  };
  const Damage damages[] = {
      {"size member", [&](auto& b) { b[32] ^= 1; }},
      {"offset past the end", [&](auto& b) { SetU64(b, offsetof(DescriptionBlock, firstNode), b.size()); }},
      {"offset into the header", [&](auto& b) { SetU64(b, offsetof(DescriptionBlock, firstNode), 100); }},
      {"a cycle in the chain", [&](auto& b) { SetU64(b, plain + offsetof(OptionNode, next), node); }},
      {"a slot that is no node", [&](auto& b) { SetU64(b, offsetof(DescriptionBlock, slots), set + 8); }},
      {"two nodes sharing one value list",
       [&](auto& b) { SetU64(b, other + offsetof(OptionNode, valueData), U64(plain + offsetof(OptionNode, valueData))); }},
      {"a tagged offset into the header", [&](auto& b) { SetU64(b, set + offsetof(ConstraintSet, hide), 1); }},
      {"an untagged condition", [&](auto& b) { SetU64(b, set + offsetof(ConstraintSet, hide), kDescriptionHeaderSize); }},
      {"a set that is not next to the previous one", [&](auto& b) { SetU64(b, set, set + 8); }},
      {"a template item of unknown kind",
       [&](auto& b) { SetU64(b, U64(jobStart + offsetof(CommandBlock, thenPart)) + 8, 9); }},
      {"a template block within itself",
       [&](auto& b) { SetU64(b, jobStart + offsetof(CommandBlock, elsePart), U64(jobStart + offsetof(CommandBlock, thenPart))); }},
      {"an action-rule list that loops back", [&](auto& b) { SetU64(b, rule, rule << 4 | 1); }},
      {"a value-entry list that loops back", [&](auto& b) { SetU64(b, entry, entry << 4 | 1); }},
      {"a device font without a name", [&](auto& b) { SetU64(b, U64(fonts) + offsetof(DescriptionFontEntry, name), 0); }},
      {"a device font entry running off the end", [&](auto& b) { SetU64(b, fonts, b.size() - 8); }},
      {"an unterminated version", [&](auto& b) { std::memset(b.data(), 'x', 32); }},
  };
  for (const Damage& d : damages) {
    std::vector<BYTE> bytes = stored;
    d.apply(bytes);
    EXPECT_FALSE(Sound(bytes)) << d.what;
  }
}

// Lists may share a tail (a list that ends in records another list walked
// is sound) but never come back to a record of their own walk, however far
// back it lies.
TEST_F(StoredBlockCheck, ListsMayShareATailButNotComeBack) {
  auto u64 = [&](uint64_t at) { return U64(at); };
  std::vector<uint64_t> heads;  // the first action rule of each set that has rules
  for (uint64_t set = u64(offsetof(DescriptionBlock, firstConstraintSet)); set;
       set = u64(set + offsetof(ConstraintSet, next)))
    if (uint64_t tagged = u64(set + offsetof(ConstraintSet, rules))) heads.push_back(tagged >> 4);
  ASSERT_GE(heads.size(), 2u);
  const uint64_t first = heads[0], second = heads[1];
  {
    // The first set's list goes on into the second set's list.
    std::vector<BYTE> bytes = stored;
    SetU64(bytes, first, second << 4 | 1);
    EXPECT_TRUE(Sound(bytes));
  }
  {
    // ... and the second set's list comes back to the first set's head.
    std::vector<BYTE> bytes = stored;
    SetU64(bytes, first, second << 4 | 1);
    SetU64(bytes, second, first << 4 | 1);
    EXPECT_FALSE(Sound(bytes));
  }
}

// The walk that checks and relocates in one go turns each link into a
// pointer before the next step proves it: a link near the top of the
// address range must be refused without being added to the block's address.
TEST_F(StoredBlockCheck, ALinkNearTheTopOfTheAddressRangeIsRefusedWhileRelocating) {
  uint64_t node = U64(offsetof(DescriptionBlock, firstNode));
  while (node && (LoadRecord<OptionNode>(stored.data() + node).index != 0 ||
                  !LoadRecord<OptionNode>(stored.data() + node).valueData ||
                  (LoadRecord<OptionNode>(stored.data() + node).type & 0xFF) != kUiPickOne))
    node = U64(node);
  ASSERT_NE(node, 0u);
  const uint64_t value = U64(node + offsetof(OptionNode, valueData));
  for (uint64_t link : {~uint64_t(0) - 0xFF, uint64_t(1) << 63, uint64_t(stored.size())}) {
    SCOPED_TRACE(link);
    std::vector<BYTE> bytes = stored;
    SetU64(bytes, value + offsetof(OptionValue, next), link);
    EXPECT_FALSE(Sound(bytes));
    EXPECT_EQ(CopyRelocatedSoundBlock(bytes.data(), bytes.size()), nullptr);
  }
}

TEST_F(StoredBlockCheck, ACodeWithoutItsEndCellIsRefused) {
  CompiledDescription c = CompileForTest("*Judge 1: 1\n*Exclusive: { ZPD_zdmLiaset Judge1 NULL NULL NULL NULL NULL NULL }\n");
  std::vector<BYTE> bytes = c.stored;
  ASSERT_TRUE(IsStoredDescriptionBlockSound(bytes.data(), bytes.size()));
  ConstraintCell noEnd{kCellConstant, 1};
  std::memcpy(bytes.data() + kDescriptionHeaderSize + 4, &noEnd, 4);  // the end cell of Judge 1
  // The cells run into the set that follows: refused.
  EXPECT_FALSE(IsStoredDescriptionBlockSound(bytes.data(), bytes.size()));
}

}  // namespace
