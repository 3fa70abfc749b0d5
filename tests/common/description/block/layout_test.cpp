// The stored form of the block: sizes, padding, slots, reference resolution
// and the offsets before relocation.
#include <gtest/gtest.h>
#include <cstring>
#include "description/compiler/compiler_private.h"
#include "description_support.h"
#include "test_root.h"

namespace {

// Small description texts go through CompileForTest, and the result is examined in two views. The
// stored bytes still hold offsets from the start of the block, read by StoredU64, while header()
// leads to the block whose references are usable pointers, read through At and the node helpers.
// Size and offset checks use the first view; checks on chains, slots and defaults follow pointers
// in the second. Tests that walk a block first assert that it exists, since the reads after that
// have no failure path of their own.
class BlockLayout : public MachineRootTest {};

// Copies the 8 bytes out because a record may start at an unaligned offset, where a direct
// uint64_t read would be invalid. There is no bounds check: at + 8 must lie within stored.
uint64_t StoredU64(const std::vector<BYTE>& stored, uint64_t at) {
  uint64_t v = 0;
  std::memcpy(&v, stored.data() + at, 8);
  return v;
}

TEST_F(BlockLayout, TextsArePaddedToEightBytes) {
  // The terminator counts: 7 characters and a zero fill 8 bytes exactly, while 8 characters need 9
  // and so take 16.
  EXPECT_EQ(CompileForTest("*CommandString 1: \"1234567\"\n").header()->totalSize, kDescriptionHeaderSize + 8);
  EXPECT_EQ(CompileForTest("*CommandString 1: \"12345678\"\n").header()->totalSize, kDescriptionHeaderSize + 16);
  // A wide name of 5 characters: (2 * 5 + 9) / 8 * 8 = 16 bytes.
  EXPECT_EQ(CompileForTest("*UIResDLLName: \"a.dll\"\n").header()->totalSize, kDescriptionHeaderSize + 16);
}

TEST_F(BlockLayout, RecordsArePackedWithoutAlignment) {
  CompiledDescription c = CompileForTest(
      "*OpenUI *ZPD_IDC_PRESET_CHOICE_SOURCETRAY: PickSlot\n"
      "*ZPD_IDC_PRESET_CHOICE_SOURCETRAY IDS_SOURCE_TRAY1: \"\"\n"
      "*SlotPaper Slot IDS_SOURCE_TRAY1: {IDS_PAPERSIZE_A4 IDS_PAPERSIZE_LETTER IDS_PAPERSIZE_A5}\n"
      "*CloseUI\n");
  ASSERT_TRUE(c.block);
  // Papers (6 bytes), the 40-byte value, the 48-byte node: the node is not aligned.
  EXPECT_EQ(c.header()->totalSize, kDescriptionHeaderSize + 6 + 40 + 48);
  uint64_t node = StoredU64(c.stored, offsetof(DescriptionBlock, firstNode));
  // The node follows the papers and the value directly: 6 + 40 = 46, which is no multiple of 8.
  EXPECT_EQ(node, kDescriptionHeaderSize + 46);
  EXPECT_EQ(StoredU64(c.stored, node + offsetof(OptionNode, valueData)), kDescriptionHeaderSize + 6);
  auto tray = At<SlotOptionValue>(ValuesOf(NodeOfField(c.header(), 13))[0]);
  EXPECT_EQ(At<uint16_t>(tray.papers + 2), 0x1E5);
}

TEST_F(BlockLayout, ConstraintReferencesAreTaggedOffsets) {
  CompiledDescription c = CompileForTest(
      "*Judge 1: 1\n*Exclusive: { ZPD_zdmLiaset Judge1 NULL NULL NULL NULL NULL NULL }\n");
  ASSERT_TRUE(c.block);
  uint64_t set = StoredU64(c.stored, offsetof(DescriptionBlock, firstConstraintSet));
  EXPECT_EQ(set, kDescriptionHeaderSize + 8);  // after the Judge's two cells
  // A tagged reference is the offset shifted left by four bits with the lowest bit set. The
  // Judge's code is the first thing after the header, so its offset is the header size itself.
  EXPECT_EQ(StoredU64(c.stored, set + offsetof(ConstraintSet, disable)), kDescriptionHeaderSize * 16 + 1);
  // The end of the chain is a plain 0 without the tag bit.
  EXPECT_EQ(StoredU64(c.stored, set + offsetof(ConstraintSet, next)), 0u);
}

TEST_F(BlockLayout, ReferencesThatResolveToNothingAreEmpty) {
  // Of the seven names in the first set just Item1 is declared, and after both sets, so references
  // have to be resolved once the whole text has been read.
  CompiledDescription c = CompileForTest(
      "*Exclusive: { ZPD_zdmLiaset Judge1 Judge2 Item1 Alert1 Transact1 Transact2 Judge3 }\n"
      "*Exclusive: { ZPD_zdmCallSrc NULL NULL Item9 NULL NULL NULL NULL }\n*Item 1: { ZDMLIASET_OFF }\n");
  ASSERT_TRUE(c.block);
  auto first = At<ConstraintSet>(c.header()->firstConstraintSet);
  EXPECT_EQ(first.symbolId, SymbolIdOf("ZPD_zdmLiaset"));
  EXPECT_EQ(first.disable, nullptr);
  EXPECT_EQ(first.hide, nullptr);
  EXPECT_NE(first.values, nullptr);  // Item 1 comes later but is found by number
  EXPECT_EQ(first.alerts, nullptr);
  EXPECT_EQ(first.rules, nullptr);
  EXPECT_EQ(first.information, nullptr);
  // A set whose references all come to nothing still stays in the chain, in source order.
  auto second = At<ConstraintSet>(first.next);
  EXPECT_EQ(second.symbolId, SymbolIdOf("ZPD_zdmCallSrc"));
  EXPECT_EQ(second.values, nullptr);
  EXPECT_EQ(second.next, nullptr);
}

TEST_F(BlockLayout, SlotsHoldTheFirstPlainDeclaration) {
  CompiledDescription c = CompileForTest(
      "*OpenUI *ZPD_IDC_PRESET_CHOICE_MEDIATYPE: PickOne\n*ZPD_IDC_PRESET_CHOICE_MEDIATYPE DMMEDIA_GLOSSY: \"\"\n"
      "*CloseUI\n"
      "*OpenUI *ZPD_IDC_BASIC_CHOICE_MEDIATYPE: PickOne\n*ZPD_IDC_BASIC_CHOICE_MEDIATYPE DMMEDIA_STANDARD: \"\"\n"
      "*CloseUI\n"
      "*OpenUI *ZPD_IDC_EDIT_CHOICE_DUPLEX_TYPE_LAND: Identity *ZPD_IDC_PRESET_CHOICE_MEDIATYPE\n*CloseUI\n");
  ASSERT_TRUE(c.block);
  OptionNode media = NodeOfField(c.header(), 54);
  EXPECT_EQ(media.symbolId, SymbolIdOf("ZPD_IDC_PRESET_CHOICE_MEDIATYPE"));
  std::vector<uint16_t> chain;
  // The chain holds all three options, including the second media type, which lost the slot to the
  // first.
  for (const OptionNode* n = c.header()->firstNode; n; n = At<OptionNode>(n).next)
    chain.push_back(At<OptionNode>(n).symbolId);
  ASSERT_EQ(chain.size(), 3u);
  EXPECT_EQ(chain[1], media.symbolId);  // the Identity option moved to the front
  // An Identity option of a field with no other declaration takes its slot
  // and shares the values of the option it names.
  OptionNode identity = NodeOfField(c.header(), 94);
  EXPECT_EQ(identity.index, media.symbolId);
  // Equal pointers, so the values are shared and not copied.
  EXPECT_EQ(identity.valueData, media.valueData);
}

TEST_F(BlockLayout, IndexedDeclarationKeepsItsDefaultPosition) {
  CompiledDescription c = CompileForTest(
      "*OpenUI *ZPD_zdmLiaset: PickOne\n*DefaultZPD_zdmLiaset: ZDMLIASET_LIASET\n"
      "*ZPD_zdmLiaset: IDList { ZDMLIASET_OFF ZDMLIASET_PASSTHROUGH ZDMLIASET_LIASET }\n*CloseUI\n"
      "*OpenUI *ZPD_zdmLiaset 3: PickOne\n*CloseUI\n"
      "*OpenUI *ZPD_zdmLiaset 4: PickOne\n*DefaultZPD_zdmLiaset: ZDMLIASET_OFF\n*CloseUI\n");
  ASSERT_TRUE(c.block);
  EXPECT_EQ(NodeOfField(c.header(), 724).defaultIndex, 2);
  // Index 3 declares no default and takes over position 2 from the plain declaration. Index 4
  // names ZDMLIASET_OFF, found at position 0 of the plain option's list, as it has no list itself.
  EXPECT_EQ(At<OptionNode>(NodeBySymbol(c.header(), 500, 3)).defaultIndex, 2);
  EXPECT_EQ(At<OptionNode>(NodeBySymbol(c.header(), 500, 4)).defaultIndex, 0);
}

TEST_F(BlockLayout, ActionDefaultReadsTheOptionsDeclaredSoFar) {
  CompiledDescription c = CompileForTest(
      "*Action 1: { ZPD_zdmLiaset Default }\n"
      "*OpenUI *ZPD_zdmLiaset: PickOne\n*DefaultZPD_zdmLiaset: ZDMLIASET_LIASET\n"
      "*ZPD_zdmLiaset: IDList { ZDMLIASET_PASSTHROUGH ZDMLIASET_LIASET }\n*CloseUI\n"
      "*Action 2: { ZPD_zdmLiaset Default ZPD_zdmLiaset 12 ZPD_zdmLiaset junk }\n"
      "*Transact 1: { NULL Action1 NULL Action2 }\n"
      "*Exclusive: { ZPD_zdmLiaset NULL NULL NULL NULL Transact1 NULL NULL }\n");
  ASSERT_TRUE(c.block);
  auto rule = At<ActionRule>(At<ConstraintSet>(c.header()->firstConstraintSet).rules);
  EXPECT_EQ(At<ActionEntry>(rule.actions).value, 0);  // declared further down: 0
  // Transact 1 pairs conditions with actions, so Action2 belongs to the second rule in the chain.
  auto later = At<ActionEntry>(At<ActionRule>(rule.next).actions);
  // The default sits at position 1 of this two-entry list, yet the result is 2: the entry's value
  // is stored, not its position.
  EXPECT_EQ(later.value, 2);  // ZDMLIASET_LIASET at the default position
  auto number = At<ActionEntry>(later.next);
  EXPECT_EQ(number.value, 12);
  // A word that is neither Default nor a number gives 0 and the entry is kept.
  EXPECT_EQ(At<ActionEntry>(number.next).value, 0);
}

// Parse memory is bounded like the block: past 2^28 bytes the compile fails
// as when memory runs out, instead of building a block whose tagged offsets
// would wrap.
TEST_F(BlockLayout, ParseMemoryIsBoundedByTheBlockLimit) {
  ParseContext* context = CreateParseContext();
  ASSERT_NE(context, nullptr);
  // The limit itself is already refused: offset 2^28 times 16 is 2^32, one more than 32 bits can
  // hold.
  EXPECT_EQ(ParseAlloc(context, size_t(1) << 28), nullptr);
  EXPECT_TRUE(context->outOfMemory);
  FreeParseContext(context);
}

}  // namespace
