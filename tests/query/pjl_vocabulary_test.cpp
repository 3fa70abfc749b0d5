// The PJL vocabulary: line syntax, words of values, and the values a command
// offers under the printer's installed options.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "description/pjl_commands.h"
#include "exc_session.h"
#include "query_fixture.h"
#include "settings/field_access.h"
#include "settings/field_ids.h"

namespace {

// Each row runs through ParsePjlSetLine, which wants an exact @PJL prefix, a blank before the
// equals sign and a CR LF end. A blank after the equals sign is optional.
TEST(PjlLines, Syntax) {
  struct Case {
    const char* text;
    // Characters consumed, CR LF included: the second row gives 27, leaving "rest" unread. Blank
    // or empty text gives 0, while a rejected line gives -1.
    int used;
    const char* name;
    const char* value;
  } cases[] = {
      {"@PJL SET TRAY = TRAY1\r\n", 23, "TRAY", "TRAY1"},
      {"  @PJL  SET\tTRAY =TRAY1 \t\r\nrest", 27, "TRAY", "TRAY1"},
      {"@PJL SET TRAY= TRAY1\r\n", -1, "", ""},
      {"@PJL SET TRAY = TRAY1\n", -1, "", ""},
      {"@PJL SET TRAY = TRAY1", -1, "", ""},
      {"@pjl SET TRAY = TRAY1\r\n", -1, "", ""},
      {"\r\n", -1, "", ""},
      {"   \t ", 0, "", ""},
      {"", 0, "", ""},
  };
  for (const Case& c : cases) {
    char name[kPjlTokenMax + 1] = {}, value[kPjlTokenMax + 1] = {};
    EXPECT_EQ(ParsePjlSetLine(c.text, name, value), c.used) << c.text;
    // Rows that consume nothing or fail promise no name or value, so their empty strings are not
    // compared.
    if (c.used > 0) {
      EXPECT_STREQ(name, c.name);
      EXPECT_STREQ(value, c.value);
    }
  }
  char name[kPjlTokenMax + 1], value[kPjlTokenMax + 1];
  // kPjlTokenMax excludes the terminator: a name of exactly that length parses, and one character
  // more rejects the whole line instead of cutting the name short.
  std::string longest = "@PJL SET " + std::string(kPjlTokenMax, 'N') + " = 1 \r\n";
  EXPECT_GT(ParsePjlSetLine(longest.c_str(), name, value), 0);
  std::string tooLong = "@PJL SET " + std::string(kPjlTokenMax + 1, 'N') + " = 1 \r\n";
  EXPECT_EQ(ParsePjlSetLine(tooLong.c_str(), name, value), -1);
}

TEST(PjlLines, BufferGrowsAndKeepsEverything) {
  TextBuffer buffer{};
  ASSERT_TRUE(InitTextBuffer(&buffer));
  std::string big(5000, 'x');
  ASSERT_TRUE(AppendText(&buffer, big.c_str()));
  // The length leaves out the terminator, so the next append starts at offset 5000, over the old
  // terminator.
  EXPECT_EQ(buffer.length, 5000);
  EXPECT_EQ(std::string(buffer.text), big);
  ASSERT_TRUE(AppendPjlSetLine(&buffer, "TRAY", "TRAY1"));
  EXPECT_EQ(std::string(buffer.text + 5000), "@PJL SET TRAY = TRAY1 \r\n");
  FreeTextBuffer(&buffer);
}

TEST(PjlWords, ValueWordsAndBack) {
  const PjlOptionEntry* punch = FindPjlCommandByField(kField_zdmPunchType, kPjlJobCommand);
  const PjlOptionEntry* paper = FindPjlCommandByField(kField_zdmOutPaperSize, kPjlJobCommand);
  const PjlOptionEntry* tray = FindPjlCommandByField(kField_dmDefaultSource, kPjlJobCommand);
  ASSERT_TRUE(punch && paper && tray);
  char word[64];
  // The result counts the terminator: "OFF" gives 4 and "CUSTOM" gives 7. Zero means no word was
  // found.
  EXPECT_EQ(FindValueWord(nullptr, punch, 0, sizeof word, word, nullptr), 4);
  EXPECT_STREQ(word, "OFF");
  EXPECT_EQ(FindValueWord(nullptr, punch, 999, sizeof word, word, nullptr), 4) << "the off value matches any";
  EXPECT_EQ(FindValueWord(nullptr, tray, 999, sizeof word, word, nullptr), 0) << "no off value: nothing";
  // Words do not map back one to one: 384 is written as CUSTOM, but CUSTOM parses to 448.
  EXPECT_EQ(FindValueWord(nullptr, paper, 384, sizeof word, word, nullptr), 7);
  EXPECT_STREQ(word, "CUSTOM");
  EXPECT_EQ(ParseTableValue(paper, "CUSTOM"), 448u);
  // The word for 9 needs two characters and a terminator, one byte more than the size passed.
  EXPECT_EQ(FindValueWord(nullptr, paper, 9, 2, word, nullptr), 3) << "too small: the length, nothing copied";
  // The kind is part of the lookup, so COPIES is not found as a printer option.
  EXPECT_EQ(FindPjlCommand(nullptr, "COPIES", kPjlPrinterOption), nullptr);
  EXPECT_EQ(FindPjlCommand(nullptr, "MEMORYSIZE", kPjlPrinterValue)->fieldId, kField_zdmPrinterMemory);
  // This pins a table position: adding or removing an entry ahead of index 47 breaks it.
  EXPECT_EQ(GetPjlOptionTable()[47].fieldId, kPjlPunchHoleSlot);
}

class PjlAllowedTest : public QueryTest {};

TEST_F(PjlAllowedTest, TrayValuesFollowTheInstalledBank) {
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(u"Office A4", &printer, nullptr));
  SettingsContext* ctx = OpenSettingsContext(printer, printer, nullptr, kKindConstraintSession);
  ASSERT_NE(ctx, nullptr);
  const PjlOptionEntry* tray = FindPjlCommand(ctx, "TRAY", kPjlPrinterOption);
  // Asks again about each value on every call, so a changed option shows without reopening the
  // context. Words come in table order, each followed by a space.
  auto allowed = [&] {
    std::string words;
    for (uint32_t i = 0; i < tray->valueCount; ++i)
      if (IsPjlValueAllowed(ctx, tray, &tray->values[i])) words += std::string(tray->values[i].word) + " ";
    return words;
  };
  EXPECT_EQ(allowed(), "ALL TRAY1 TRAY2 ");
  SetOptionValue(ctx, kField_zdmSourceOptionTypeBank, 1);
  EXPECT_EQ(allowed(), "ALL TRAY1 TRAY2 TRAY3 TRAY4 ");
  SetOptionValue(ctx, kField_zdmSourceOptionTypeManual, 1);
  EXPECT_EQ(allowed(), "ALL TRAY1 TRAY2 TRAY3 TRAY4 MANUAL ");
  CloseSettingsContext(ctx);
  PurgeContextCache(1);
  // The context was opened on this handle, so the handle is closed last.
  ClosePrinter(printer);
}

TEST(PjlConditions, GroupsAndAlternatives) {
  // Condition 2: (memory 384 or 512 or a disk) and (an inner tray or a finisher).
  const PjlOptionEntry* staple = FindPjlCommandByField(kField_zdmStapleType, kPjlJobCommand);
  ASSERT_NE(staple, nullptr);
  PjlList condition = staple->values[2].conditions;  // TOP2
  EXPECT_EQ(condition.count, 12u);
  // Flag 1 marks the last alternative of a group: nodes 0 to 2 are the memory sizes and the disk,
  // nodes 3 to 11 the trays and finishers. One node of each group must hold.
  EXPECT_EQ(condition.nodes[2].flags, 1u);
  EXPECT_EQ(condition.nodes[11].flags, 1u);
}

}  // namespace

namespace {

class WatermarkLinesTest : public MachineRootTest {};

TEST_F(WatermarkLinesTest, StampTextCannotEndItsLine) {
  zolp::PrinterRecord r;
  r.name = u"Stamp Printer";
  r.driverName = u"ZOLP Office 3570";
  std::string error;
  // The printer has to be added before OpenPrinterW can find it by name.
  ASSERT_TRUE(zolp::AddPrinter(r, SourcePath("tests/query/fixtures/WATERM01.zpd"), &error)) << error;
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(u"Stamp Printer", &printer, nullptr));
  SettingsContext* ctx = OpenSettingsContext(printer, printer, nullptr, kKindConstraintSession);
  ASSERT_NE(ctx, nullptr);
  // The quote, CR and LF each become one space, so the embedded @PJL stays inside the quoted
  // value: one space follows A and two follow B.
  char text[33] = "A\"B\r\n@PJL SET X = 1";
  // Text is passed as its address in the integer argument, whereas the density below is passed as
  // the number itself.
  SetFieldValue(ctx, FindFieldDescriptor(ctx, kField_wdmWmChar), reinterpret_cast<uint64_t>(text));
  SetOptionValue(ctx, kField_wdmWmDensity, 40);
  TextBuffer lines{};
  ASSERT_TRUE(InitTextBuffer(&lines));
  ASSERT_EQ(FormatWatermarkCommands(&lines, ctx, 0), 0);
  std::string expected =
      "@PJL SET WMKTEXT = \"A B  @PJL SET X = 1\" \r\n"
      "@PJL SET WMKORDER = PAPER \r\n"
      "@PJL SET WMKDENSITY = 40 \r\n";
  // Here the length does count a closing null, so the comparison takes the buffer by length and
  // expects that extra character.
  expected.push_back('\0');
  EXPECT_EQ(std::string(lines.text, size_t(lines.length)), expected);
  FreeTextBuffer(&lines);
  CloseSettingsContext(ctx);
  PurgeContextCache(1);
  ClosePrinter(printer);
}

}  // namespace
