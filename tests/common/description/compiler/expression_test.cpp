// Judge expressions: strictly left to right, parentheses group, earlier Judges
// copied in by name only, and the validation of the stack depth.
#include <gtest/gtest.h>
#include <string>
#include "description_support.h"
#include "test_root.h"

namespace {

// The code of "*Judge 99: expr" after the prefix statements, as text
// ("F724" a field, "1" a constant, operators by their text); "rejected"
// when the Judge was dropped.
std::string JudgeCode(const std::string& prefix, const std::string& expr) {
  // The prefix stands ahead of Judge 99 because a name finds just the Judges already read. In the
  // Exclusive statement the word after the option becomes the set's disable code, which is where
  // the result is read back below.
  std::string text = "*FileVersion: 7.72\n" + prefix + "*Judge 99=Test: " + expr +
                     "\n*Exclusive: { ZPD_zdmLiaset Judge99 NULL NULL NULL NULL NULL NULL }\n";
  CompiledDescription c = CompileForTest(text);
  if (!c.block) return "no block";
  const ConstraintSet* set = c.header()->firstConstraintSet;
  if (!set) return "no set";
  // A reference to a dropped Judge leaves this pointer null, so null means that the expression was
  // refused.
  const ConstraintCell* code = At<ConstraintSet>(set).disable;
  if (!code) return "rejected";
  // Indexed by the operator's cell value, so the order has to match the compiler's numbering: 1 is
  // ==, 3 is && and 10 ends the code.
  static const char* kOps[] = {"?", "==", "!=", "&&", "||", "!", ">", "<", ">=", "<=", "end"};
  std::string out;
  for (const ConstraintCell& cell : CodeOf(code)) {
    if (!out.empty()) out += ' ';
    if (cell.kind == kCellField) out += "F" + std::to_string(cell.value);
    else if (cell.kind == kCellConstant) out += std::to_string(cell.value);
    else out += cell.value <= 10 ? kOps[cell.value] : "op" + std::to_string(cell.value);
  }
  return out;
}

// Each level leaves its left 1 waiting on the stack while the group is worked out, so Nested(n)
// holds n + 1 values at its deepest point. Nested(2) is "1 == (1 == (1))" and stacks three ones
// before the first comparison.
std::string Nested(int depth) {
  std::string s = "1";
  for (int i = 0; i < depth; ++i) s = "1 == (" + s + ")";
  return s;
}

// Without parentheses an operator is applied as soon as its right value is read, so the stack
// stays at two values however many terms follow. This stresses the length of the code, not its
// depth.
std::string Chain(int terms) {
  std::string s = "ZPD_zdmLiaset == 1";
  for (int i = 1; i < terms; ++i) s += " && ZPD_zdmTAInstalled == " + std::to_string(i % 7);
  return s;
}

struct ExpressionCase {
  const char* what;
  std::string prefix;
  std::string expr;
  // Text expected from JudgeCode. Empty for the long expressions, where the test asks just that
  // the Judge was not rejected.
  std::string code;
};

// gtest finds this by the argument type, so a failing case shows its name instead of raw bytes.
void PrintTo(const ExpressionCase& c, std::ostream* os) { *os << c.what; }

class JudgeExpressions : public MachineRootTest, public ::testing::WithParamInterface<ExpressionCase> {};

// Pointers to literals are set before any dynamic initialization runs, so they are ready when
// kCases calls E at program start.
const char* kA = "ZPD_zdmLiaset";       // field 724
const char* kB = "ZPD_zdmTAInstalled";  // field 725
const char* kC = "ZPD_zdmCallSrc";      // field 726

// Replaces the lower-case letters a, b and c by the field names wherever they stand and copies
// other characters as they are, so ZDMLIASET_PASSTHROUGH passes through unchanged.
std::string E(const std::string& pattern) {
  std::string s;
  for (char ch : pattern) {
    if (ch == 'a') s += kA;
    else if (ch == 'b') s += kB;
    else if (ch == 'c') s += kC;
    else s += ch;
  }
  return s;
}

// The expected code is postfix: "a == b && c" folds as (a == b) && c and gives F724 F725 == F726
// && end, while a group delays the operator before it. Constants are cut to 16 bits: 65537 is
// 0x10001 and leaves 1, and so does 4294967297, which is 2^32 + 1. Nested(126) needs 127 values at
// once and Nested(127) needs 128, which puts the two cases on either side of the limit.
const ExpressionCase kCases[] = {
    {"no precedence", "", E("a == b && c"), "F724 F725 == F726 && end"},
    {"or before and", "", E("a || b && c"), "F724 F725 || F726 && end"},
    {"parentheses group", "", E("a && (b || c)"), "F724 F725 F726 || && end"},
    {"a group alone", "", E("(a)"), "F724 end"},
    {"a name alone", "", E("a"), "F724 end"},
    {"a trailing operator is dropped", "", E("a =="), "F724 end"},
    {"every comparison", "", E("(a != 1) || (b >= 2) || (c <= 3) || (a > 4) || (b < 5)"),
     "F724 1 != F725 2 >= || F726 3 <= || F724 4 > || F725 5 < || end"},
    {"value names are constants", "", E("a == ZDMLIASET_PASSTHROUGH"), "F724 1 == end"},
    {"numbers keep their low 16 bits", "", E("a == 65537"), "F724 1 == end"},
    {"numbers wrap instead of overflowing", "", E("a == 4294967297"), "F724 1 == end"},
    {"an unknown operator text is no operator", "", E("a ==! b"), "rejected"},
    {"a unary not fails validation", "", E("! a"), "rejected"},
    {"not with two values passes", "", E("0 ! a"), "0 F724 ! end"},
    {"an earlier Judge by name is copied in", "*Judge 1=First: " + E("a == 1") + "\n", E("First && b"),
     "F724 1 == F725 && end"},
    {"an earlier Judge by number fails", "*Judge 1=First: " + E("a == 1") + "\n", E("Judge1 && b"), "rejected"},
    {"a later Judge by name fails", "", E("Later && b"), "rejected"},
    {"a rejected Judge's name copies nothing", "*Judge 1=Bad: nothing_known\n", E("Bad || a"), "rejected"},
    {"an unknown name fails", "", E("a == NoSuchName"), "rejected"},
    {"an unclosed group fails at a quote", "", E("(a == \"1\")"), "rejected"},
    {"127 values at once pass", "", Nested(126), ""},
    {"128 values at once fail", "", Nested(127), "rejected"},
    {"a long left-to-right chain passes", "", Chain(400), ""},
};

TEST_P(JudgeExpressions, Compile) {
  const ExpressionCase& c = GetParam();
  std::string code = JudgeCode(c.prefix, c.expr);
  if (c.code.empty()) EXPECT_NE(code, "rejected") << c.what;
  else EXPECT_EQ(code, c.code) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, JudgeExpressions, ::testing::ValuesIn(kCases));

class JudgeStatements : public MachineRootTest {};

TEST_F(JudgeStatements, NumbersAndNames) {
  EXPECT_EQ(JudgeCode("", "1"), "1 end");
  // Judge 0 and a word without digits are rejected: references find nothing.
  CompiledDescription zero = CompileForTest(
      "*Judge 0: 1\n*Judge x: 1\n*Exclusive: { ZPD_zdmLiaset Judge0 NULL NULL NULL NULL NULL NULL }\n");
  // Dropping both Judges costs neither the block nor the set; just the reference stays null.
  ASSERT_TRUE(zero.block);
  EXPECT_EQ(At<ConstraintSet>(zero.header()->firstConstraintSet).disable, nullptr);
  // A Judge named JudgeA4 is Judge 4 at a reference place; a name with the
  // prefix of another kind refers to nothing there.
  CompiledDescription named = CompileForTest(
      "*Judge 4: 4\n*Judge 5=JudgeA4: 5\n*Judge 6=ItemCheck: 6\n"
      "*Exclusive: { ZPD_zdmLiaset JudgeA4 ItemCheck NULL NULL NULL NULL NULL }\n");
  ASSERT_TRUE(named.block);
  auto set = At<ConstraintSet>(named.header()->firstConstraintSet);
  // Judge 5 bears the name JudgeA4 and holds the constant 5, so a lookup by name would show 5
  // here.
  EXPECT_EQ(CodeOf(set.disable)[0].value, 4);
  EXPECT_EQ(set.hide, nullptr);
}

// Judges copied into Judges grow exponentially; a Judge whose code passes the
// bound is dropped, the ones before it stay.
TEST_F(JudgeStatements, InliningIsBounded) {
  std::string text = "*Judge 1=J1: ZPD_zdmLiaset == 1\n";
  // Each Judge holds the previous one twice plus an operator, without the inner end cells. J1 has
  // 3 cells, J2 has 7, J3 has 15, and Jn has 2^(n+1) - 1: 2047 for J10, but 2,097,151 for J20.
  for (int i = 2; i <= 20; ++i)
    text += "*Judge " + std::to_string(i) + "=J" + std::to_string(i) + ": J" + std::to_string(i - 1) + " && J" +
            std::to_string(i - 1) + "\n";
  text += "*Exclusive: { ZPD_zdmLiaset Judge10 Judge20 NULL NULL NULL NULL NULL }\n";
  CompiledDescription c = CompileForTest(text);
  ASSERT_TRUE(c.block);
  auto set = At<ConstraintSet>(c.header()->firstConstraintSet);
  EXPECT_NE(set.disable, nullptr);
  // Once one Judge in the chain is dropped, the following ones name something unknown and are
  // dropped too, so Judge20 is null whichever step passed the bound.
  EXPECT_EQ(set.hide, nullptr);
  EXPECT_LT(c.header()->totalSize, 1u << 20);
}

}  // namespace
