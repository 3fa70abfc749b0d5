// The reader: double-byte characters of the machine's code page, and the
// bounds that keep a hostile description from exhausting time or memory.
#include <gtest/gtest.h>
#include <fstream>
#include "description/compiler/compiler_private.h"
#include "description_support.h"
#include "test_root.h"

namespace {

class DescriptionReaderTest : public MachineRootTest {
 protected:
  // Replaces machine.ini in the test's own root, so it has to run before the compile that should
  // read with this code page.
  void UseCodePage(int codePage) {
    std::ofstream(rootPath("machine.ini"), std::ios::trunc) << "[locale]\nACP=" << codePage << "\n";
  }
  // The text of the JobEnd template's first item after compiling the text.
  std::string FirstJobEndText(const std::string& text) {
    // Appends a JobEnd template that refers to CommandString 1, so the text passed in has to end
    // with a line end. A dropped string still leaves the template, which tells "<null>" apart from
    // "<no template>".
    CompiledDescription c = CompileForTest(text + "*CommandGroup: JobEnd { Type: StringType 1 }\n");
    if (!c.block || !c.header()->templates[kJobEnd]) return "<no template>";
    return Text(At<TextCommandItem>(At<CommandBlock>(c.header()->templates[kJobEnd]).thenPart).text);
  }
};

// The hex escape stops at the brace, which is no hex digit, so the string holds byte 0x82 followed
// by '}'.
const std::string kLeadThenBrace = "*CommandString 1: \"\x82}\"\n";

TEST_F(DescriptionReaderTest, LeadByteOfTheCodePageHidesTheNextByte) {
  UseCodePage(932);
  // In code page 932 the byte 0x82 leads a two-byte character, so the brace is its second half and
  // does not count as a brace.
  EXPECT_EQ(FirstJobEndText(kLeadThenBrace), "\x82}");
}

TEST_F(DescriptionReaderTest, WithoutDoubleByteCharactersTheBraceIsAnError) {
  UseCodePage(1252);
  // In 1252 the byte 0x82 is a character by itself. The brace then stands alone inside the quotes,
  // and the whole CommandString is dropped.
  EXPECT_EQ(FirstJobEndText(kLeadThenBrace), "<null>");
}

TEST_F(DescriptionReaderTest, LinesAndStatementsAroundTheKeyword) {
  std::string text =
      " *CommandString 1: \"indented line is skipped\"\n"
      "\n\r\n"
      "*% *CommandString 1: \"a comment\"\n"
      "*CommandString 1: \"kept\"\n";
  EXPECT_EQ(FirstJobEndText(text), "kept");
}

TEST_F(DescriptionReaderTest, AnOverlongStatementIsDropped) {
  // The value alone is 16 bytes over the bound, before the keyword and quotes are counted.
  std::string big(kMaxStatementBytes + 16, 'x');
  std::string text = "*CommandString 1: \"" + big + "\"\n*CommandString 1: \"after\"\n";
  // The reader finds the start of the next statement again after giving up on the long one.
  EXPECT_EQ(FirstJobEndText(text), "after");
}

TEST_F(DescriptionReaderTest, DeepNestingIsBoundedAndDropsOnlyItsStatement) {
  std::string judge = "1";
  for (int i = 0; i < 5000; ++i) judge = "(" + judge + ")";
  std::string commands = "Type: FontType";
  // Every pass wraps the previous text in another Command block, so the nesting is visible in the
  // braces.
  for (int i = 0; i < 5000; ++i) commands = "Command: J1 { " + commands + " }";
  std::string elseIfs = "Command: J1 { Type: FontType }";
  // This text looks flat, but each ElseIf is stored as a block inside the else part of the one
  // before it, so the depth grows with the chain all the same.
  for (int i = 0; i < 5000; ++i) elseIfs += " ElseIf: J1 { Type: FontType }";
  // The short JobStart comes before the deep one, so the test can see that dropping the second
  // leaves the first in place. PageStart has no such earlier statement.
  std::string text = "*Judge 1=J1: 1\n*Judge 2: " + judge + "\n*CommandGroup: JobStart { Type: FontType }\n" +
                     "*CommandGroup: JobStart { " + commands + " }\n*CommandGroup: PageStart { " + elseIfs + " }\n" +
                     "*Item 1: " + std::string(20000, '{') + std::string(20000, '}') +
                     "\n*Exclusive: { ZPD_zdmLiaset Judge2 NULL Item1 NULL NULL NULL NULL }\n";
  CompiledDescription c = CompileForTest(text);
  ASSERT_TRUE(c.block);
  auto set = At<ConstraintSet>(c.header()->firstConstraintSet);
  // Judge 2 nests 5000 parentheses and was dropped, so the reference to it is null.
  EXPECT_EQ(set.disable, nullptr);
  EXPECT_EQ(set.values, nullptr);  // a complete block without words: no entries
  // The templates that passed the bound were dropped; the earlier one stays.
  auto jobStart = At<CommandBlock>(c.header()->templates[kJobStart]);
  EXPECT_EQ(At<CommandItem>(jobStart.thenPart).kind, kItemDeviceFonts);
  EXPECT_EQ(c.header()->templates[kPageStart], nullptr);
}

TEST_F(DescriptionReaderTest, ValueListsAreBounded) {
  std::string text = "*OpenUI *ZPD_ConditionOption: PickMany\n*ZPD_ConditionOption: IDList {";
  for (int i = 0; i < 20000; ++i) text += " Opt_Duplex";
  text += " }\n*CloseUI\n*DeviceFonts: IDList {";
  for (int i = 0; i < 20000; ++i) text += " {\"F\" 1}";
  text += " }\n";
  CompiledDescription c = CompileForTest(text);
  ASSERT_TRUE(c.block);
  // The same value 20000 times gives one entry, because a repeated value is not added again.
  EXPECT_EQ(ValuesOf(At<OptionNode>(c.header()->firstNode)).size(), 1u);
  // The font entries are equal too, but here the list is held by a bound instead.
  EXPECT_LE(c.header()->deviceFontCount, 4096);
}

}  // namespace
