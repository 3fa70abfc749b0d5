// Display texts of current values: list choices, on and off, numbers and
// lengths in the display unit with their unit, texts and the watermark kinds.
#include <gtest/gtest.h>
#include "persistence/system/resource_strings.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/units/display_units.h"
#include "sheets_fixture.h"
#include "ui64/services/value_texts.h"

namespace {

// Reads the display text of option values through FormatOptionValueText. Each fixture test builds
// a context on its own printer, sets fields by field id and asks for the text by symbol id, which
// Symbol looks up because the formatter takes no field ids. Several expected texts are loaded from
// the same resources the context uses, so they follow its language.
constexpr char16_t kValuePrinter[] = u"Value Texts";

class ValueTextsTest : public UiSheetTest {
 protected:
  // A printer of the sample description with the options of these tests.
  SettingsContext* ValueContext() {
    AddPrinterWithOptions(kValuePrinter, "value_texts_options.zpd");
    return Context(Open(kValuePrinter));
  }
  static std::u16string Text(SettingsContext* c, uint16_t symbolId, int capacity = 64) {
    // The '?' filling exposes a missing terminator: c_str() reads up to the first null, so
    // unwritten characters would appear in the result.
    std::u16string buffer(size_t(capacity), u'?');
    FormatOptionValueText(c, symbolId, buffer.data(), capacity);
    return buffer.c_str();
  }
  static std::u16string String(SettingsContext* c, UINT id) {
    WCHAR text[260] = {};
    LoadResourceString(c, id, text, 260, 1);
    return text;
  }
  static uint16_t Symbol(SettingsContext* c, uint16_t fieldId) {
    return uint16_t(FindFieldDescriptor(c, fieldId)->symbolId);
  }
};

TEST(ChoiceTexts, ListedChoicesUseTheirStrings) {
  // The first four choices map to a different string id; 1234 has no mapping and comes back as its
  // own id.
  struct Case {
    uint16_t choice, string;
  } cases[] = {{2284, 261}, {2672, 92}, {3228, 13652}, {2132, 60405}, {1234, 1234}};
  for (const Case& k : cases) EXPECT_EQ(GetChoiceTextStringId(k.choice), k.string) << k.choice;
}

TEST_F(ValueTextsTest, LengthsInTheDisplayUnitWithTheirUnit) {
  SettingsContext* c = ValueContext();
  ASSERT_NE(c, nullptr);
  const uint16_t margin = Symbol(c, kField_zdmShiftMarginX);
  // This points at the context's live entry, so the mask bits set below change how the next calls
  // store and format the value.
  FieldEntry* field = FindFieldDescriptor(c, kField_zdmShiftMarginX);
  SetOptionValue(c, kField_zdmDspUnit, 0);
  ASSERT_EQ(GetDisplayUnitFlag(c), kUnitTenthsMm);
  const std::u16string mm = String(c, 153);
  ASSERT_EQ(mm, u" mm");
  // Without the model's length mark the value is a plain number.
  SetOptionValue(c, kField_zdmShiftMarginX, 1234);
  EXPECT_EQ(Text(c, margin), u"1234 mm");
  field->updateMask |= 0x80000000;
  SetLengthFromDisplayUnits(c, kField_zdmShiftMarginX, 1234);
  EXPECT_EQ(Text(c, margin), u"123.4 mm");
  // With a whole part of 0, the number itself cannot carry the sign: -5 tenths has to become "-",
  // "0", ".5".
  field->updateMask |= 0x40000000;
  SetLengthFromDisplayUnits(c, kField_zdmShiftMarginX, -5);
  EXPECT_EQ(Text(c, margin), u"-0.5 mm") << "the sign in front, positive digits";
  // The unit is switched before the value is stored, because the setter reads the number in the
  // current unit: 1234 is now hundredths of an inch, not tenths of a millimetre.
  SetOptionValue(c, kField_zdmDspUnit, 1);
  SetLengthFromDisplayUnits(c, kField_zdmShiftMarginX, 1234);
  EXPECT_EQ(Text(c, margin), u"12.34 in.") << "the unit string follows the display unit";
  // The capacity counts the terminator, so 4 leaves room for three characters of "12.34 in.".
  EXPECT_EQ(Text(c, margin, 4), u"12.") << "the text stays within the capacity";
}

TEST_F(ValueTextsTest, ADecimalCommaLanguage) {
  SettingsContext* c = ValueContext();
  ASSERT_NE(c, nullptr);
  FindFieldDescriptor(c, kField_zdmShiftMarginX)->updateMask |= 0x80000000;
  SetOptionValue(c, kField_zdmDspUnit, 0);
  SetOptionValue(c, kField_zdmLanguageID, 4);
  SetLengthFromDisplayUnits(c, kField_zdmShiftMarginX, 1234);
  EXPECT_EQ(Text(c, Symbol(c, kField_zdmShiftMarginX)), u"123,4" + String(c, 153));
}

TEST_F(ValueTextsTest, ChoicesSwitchesTextsAndWatermarks) {
  SettingsContext* c = ValueContext();
  ASSERT_NE(c, nullptr);
  // A choice is shown by its string, or said to have none.
  const uint16_t paper = uint16_t(GetOptionChoice(c, kField_dmPaperSize));
  std::u16string expected = String(c, GetChoiceTextStringId(paper));
  // When the resources have no string for the choice, the formatter is expected to print the
  // choice number in a fixed sentence.
  if (expected.empty()) {
    WCHAR line[64];
    wsprintfW(line, u"%d is not string-ID", int(paper));
    expected = line;
  }
  EXPECT_EQ(Text(c, Symbol(c, kField_dmPaperSize), 128), expected);
  SetOptionValue(c, kField_zdmTAInstalled, 1);
  EXPECT_EQ(Text(c, Symbol(c, kField_zdmTAInstalled)), u"On");
  SetOptionValue(c, kField_zdmTAInstalled, 0);
  EXPECT_EQ(Text(c, Symbol(c, kField_zdmTAInstalled)), u"Off");

  const uint16_t kind = Symbol(c, kField_zdmWmKind), id = Symbol(c, kField_zdmWmID);
  SetOptionValue(c, kField_zdmWmKind, 2);
  EXPECT_EQ(Text(c, kind), u"ｲﾒｰｼﾞｽﾀﾝﾌﾟ");
  SetOptionValue(c, kField_zdmWmKind, 0);
  EXPECT_EQ(Text(c, kind), u"None");
  // The watermark's id reads "None" as well once its kind is 0, although only the kind was set.
  EXPECT_EQ(Text(c, id), u"None");
  EXPECT_EQ(Text(c, 0xFFF0), u"") << "no such item";
}

}  // namespace
