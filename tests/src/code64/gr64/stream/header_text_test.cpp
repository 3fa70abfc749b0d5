// Header text: the command templates of the sample printer in both passes,
// and hand-made templates for the value kinds and their edge cases.
#include <memory>
#include "description/block/description_block.h"
#include "description/option_model/pjl_value_text.h"
#include "gr64/stream/header_text.h"
#include "graphics_fixture.h"

namespace {

class HeaderTextTest : public GraphicsTest {
 protected:
  // Both passes of a template; the fill pass gets a buffer with a guard
  // after the measured length.
  std::string Expand(SettingsContext* ctx, const CommandBlock* group, int* result = nullptr) {
    uint32_t length = 0;
    int r = ExpandTemplate(ctx, group, 0, nullptr, &length);
    if (result) *result = r;
    if (r < 0) return "<failed>";
    std::string buffer(length + 16, '#');
    uint32_t filled = length;
    EXPECT_GE(ExpandTemplate(ctx, group, 1, buffer.data(), &filled), 0);
    EXPECT_EQ(filled, length);
    EXPECT_EQ(buffer.substr(length), std::string(16, '#'));
    return buffer.substr(0, filled);
  }

  // A context that sees a description of the test's own nodes.
  SettingsContext* WithNodes(OptionNode* first) {
    block_ = std::make_unique<DescriptionBlock>();
    block_->firstNode = first;
    view_ = *Settings();
    view_.optionModel = block_.get();
    return &view_;
  }

  std::unique_ptr<DescriptionBlock> block_;
  SettingsContext view_{};
};

TEST_F(HeaderTextTest, SampleTemplatesMeasureWhatTheyFill) {
  SettingsContext* ctx = Settings();
  ASSERT_NE(ctx->optionModel, nullptr);
  for (TemplateSlot slot : {kJobStart, kPageStart, kPageEnd}) {
    std::string text = Expand(ctx, ctx->optionModel->templates[slot]);
    EXPECT_FALSE(text.empty()) << slot;
    EXPECT_EQ(text.find('\0'), std::string::npos);
  }
  EXPECT_EQ(Expand(ctx, ctx->optionModel->templates[kPageEnd]), "PAGE END\r\n");
}

TEST_F(HeaderTextTest, FillPassNeverPassesTheMeasuredLength) {
  SettingsContext* ctx = Settings();
  const CommandBlock* job = ctx->optionModel->templates[kJobStart];
  std::string buffer(64, '#');
  uint32_t capacity = 10;
  ASSERT_GE(ExpandTemplate(ctx, job, 1, buffer.data(), &capacity), 0);
  EXPECT_EQ(capacity, 10u);
  EXPECT_EQ(buffer.substr(10), std::string(54, '#'));
}

TEST_F(HeaderTextTest, ValueKindsAndTheirEdges) {
  char prefix[] = "@PJL SET SCALE=", suffix[] = "\r\n";
  OptionCommandRecord affix{prefix, suffix};
  RangeValue range{};
  OptionNode number{};
  number.symbolId = 176;  // zdmScaleH
  number.type = kUiNumeric;
  number.command = &affix;
  number.valueData = &range;
  FieldCommandItem item{{nullptr, kItemField}, 176, 0, 0};
  CommandBlock group{nullptr, &item.head, nullptr};
  Set(kField_zdmScaleH, 150);
  SettingsContext* ctx = WithNodes(&number);
  EXPECT_EQ(Expand(ctx, &group), "@PJL SET SCALE=150\r\n");
  // The edit's unit string, digit count and decimal factor are the sheet's:
  // a scale shown as "150%" prints as 150.
  range.lead = 19122;
  range.first = 3;
  range.fifth = 1;
  EXPECT_EQ(Expand(ctx, &group), "@PJL SET SCALE=150\r\n");
  // The seventh and eighth numbers carry the value into the printer's unit;
  // either one left 0 counts as 1.
  range.seventh = 3;
  range.eighth = 2;
  EXPECT_EQ(Expand(ctx, &group), "@PJL SET SCALE=225\r\n");
  range.eighth = 0;
  EXPECT_EQ(Expand(ctx, &group), "@PJL SET SCALE=450\r\n");
  range.seventh = 0;
  range.eighth = 4;
  EXPECT_EQ(Expand(ctx, &group), "@PJL SET SCALE=37\r\n");
  // A list whose values hold no entry for the choice gives nothing, not even the affix.
  char a4[] = "A4";
  OptionValue value{nullptr, 0x7FFF, a4};
  number.type = kUiPickOne;
  number.valueData = &value;
  EXPECT_EQ(Expand(ctx, &group), "");
  // A boolean: on text for a non-zero value.
  char on[] = "ON", off[] = "OFF";
  BooleanRecord flag{0, on, off};
  number.type = kUiBoolean;
  number.valueData = &flag;
  EXPECT_EQ(Expand(ctx, &group), "@PJL SET SCALE=ON\r\n");
  Set(kField_zdmScaleH, 0);
  EXPECT_EQ(Expand(ctx, &group), "@PJL SET SCALE=OFF\r\n");
  // A kind marked as having no text.
  number.type = kUiBoolean | kUiTypeUnknown;
  EXPECT_EQ(Expand(ctx, &group), "");
}

// Margins are 1200-dpi dots printed in dots of the destination resolution;
// the edit's unit and digits leave them alone, the printer's scale applies,
// and a shift toward the left or the top is negative.
TEST_F(HeaderTextTest, MarginsInTheDestinationResolution) {
  char prefix[] = "@PJL SET MARGIN=", suffix[] = "\r\n";
  OptionCommandRecord affix{prefix, suffix};
  RangeValue range{};
  range.lead = 19123;  // the edit's unit string
  range.first = 4;     // and its digits
  OptionNode face{}, shift{};
  face.symbolId = 199;   // ZPD_IDC_MARGIN_EDIT_FACE_MM, zdmMarginOdd
  shift.symbolId = 194;  // ZPD_IDC_MARGIN_EDIT_MARGIN, zdmShiftMarginX
  for (OptionNode* node : {&face, &shift}) {
    node->type = kUiNumeric;
    node->command = &affix;
    node->valueData = &range;
  }
  face.next = &shift;
  FieldCommandItem faceItem{{nullptr, kItemField}, 199, 0, 0}, shiftItem{{nullptr, kItemField}, 194, 0, 0};
  CommandBlock faceGroup{nullptr, &faceItem.head, nullptr}, shiftGroup{nullptr, &shiftItem.head, nullptr};
  Set(kField_zdmDstResolutionW, 600);
  Set(kField_zdmMarginOdd, 240);
  Set(kField_zdmShiftMarginX, 240);
  Set(kField_zdmShiftDir, 1);
  SettingsContext* ctx = WithNodes(&face);
  EXPECT_EQ(Expand(ctx, &faceGroup), "@PJL SET MARGIN=120\r\n");
  EXPECT_EQ(Expand(ctx, &shiftGroup), "@PJL SET MARGIN=120\r\n");
  Set(kField_zdmShiftDir, 2);
  EXPECT_EQ(Expand(ctx, &shiftGroup), "@PJL SET MARGIN=-120\r\n");
  range.seventh = 10;
  EXPECT_EQ(Expand(ctx, &faceGroup), "@PJL SET MARGIN=1200\r\n");
}

// An outside program that reads a number setting as PJL text gets the number
// the job prints, and the number it writes back is the value the user chose:
// the edit's unit, digits and decimal factor scale neither, the printer's
// scale (seventh and eighth numbers) scales both.
TEST_F(HeaderTextTest, TheQueryTextOfANumberIsTheNumberTheJobPrints) {
  char prefix[] = "@PJL SET MARGINODD=", suffix[] = "\r\n";
  OptionCommandRecord affix{prefix, suffix};
  OptionNode face{};
  face.symbolId = 199;  // ZPD_IDC_MARGIN_EDIT_FACE_MM, zdmMarginOdd: dots of the destination resolution
  face.fieldId = kField_zdmMarginOdd;
  face.type = kUiNumeric;
  face.command = &affix;
  FieldCommandItem item{{nullptr, kItemField}, 199, 0, 0};
  CommandBlock group{nullptr, &item.head, nullptr};
  Set(kField_zdmDstResolutionW, 600);
  Set(kField_zdmMarginOdd, 240);
  struct Case {
    const char* what;
    RangeValue range;
    const char* printed;
  } cases[] = {
      {"no unit, no scale", {0, 0, 0, 0, 0, 0, 0, 0, 1200}, "120"},
      // Shown as "5.0mm": the unit string, four digits and one decimal.
      {"a unit, digits and a decimal factor", {19123, 4, 10, 0, 0, 0, 0, 0, 1200}, "120"},
      {"the printer's scale", {19123, 4, 10, 0, 3, 2, 0, 0, 1200}, "180"},
      {"a multiplier alone", {19123, 4, 10, 0, 10, 0, 0, 0, 1200}, "1200"},
      {"a divisor alone", {19123, 4, 10, 0, 0, 4, 0, 0, 1200}, "30"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    face.valueData = &c.range;
    SettingsContext* ctx = WithNodes(&face);
    EXPECT_EQ(Expand(ctx, &group), std::string("@PJL SET MARGINODD=") + c.printed + "\r\n");
    char text[32] = "";
    ASSERT_GT(FormatNodeValue(ctx, &face, 240, kPjlTypeNumber, sizeof text, text), 0);
    EXPECT_STREQ(text, c.printed);
    uint32_t back = 0;
    ASSERT_TRUE(ParseNodeValue(ctx, &face, kPjlTypeNumber, c.printed, &back));
    EXPECT_EQ(back, 240u);
  }
}

TEST_F(HeaderTextTest, StringSettingsCannotEndTheirLine) {
  char prefix[] = "@PJL SET OWNER=\"", suffix[] = "\"\r\n";
  OptionCommandRecord affix{prefix, suffix};
  StringRecord record{};
  OptionNode owner{};
  owner.symbolId = 282;  // zdmOwnerName
  owner.type = kUiString;
  owner.command = &affix;
  owner.valueData = &record;
  char name[17] = "a\"\r\n@PJL X";
  Set(kField_zdmOwnerName, uint64_t(reinterpret_cast<uintptr_t>(name)));
  FieldCommandItem item{{nullptr, kItemField}, 282, 0, 0};
  CommandBlock group{nullptr, &item.head, nullptr};
  EXPECT_EQ(Expand(WithNodes(&owner), &group), "@PJL SET OWNER=\"a'''@PJL X\"\r\n");
}

TEST_F(HeaderTextTest, FailuresStopTheTemplate) {
  OptionNode node{};
  node.symbolId = 176;
  node.type = kUiNumeric;
  SettingsContext* ctx = WithNodes(&node);
  char text[] = "X";
  TextCommandItem literal{{nullptr, kItemText}, 2, text};
  CommandItem unknown{&literal.head, 9};
  CommandBlock bad{nullptr, &unknown, nullptr};
  int result = 0;
  Expand(ctx, &bad, &result);
  EXPECT_EQ(result, -1);
  // A reference to a setting the catalogue lacks.
  FieldCommandItem missing{{nullptr, kItemField}, 0xFFF0, 0, 0};
  CommandBlock noField{nullptr, &missing.head, nullptr};
  Expand(ctx, &noField, &result);
  EXPECT_EQ(result, -1);
  // An absent group expands to nothing.
  EXPECT_EQ(Expand(ctx, nullptr), "");
}

}  // namespace
