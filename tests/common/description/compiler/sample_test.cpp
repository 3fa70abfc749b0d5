// The small fixture printer description compiles to the option model it describes,
// and its block is the same however often and wherever it is built.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>
#include "child_process.h"
#include "description_support.h"
#include "settings/fields/field_access.h"
#include "test_root.h"

namespace {

class SampleDescription : public MachineRootTest {
 protected:
  // The base class goes first because the compile below runs inside the machine root. A failed
  // ASSERT here keeps the test body from running, so the tests can use block without checking it.
  void SetUp() override {
    MachineRootTest::SetUp();
    compiled = CompileForTest(ReadTextFile(SmallPrinterDescriptionPath()));
    ASSERT_TRUE(compiled.block);
    block = compiled.header();
  }
  const ConstraintSet* SetOf(const OptionNode& node) { return node.constraints; }
  CompiledDescription compiled;
  // Leads into the memory owned by compiled, so it is valid just as long as that member is left
  // alone.
  const DescriptionBlock* block = nullptr;
};

// Narrows each character to one byte, which is enough for the ASCII names compared here. A null
// pointer gives an empty string.
std::string WideText(const WCHAR* w) {
  std::string s;
  for (; w && *w; ++w) s += char(*w);
  return s;
}

// Builds expected code from pairs of kind and value: kind 1 is a field, 2 a constant and 3 an
// operator, with the end cell written out as {3, 10}.
std::vector<ConstraintCell> Cells(std::initializer_list<std::pair<int, int>> cells) {
  std::vector<ConstraintCell> out;
  for (auto [kind, value] : cells) out.push_back({uint16_t(kind), uint16_t(value)});
  return out;
}

// The sizes are compared first because memcmp takes its length from a alone and would read past a
// shorter b.
bool SameCode(const std::vector<ConstraintCell>& a, const std::vector<ConstraintCell>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(ConstraintCell)) == 0;
}

}  // namespace

TEST_F(SampleDescription, HeaderNamesAndSize) {
  EXPECT_EQ(WideText(block->version), "7.72");
  EXPECT_EQ(WideText(block->uiResDllName), "ZA5ZE124.DLL");
  EXPECT_EQ(WideText(block->excDepDllName), "KQ00C140.dll");
  // The header's size is exactly the number of stored bytes, which lets a loader copy the block as
  // a whole.
  EXPECT_EQ(block->totalSize, compiled.stored.size());
  EXPECT_GT(block->totalSize, kDescriptionHeaderSize);
}

TEST_F(SampleDescription, PickOneOptionWithCommandsDefaultAndSet) {
  OptionNode liaset = NodeOfField(block, 724);
  EXPECT_EQ(liaset.symbolId, SymbolIdOf("ZPD_zdmLiaset"));
  EXPECT_EQ(liaset.type, kUiPickOne);
  EXPECT_EQ(liaset.defaultIndex, 0);
  auto values = ValuesOf(liaset);
  // Asserted because the third value is read next.
  ASSERT_EQ(values.size(), 4u);
  EXPECT_EQ(At<OptionValue>(values[2]).choiceId, ChoiceOf("ZDMLIASET_LIASET"));
  EXPECT_EQ(Text(At<OptionValue>(values[2]).command), "@PJL SET LIASET=ON\r\n");
  auto command = At<OptionCommandRecord>(liaset.command);
  EXPECT_EQ(Text(command.first), "@PJL SET LIASET=");
  EXPECT_EQ(Text(command.second), "\r\n");

  // Its set: Item PassValues, Alert LiasetAlert, Transact FixLiaset.
  auto set = At<ConstraintSet>(liaset.constraints);
  EXPECT_EQ(set.symbolId, liaset.symbolId);
  auto entry = At<ValueConstraintEntry>(set.values);
  EXPECT_EQ(entry.value, ChoiceOf("ZDMLIASET_PASSTHROUGH"));
  // Reads as "field 8 == 0x1E4", the choice id that the paper test finds for A4.
  EXPECT_TRUE(SameCode(CodeOf(entry.disable), Cells({{1, 8}, {2, 0x1E4}, {3, 1}, {3, 10}})));
  EXPECT_EQ(entry.hide, nullptr);
  // Judge PassOnA4 = (IsA4 && (liaset == PASSTHROUGH)): IsA4 copied in by name.
  auto alert = At<AlertRecord>(set.alerts);
  // In postfix this is F8 0x1E4 == F724 1 == && end. The cells of IsA4 come first, and its own end
  // cell is left out of the copy.
  EXPECT_TRUE(SameCode(CodeOf(alert.condition),
                       Cells({{1, 8}, {2, 0x1E4}, {3, 1}, {1, 724}, {2, 1}, {3, 1}, {3, 3}, {3, 10}})));
  EXPECT_EQ(alert.messageSymbolId, 5600);  // ZPD_DuplexMessage
  EXPECT_EQ(alert.icon, 0x30);
  EXPECT_EQ(alert.buttons, 1);
  EXPECT_EQ(alert.timing, 0);
  auto answer = At<AlertAnswer>(alert.answers);
  EXPECT_EQ(answer.buttonSymbolId, 1);  // IDOKBUTTON
  EXPECT_EQ(answer.pageId, 1001);
  // The control of the named item on that page, as the catalogue gives it.
  EXPECT_EQ(answer.controlId,
            FindControlBySymbolName(nullptr, FindPageById(nullptr, 1001), "ZPD_IDC_PRESET_GROUP_COPIES")->controlId);
  EXPECT_EQ(answer.rules, set.rules);  // the same Transact is shared, not copied
  auto rule = At<ActionRule>(set.rules);
  // Compares addresses, not cells: the rule and the alert name the same Judge, whose code is
  // stored once.
  EXPECT_EQ(rule.condition, alert.condition);
  auto action = At<ActionEntry>(rule.actions);
  EXPECT_EQ(action.targetId, 724);
  EXPECT_EQ(action.targetKind, 0);
  EXPECT_EQ(action.value, 0);
}

TEST_F(SampleDescription, PaperOptionWithSizesAreasAndIndexedCopy) {
  OptionNode paper = NodeOfField(block, 8);
  // The values may be read as PageOptionValue below just because the type is PickPage; the list
  // itself holds plain OptionValue pointers, and the larger record begins with that base.
  EXPECT_EQ(paper.type, kUiPickPage);
  EXPECT_EQ(paper.index, 0);
  auto values = ValuesOf(paper);
  ASSERT_EQ(values.size(), 6u);
  auto a4 = At<PageOptionValue>(values[0]);
  EXPECT_EQ(a4.base.choiceId, 0x1E4u);
  // The sizes are in tenths of a millimetre: A4 is 210 by 297 mm, which gives 2100 and 2970.
  EXPECT_EQ(a4.width, 2100);
  EXPECT_EQ(a4.length, 2970);
  std::vector<PageGeometryEntry> areas;
  for (const PageGeometryEntry* g = a4.geometry; g; g = At<PageGeometryEntry>(g).next)
    areas.push_back(At<PageGeometryEntry>(g));
  // Guards the indexing below, up to the fourth area.
  ASSERT_EQ(areas.size(), 4u);
  EXPECT_EQ(areas[1].resolution, 600);
  EXPECT_EQ(areas[1].orientation, 2027);
  EXPECT_EQ(areas[1].width, 6815);
  EXPECT_EQ(areas[3].resolution, 400);  // a plain number
  EXPECT_EQ(areas[3].conditionSymbolId, SymbolIdOf("ZPD_InputFreeSizeType"));
  EXPECT_EQ(areas[3].conditionValue, 1);  // "True"
  EXPECT_EQ(areas[3].size2, 4677);

  // The indexed declaration shares the values and comes ahead of every plain
  // declaration in the chain.
  const OptionNode* copy = NodeBySymbol(block, paper.symbolId, 2);
  ASSERT_NE(copy, nullptr);
  // Equal addresses show sharing; a second copy with the same content would fail here.
  EXPECT_EQ(At<OptionNode>(copy).valueData, paper.valueData);
  EXPECT_EQ(At<OptionNode>(copy).constraints, paper.constraints);
  // Walks just the part of the chain ahead of the copy. A plain declaration in it has index 0 and
  // fails the check with its symbol id.
  for (const OptionNode* n = block->firstNode; n && n != copy; n = At<OptionNode>(n).next)
    EXPECT_NE(At<OptionNode>(n).index, 0) << At<OptionNode>(n).symbolId;

  auto set = At<ConstraintSet>(paper.constraints);
  EXPECT_NE(set.information, nullptr);  // SmallPaper
  auto first = At<ValueConstraintEntry>(set.values);
  // Entries are chained in the order of the Item's groups, so the second group follows through
  // next.
  auto second = At<ValueConstraintEntry>(first.next);
  EXPECT_EQ(first.value, 0x1E3);             // A3
  EXPECT_EQ(second.value, 0x1FA);            // MONARCH
  EXPECT_EQ(first.disable, second.disable);  // TrayLct and Judge16 are one Judge
  EXPECT_EQ(second.information, nullptr);    // the group of the second entry has three words
}

TEST_F(SampleDescription, SlotsIdentityAndTypeRecords) {
  auto trays = ValuesOf(NodeOfField(block, 13));
  ASSERT_EQ(trays.size(), 5u);
  auto tray1 = At<SlotOptionValue>(trays[1]);
  // Asserted because the third paper is read from the array on the next line.
  ASSERT_EQ(tray1.paperCount, 3);
  EXPECT_EQ(At<uint16_t>(tray1.papers + 2), 0x1E5);
  EXPECT_EQ(At<SlotOptionValue>(trays[4]).paperCount, 6);
  // A value without a command has a null pointer rather than an empty text.
  EXPECT_EQ(At<SlotOptionValue>(trays[4]).base.command, nullptr);

  // The media field's slot holds the plain declaration; the Identity option
  // shares its values.
  OptionNode media = NodeOfField(block, 54);
  EXPECT_EQ(media.symbolId, SymbolIdOf("ZPD_IDC_PRESET_CHOICE_MEDIATYPE"));
  // An Identity option keeps the symbol id of the option it refers to as its index, so the lookup
  // passes the media symbol where an indexed copy would have its number.
  const OptionNode* basic = NodeBySymbol(block, SymbolIdOf("ZPD_IDC_BASIC_CHOICE_MEDIATYPE"), media.symbolId);
  ASSERT_NE(basic, nullptr);
  // Identity is a bit added to the type of the option it shares with, so readers have to test bits
  // and not the whole value.
  EXPECT_EQ(At<OptionNode>(basic).type, kUiIdentity | kUiPickOne);
  EXPECT_EQ(At<OptionNode>(basic).valueData, media.valueData);

  auto copies = At<RangeValue>(NodeOfField(block, 12).valueData);
  EXPECT_EQ(copies.defaultValue, 1);
  EXPECT_EQ(copies.maximum, 999);
  auto scale = At<RangeValue>(NodeOfField(block, 89).valueData);
  EXPECT_EQ(scale.lead, 2);
  EXPECT_EQ(scale.minimum, 25);
  EXPECT_EQ(scale.eighth, 7);
  auto text = At<StringRecord>(NodeOfField(block, 114).valueData);
  EXPECT_EQ(text.defaultChoice, 1);
  EXPECT_EQ(text.number, 32);
  EXPECT_EQ(text.characterKinds, 1);
  EXPECT_EQ(text.displayKinds, 0x200);
  auto sort = At<BooleanRecord>(NodeOfField(block, 61).valueData);
  EXPECT_EQ(sort.defaultValue, 1);
  EXPECT_EQ(Text(sort.falseCommand), "@PJL SET COLLATE=OFF\r\n");
  auto fonts = ValuesOf(NodeOfField(block, 180));
  auto substitute = At<FontOptionValue>(fonts[0]);
  // The face and device names are two parallel arrays with pairCount entries each, so the count is
  // asserted before both are indexed.
  ASSERT_EQ(substitute.pairCount, 3);
  // The array holds pointers: the inner At reads the second of them, and Text then reads the
  // characters it leads to.
  EXPECT_EQ(Text(At<char*>(substitute.faceNames + 1)), "Times New Roman");
  EXPECT_EQ(Text(At<char*>(substitute.deviceNames + 2)), "Courier");
  // The unknown-type bit is kept next to PickOne, so the values can still be used as a list.
  EXPECT_EQ(NodeOfField(block, 121).type, kUiPickOne | kUiTypeUnknown);
}

TEST_F(SampleDescription, PseudoOptionsAndItemSets) {
  // Looked up by symbol id, unlike the options above, which are found by their field.
  const OptionNode* condition = NodeBySymbol(block, 30);
  ASSERT_NE(condition, nullptr);
  EXPECT_EQ(At<OptionNode>(condition).type, kUiPickMany);
  EXPECT_EQ(ValuesOf(At<OptionNode>(condition)).size(), 6u);
  ASSERT_NE(At<OptionNode>(condition).constraints, nullptr);

  // ZPD_ConvertDevmode's conversion rule: version 300 resets two settings,
  // the second to a named value, the first to its option's default.
  const OptionNode* convert = NodeBySymbol(block, 29);
  ASSERT_NE(convert, nullptr);
  auto set = At<ConstraintSet>(At<OptionNode>(convert).constraints);
  auto rule = At<ActionRule>(set.rules);
  // Reads as "field 1049 == 300", with the number taken as a plain constant.
  EXPECT_TRUE(SameCode(CodeOf(rule.condition), Cells({{1, 1049}, {2, 300}, {3, 1}, {3, 10}})));
  auto reset = At<ActionEntry>(rule.actions);
  // The actions are chained in the order they were written: field 724 first, the named value
  // second.
  auto staple = At<ActionEntry>(reset.next);
  EXPECT_EQ(reset.targetId, 724);
  EXPECT_EQ(reset.value, 0);
  EXPECT_EQ(staple.value, 3400);

  // The page set from the second group of the same Exclusive statement.
  const ConstraintSet* page = nullptr;
  // A page's set hangs on no option node, so it is found by walking the chain of sets and
  // comparing symbol ids.
  for (const ConstraintSet* s = block->firstConstraintSet; s; s = At<ConstraintSet>(s).next)
    if (At<ConstraintSet>(s).symbolId == SymbolIdOf("ZPD_IDD_FINISH")) page = s;
  // The pointer stays null when no set bears the page's symbol, and the lines below read through
  // it.
  ASSERT_NE(page, nullptr);
  auto pageRule = At<ActionRule>(At<ConstraintSet>(page).rules);
  EXPECT_EQ(pageRule.condition, nullptr);  // NULL: always applies
  auto show = At<ActionEntry>(pageRule.actions);
  EXPECT_EQ(show.targetKind, 1);
  EXPECT_EQ(show.targetId, 1004);
  EXPECT_NE(At<ConstraintSet>(page).rules2, nullptr);

  // Action "Default" of a closed option: the choice at its default position.
  auto media = At<ConstraintSet>(NodeOfField(block, 54).constraints);
  auto answers = At<AlertRecord>(media.alerts).answers;
  auto fixDuplex = At<AlertAnswer>(answers).rules;
  // The Transact holds several rules in a chain; the one for the paper is the second, so the first
  // is passed over through next.
  auto paperRule = At<ActionRule>(At<ActionRule>(fixDuplex).next);
  auto paperDefault = At<ActionEntry>(paperRule.actions);
  // 0x1E4 is the choice at the paper option's default position, so "Default" is already a fixed
  // value in the block and needs no lookup when the rule runs.
  EXPECT_EQ(paperDefault.value, 0x1E4);
  EXPECT_EQ(At<ActionEntry>(paperDefault.next).value, FindValueByName("IDS_SOURCE_AUTO")->choiceId);
}

TEST_F(SampleDescription, TemplatesAndFontLists) {
  auto jobStart = At<CommandBlock>(block->templates[kJobStart]);
  // The template itself is a command block; its outermost level has no condition and its items are
  // in the then part.
  EXPECT_EQ(jobStart.condition, nullptr);
  auto first = At<TextCommandItem>(jobStart.thenPart);
  // Items of different kinds share the head, so the kind tells which record the pointer may be
  // read as.
  EXPECT_EQ(first.head.kind, kItemText);
  EXPECT_EQ(Text(first.text), "\x1B%-12345X@PJL JOB\r\n");
  // The length includes the closing zero.
  EXPECT_EQ(first.length, std::strlen(first.text) + 1);
  auto second = At<TextCommandItem>(first.head.next);
  EXPECT_EQ(Text(second.text), "@PJL COMMENT \"ZOLP Office 4570\"\r\n");

  // The resolution chain: Command / ElseIf / Else.
  const CommandItem* item = second.head.next;
  // Passes over the third item; the fourth is the block that holds the chain.
  item = At<CommandItem>(item).next;
  auto chain = At<CommandBlock>(At<BlockCommandItem>(item).block);
  EXPECT_NE(chain.condition, nullptr);
  // An ElseIf has no record of its own: the else part holds one block item, and that block's
  // condition is the ElseIf's. The final Else is then the else part of this inner block.
  auto elseIf = At<BlockCommandItem>(chain.elsePart);
  EXPECT_EQ(elseIf.head.kind, kItemBlock);
  EXPECT_EQ(elseIf.head.next, nullptr);
  auto inner = At<CommandBlock>(elseIf.block);
  EXPECT_NE(inner.condition, nullptr);
  EXPECT_EQ(Text(At<TextCommandItem>(inner.elsePart).text), "@PJL SET RESOLUTION=600\r\n");
  // Continues in the outer list, behind the whole chain, since the branches are items of the inner
  // blocks.
  auto field = At<FieldCommandItem>(At<CommandItem>(item).next);
  EXPECT_EQ(field.head.kind, kItemField);
  EXPECT_EQ(field.symbolId, 500);
  EXPECT_EQ(At<FieldCommandItem>(field.head.next).number, 2);

  // PageStart: "Command: NULL" is unconditional.
  const CommandItem* last = At<CommandBlock>(block->templates[kPageStart]).thenPart;
  while (At<CommandItem>(last).next) last = At<CommandItem>(last).next;
  // The last item is taken because the unconditional command closes the template; its block has a
  // null condition.
  EXPECT_EQ(At<CommandBlock>(At<BlockCommandItem>(last).block).condition, nullptr);
  EXPECT_NE(block->templates[kDocReset], nullptr);
  EXPECT_NE(block->templates[kPageEnd], nullptr);
  EXPECT_NE(block->templates[kJobEnd], nullptr);

  ASSERT_EQ(block->deviceFontCount, 5);
  // The font list is an array of pointers, so the inner At reads the second pointer and the outer
  // one the entry it leads to.
  auto gothic = At<DescriptionFontEntry>(At<DescriptionFontEntry*>(block->deviceFonts + 1));
  EXPECT_EQ(gothic.number, 2);
  EXPECT_EQ(Text(gothic.name), "Letter Gothic");
  ASSERT_EQ(block->fontCartridgeCount, 2);
  // Number 102 is the one written in the description, not a position: the entry is the second in
  // its list.
  EXPECT_EQ(At<DescriptionFontEntry>(At<DescriptionFontEntry*>(block->fontCartridges + 1)).number, 102);
}

TEST_F(SampleDescription, TwoCompilesGiveTheSameBlock) {
  CompiledDescription again = CompileForTest(ReadTextFile(SmallPrinterDescriptionPath()));
  ASSERT_TRUE(again.block);
  // Compares the raw bytes, so an address or unset padding left in the stored form would show up
  // as a difference.
  EXPECT_EQ(again.stored, compiled.stored);
  EXPECT_EQ(DumpDescriptionBlock(again.header()), DumpDescriptionBlock(block));
}

TEST_F(SampleDescription, CarriageReturnLineEndsGiveTheSameBlock) {
  std::string text = ReadTextFile(SmallPrinterDescriptionPath()), crlf;
  // Puts a carriage return before every line feed and leaves the rest of the text as it is.
  for (char ch : text) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  EXPECT_EQ(CompileForTest(crlf).stored, compiled.stored);
}

// The stored form written to a file and loaded by another process gives the
// same model after relocation there.
TEST_F(SampleDescription, StoredBlockLoadsInAnotherProcess) {
  std::string path = rootPath("KQ5CE1A0.BCS");
  FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(std::fwrite(compiled.stored.data(), 1, compiled.stored.size(), out), compiled.stored.size());
  std::fclose(out);
  // Read back before the fork, so a bad write is reported here and not as a fault of the loading
  // in the child.
  EXPECT_EQ(ReadTextFile(path), std::string(compiled.stored.begin(), compiled.stored.end()));

  // Made before the fork from the parent's block, so it owes nothing to the copy that the child
  // loads.
  std::string expected = DumpDescriptionBlock(block);
  std::string childDump = rootPath("child.txt");
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::string bytes = ReadTextFile(path);
    auto* copy = static_cast<BYTE*>(std::malloc(bytes.size()));
    std::memcpy(copy, bytes.data(), bytes.size());
    // The stored form has to be relocated to its new address before the dump follows any pointer
    // in it.
    RelocateDescriptionBlock(copy);
    std::string dump = DumpDescriptionBlock(reinterpret_cast<DescriptionBlock*>(copy));
    FILE* f = std::fopen(childDump.c_str(), "wb");
    std::fwrite(dump.data(), 1, dump.size(), f);
    std::fclose(f);
    // Leaves without running the test's teardown or gtest's own exit work a second time in the
    // child. It flushes no streams either, so the dump file has to be closed first.
    _exit(0);
  }
  // The dump is complete just when the child has ended, so the wait comes before the read.
  ASSERT_TRUE(WaitForCleanExit(pid));
  EXPECT_EQ(ReadTextFile(childDump), expected);
}
