// PJL text of values whose commands take their numbers from the description:
// scaling, the resolution-scaled margins, and numbers refused rather than
// divided by zero or truncated.
#include <gtest/gtest.h>
#include <cstring>
#include "description/option_model/pjl_value_text.h"
#include "evaluator_fixture.h"
#include "settings/fields/field_ids.h"

namespace {

class PjlNodeText : public ModelContextTest {
 protected:
  void SetUp() override {
    UseDescription(ReadTextFile(SmallPrinterDescriptionPath()) +
                   "*OpenUI *ZPD_IDC_MARGIN_EDIT_FACE_MM: Numeric\n*NumericValue: 19123 \"4 0 0 2000 10 0 10\"\n"
                   "*CloseUI: *ZPD_IDC_MARGIN_EDIT_FACE_MM\n"
                   "*OpenUI *ZPD_IDC_MARGIN_EDIT_BACK_MM: Numeric\n*NumericValue: \"0 0 0 2000 1 0\"\n"
                   "*CloseUI: *ZPD_IDC_MARGIN_EDIT_BACK_MM\n");
    Choose("ZPD_DstResolutionW", "ZDMRESO_600");
  }
  std::string Format(uint16_t field, uint32_t value) {
    char out[32] = "";
    int n = FormatNodeValue(ctx, FindCommandNode(ctx, field, 0), value, kPjlTypeNumber, sizeof out, out);
    return n ? std::string(out) : std::string("<none>");
  }
  bool Parse(uint16_t field, const char* text, uint32_t* value) {
    return ParseNodeValue(ctx, FindCommandNode(ctx, field, 0), kPjlTypeNumber, text, value) != 0;
  }
};

TEST_F(PjlNodeText, NumbersThroughTheNodesScale) {
  ASSERT_EQ(GetOptionValue(ctx, kField_zdmDstResolutionW), 600u);
  EXPECT_EQ(Format(kField_dmCopies, 5), "5");
  EXPECT_EQ(Format(kField_dmCopies, 0), "0");
  // Margins are dots at the destination resolution: value * A * dpi / (B * 1200),
  // A and B the seventh and eighth numbers (10 and none). The edit's unit,
  // four digits and decimal factor 10 are the sheet's and scale nothing.
  EXPECT_EQ(Format(kField_zdmMarginOdd, 240), "1200");
  uint32_t v = 0;
  EXPECT_TRUE(Parse(kField_zdmMarginOdd, "1200", &v));
  EXPECT_EQ(v, 240u);
  EXPECT_TRUE(Parse(kField_zdmMarginOdd, "1", &v));  // a result of 0 becomes 1
  EXPECT_EQ(v, 1u);
  EXPECT_TRUE(Parse(kField_dmCopies, "999", &v));
  EXPECT_EQ(v, 999u);
}

TEST_F(PjlNodeText, NumbersRefusedInsteadOfDividedOrTruncated) {
  uint32_t v = 7;
  EXPECT_FALSE(Parse(kField_dmCopies, "1000", &v));        // above the option's range
  EXPECT_FALSE(Parse(kField_dmCopies, "65537", &v));       // would wrap in the field's 16 bits
  EXPECT_FALSE(Parse(kField_dmCopies, "4294967297", &v));  // beyond 32 bits
  EXPECT_FALSE(Parse(kField_dmCopies, "1x", &v));
  SetRaw(kField_zdmDstResolutionW, 0);  // no resolution to scale by
  EXPECT_FALSE(Parse(kField_zdmMarginOdd, "1200", &v));
  EXPECT_EQ(Format(kField_zdmMarginOdd, 240), "1");  // a result of 0 is written as 1
  EXPECT_EQ(v, 0u);
}

// The scale is the seventh and eighth numbers, as in the job header; a
// number not given counts as 1, so that a range that gives no scale reads and
// writes a value the range offers as itself.
TEST_F(PjlNodeText, TheScaleIsTheSeventhAndEighthNumbers) {
  uint32_t v = 0;
  EXPECT_TRUE(Parse(kField_zdmMarginEven, "100", &v));  // "0 0 0 2000 1 0": no scale
  EXPECT_EQ(v, 200u);                                   // 100 dots at 600 dpi
  EXPECT_EQ(Format(kField_zdmMarginEven, 200), "100");
  // The fixture's scale: "0 100 25 400 1 0 5 7", 5/7 into the printer's unit.
  EXPECT_EQ(Format(kField_zdmScaleH, 28), "20");
  EXPECT_TRUE(Parse(kField_zdmScaleH, "20", &v));
  EXPECT_EQ(v, 28u);
  EXPECT_FALSE(Parse(kField_zdmScaleH, "290", &v));  // 406, outside the range
}

TEST_F(PjlNodeText, TheCommandNodeOfAField) {
  EXPECT_NE(FindCommandNode(ctx, kField_dmCopies, 0), nullptr);
  EXPECT_EQ(FindCommandNode(ctx, kField_zdmPrinterMemory, 0), nullptr);
  // The paper option carries command text on its values, not on the node.
  char out[64];
  uint32_t a4 = ChoiceOf("IDS_PAPERSIZE_A4");
  const OptionNode* paper = FindCommandNode(ctx, kField_dmPaperSize, 0);
  ASSERT_GT(FormatNodeValue(ctx, paper, a4, kPjlTypeWords, sizeof out, out), 0);
  EXPECT_STREQ(out, "@PJL SET PAPER=A4\r\n");
  uint32_t choice = 0;
  EXPECT_TRUE(ParseNodeValue(ctx, paper, kPjlTypeWords, out, &choice));
  EXPECT_EQ(choice, a4);
}

}  // namespace
