// Malformed descriptions, one fault each: the statement with the fault is
// dropped (or changes nothing) and the compile goes on with the next one.
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include "description_support.h"
#include "test_root.h"

namespace {

using Check = std::function<void(const DescriptionBlock*)>;

struct MalformedCase {
  const char* file;
  // Gets the relocated header after the test has checked the closing Boolean option, so it looks
  // just at the traces of the fault.
  Check check;
};

// Collects the option chain in stored order. The pointers lead into the block and are valid as
// long as the CompiledDescription that owns it.
std::vector<const OptionNode*> Nodes(const DescriptionBlock* b) {
  std::vector<const OptionNode*> nodes;
  for (const OptionNode* n = b->firstNode; n; n = At<OptionNode>(n).next) nodes.push_back(n);
  return nodes;
}

std::vector<std::string> Commands(const OptionNode& node) {
  std::vector<std::string> out;
  for (const OptionValue* v : ValuesOf(node)) out.push_back(Text(At<OptionValue>(v).command));
  return out;
}

// Returns an empty set when there is none, so the caller's checks can go on without reading
// through null. EXPECT is used because ASSERT cannot stand in a function that returns a value.
ConstraintSet FirstSet(const DescriptionBlock* b) {
  EXPECT_NE(b->firstConstraintSet, nullptr);
  return b->firstConstraintSet ? At<ConstraintSet>(b->firstConstraintSet) : ConstraintSet{};
}

// Copies the heads of the items in the then part; a null block gives an empty list. Just the
// CommandItem part is copied, so the text or block pointer of a larger item has to be read through
// the original pointer.
std::vector<CommandItem> Items(const CommandBlock* block) {
  std::vector<CommandItem> items;
  if (!block) return items;
  for (const CommandItem* i = At<CommandBlock>(block).thenPart; i; i = At<CommandItem>(i).next)
    items.push_back(At<CommandItem>(i));
  return items;
}

// The index counts from 0 and is not checked against the list: the template must exist, hold more
// than index items, and have a text item at that place.
TextCommandItem TextItem(const CommandBlock* block, int index) {
  const CommandItem* i = At<CommandBlock>(block).thenPart;
  while (index-- > 0) i = At<CommandItem>(i).next;
  return At<TextCommandItem>(i);
}

// Since the closing Boolean option is asserted before a check runs, a node count of 1 means that
// nothing else became an option. A check that indexes a list first asserts its size, because a
// wrong size would otherwise read past the end.
const MalformedCase kMalformedCases[] = {
    {"unknown_keyword.dat", [](auto b) { EXPECT_EQ(Nodes(b).size(), 1u); }},
    {"four_words.dat", [](auto b) { EXPECT_EQ(NodeOfField(b, 724).symbolId, 0); }},
    {"paren_in_quotes.dat",
     [](auto b) {
       EXPECT_EQ(TextItem(b->templates[kJobEnd], 0).text, nullptr);  // CommandString 1 was dropped
       EXPECT_EQ(TextItem(b->templates[kJobEnd], 0).length, 1u);     // the item keeps the number
       // The next item still finds its own string, so losing one CommandString does not shift or
       // empty the others.
       EXPECT_EQ(Text(TextItem(b->templates[kJobEnd], 1).text), "C");
     }},
    {"stray_brace.dat", [](auto b) { EXPECT_EQ(FirstSet(b).values, nullptr); }},
    {"keyword_blank.dat", [](auto b) { EXPECT_EQ(Commands(NodeOfField(b, 724)), std::vector<std::string>{"x"}); }},
    {"restart_after_error.dat",
     [](auto b) {
       auto code = CodeOf(FirstSet(b).disable);
       ASSERT_EQ(code.size(), 2u);  // "*Judge 3: 1" right after the stray brace
       // The two cells are the constant 1 and the end cell.
       EXPECT_EQ(code[0].value, 1);
     }},
    {"no_line_end.dat", [](auto b) { EXPECT_EQ(NodeOfField(b, 724).symbolId, 0); }},
    {"open_twice.dat",
     [](auto b) {
       EXPECT_EQ(Commands(NodeOfField(b, 724)), std::vector<std::string>{"x"});
       EXPECT_EQ(NodeOfField(b, 726).symbolId, 0);
     }},
    {"unknown_symbol.dat", [](auto b) { EXPECT_EQ(Nodes(b).size(), 1u); }},
    {"no_star.dat", [](auto b) { EXPECT_EQ(Nodes(b).size(), 1u); }},
    {"unknown_value.dat", [](auto b) { EXPECT_EQ(Commands(NodeOfField(b, 724)), std::vector<std::string>{"y"}); }},
    {"duplicate_value.dat",
     [](auto b) { EXPECT_EQ(Commands(NodeOfField(b, 724)), std::vector<std::string>{"first"}); }},
    {"default_not_a_value.dat", [](auto b) { EXPECT_EQ(NodeOfField(b, 724).defaultIndex, 0); }},
    {"item_without_braces.dat", [](auto b) { EXPECT_EQ(FirstSet(b).values, nullptr); }},
    {"judge_unknown_name.dat",
     [](auto b) {
       EXPECT_EQ(FirstSet(b).disable, nullptr);
       EXPECT_EQ(FirstSet(b).hide, nullptr);
     }},
    {"bad_hex.dat", [](auto b) { EXPECT_EQ(Text(TextItem(b->templates[kJobEnd], 0).text), "AB"); }},
    {"embedded_zero.dat",
     [](auto b) {
       EXPECT_EQ(Text(TextItem(b->templates[kJobEnd], 0).text), "AB");
       // The length counts the closing zero, as for ordinary text: two letters and one zero make
       // 3, so nothing behind the embedded zero belongs to the item.
       EXPECT_EQ(TextItem(b->templates[kJobEnd], 0).length, 3u);
     }},
    {"percent_line_end.dat", [](auto b) { EXPECT_EQ(TextItem(b->templates[kJobEnd], 0).text, nullptr); }},
    {"resource_path.dat",
     [](auto b) {
       EXPECT_EQ(b->uiResDllName, nullptr);
       EXPECT_EQ(b->excDepDllName, nullptr);
     }},
    {"huge_numbers.dat",
     [](auto b) {
       auto range = At<RangeValue>(NodeOfField(b, 12).valueData);
       EXPECT_EQ(range.lead, -1);
       EXPECT_EQ(range.first, 1);
       EXPECT_EQ(range.defaultValue, 1);
       EXPECT_EQ(range.maximum, 999);
     }},
    {"else_after_null.dat",
     [](auto b) {
       auto items = Items(b->templates[kJobStart]);
       ASSERT_EQ(items.size(), 1u);
       EXPECT_EQ(items[0].kind, kItemBlock);
       // Goes back through the template because the copies in items hold no block pointer.
       auto inner = At<CommandBlock>(At<BlockCommandItem>(At<CommandBlock>(b->templates[kJobStart]).thenPart).block);
       // A null condition means that the block applies unconditionally, which leaves no case for
       // an else part.
       EXPECT_EQ(inner.condition, nullptr);
       EXPECT_EQ(inner.elsePart, nullptr);
     }},
    {"command_without_brace.dat", [](auto b) { EXPECT_EQ(b->templates[kPageEnd], nullptr); }},
    {"string_type_zero.dat",
     [](auto b) {
       auto items = Items(b->templates[kJobEnd]);
       ASSERT_EQ(items.size(), 1u);
       // Just the device font item remains, so the string item before the check left no empty
       // entry in the list.
       EXPECT_EQ(items[0].kind, kItemDeviceFonts);
     }},
    {"font_empty_name.dat", [](auto b) { EXPECT_EQ(b->deviceFontCount, 1); }},
    {"indexed_first.dat",
     [](auto b) {
       // Index 0 is that of a plain declaration; an indexed one carries its own number.
       EXPECT_EQ(NodeOfField(b, 724).index, 0);
       EXPECT_EQ(Commands(NodeOfField(b, 724)).size(), 1u);
     }},
    // A list type combined with Boolean: the value list is never taken for a
    // Boolean record (nor the other way round); the block has no value data
    // for a type it does not know.
    {"combined_types.dat",
     [](auto b) {
       OptionNode node = NodeOfField(b, 724);
       // The types are bits, so both stay visible in the node even though the value data is null.
       EXPECT_EQ(node.type, kUiPickMany | kUiBoolean);
       EXPECT_EQ(node.valueData, nullptr);
     }},
    {"forward_reference.dat",
     [](auto b) {
       EXPECT_EQ(FirstSet(b).disable, nullptr);  // by name, before the Judge: empty
       EXPECT_NE(FirstSet(b).hide, nullptr);     // by number: found
     }},
};

void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.file; }

class MalformedDescription : public MachineRootTest, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedDescription, DropsOnlyTheFault) {
  const MalformedCase& c = GetParam();
  // The fixtures are read from the source tree and compiled from memory, each in a machine root of
  // its own.
  CompiledDescription compiled = CompileForTest(ReadTextFile(SourcePath("tests/fixtures/description/") + c.file));
  ASSERT_TRUE(compiled.block) << c.file;
  const DescriptionBlock* b = compiled.header();
  // Every fixture ends with a Boolean option that must have survived.
  OptionNode survivor = NodeOfField(b, 725);
  // The type is asserted before the value data is read as a BooleanRecord, since another type
  // would have a different layout there.
  ASSERT_EQ(survivor.type, kUiBoolean) << c.file;
  EXPECT_EQ(At<BooleanRecord>(survivor.valueData).defaultValue, 1) << c.file;
  // An ASSERT inside a check leaves just the lambda and reports the line in the table; the trace
  // adds which fixture was being read.
  SCOPED_TRACE(c.file);
  c.check(b);
}

// gtest does not accept a dot in a test name, so the extension is cut off: "bad_hex.dat" becomes
// "bad_hex".
std::string FixtureName(const ::testing::TestParamInfo<MalformedCase>& info) {
  std::string name = info.param.file;
  return name.substr(0, name.find('.'));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, MalformedDescription, ::testing::ValuesIn(kMalformedCases), FixtureName);

}  // namespace

// The compile counts what it drops and keeps the first statements with the
// line each ends on: a value over several lines ends on its last line.
TEST(CompileDiagnostics, CountDroppedStatementsAndKeepTheFirstWithTheirLines) {
  std::string text =
      "*FileVersion: 7.72\n"
      "*% a comment is no statement\n"
      "*NoSuchKeyword: \"x\"\n"
      "*Broken: \"A (B)\"\n"
      "\n"
      "*AlsoUnknown: { a\n"
      "  b }\n";
  for (int i = 0; i < 10; ++i) text += "*Filler" + std::to_string(i) + ": 1\n";
  ParseContext* context = CompileDescriptionText(text.data(), text.size());
  ASSERT_NE(context, nullptr);
  const CompileDiagnostic* first = nullptr;
  uint32_t kept = 0;
  EXPECT_EQ(GetCompileDiagnostics(context, &first, &kept), 13u);
  // Asserted before first is indexed, because just kept entries can be read.
  ASSERT_EQ(kept, kKeptCompileDiagnostics);
  struct Expected {
    uint32_t line;
    BOOL syntax;
    const char* keyword;
  } expected[] = {{3, 0, "NoSuchKeyword"}, {4, 1, "Broken"}, {7, 0, "AlsoUnknown"}, {8, 0, "Filler0"}};
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(first[i].line, expected[i].line) << i;
    // An unknown keyword is dropped without being a syntax error, while the parentheses inside the
    // quotes of "Broken" are one.
    EXPECT_EQ(first[i].syntaxError, expected[i].syntax) << i;
    EXPECT_STREQ(first[i].keyword, expected[i].keyword) << i;
  }
  EXPECT_EQ(first[kKeptCompileDiagnostics - 1].line, 12u);
  // The diagnostics were handed out by this context, so they are read before it is released.
  FreeParseContext(context);

  // A clean description drops nothing.
  const std::string clean = "*FileVersion: 7.72\n";
  context = CompileDescriptionText(clean.data(), clean.size());
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(GetCompileDiagnostics(context, &first, &kept), 0u);
  EXPECT_EQ(kept, 0u);
  FreeParseContext(context);
}
