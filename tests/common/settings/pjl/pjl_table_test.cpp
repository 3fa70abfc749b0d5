// The PJL command table, the "@PJL SET" line syntax and the table-based text
// of values.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "bare_context.h"
#include "description/option_model/pjl_value_text.h"
#include "settings/fields/field_ids.h"
#include "settings/pjl/pjl_command_table.h"
#include "settings/pjl/pjl_line_syntax.h"

namespace {

// Pins rows of the PJL command table and then uses such rows to turn field values into words and
// words back into values. Between these stand the tests of the line parser, which fills name and
// value buffers of kPjlTokenBytes, and of the growing TextBuffer that takes the written lines.
// Command and Words fetch a row and its words for the tests. ParseTableValue works with a settings
// context, while FormatTableValue takes an optional ExcSession that can change which word is
// chosen.
const PjlOptionEntry* Command(const char* name) { return FindPjlCommand(nullptr, name, 7); }

std::vector<std::string> Words(const PjlOptionEntry* row) {
  std::vector<std::string> words;
  const PjlValueList* list = GetPjlValueList(row);
  // A row without a value list, such as MEMORYSIZE, and one with an empty list, such as LCTPAPER1,
  // both give no words here.
  for (uint64_t k = 0; list && k < list->count; ++k) words.push_back(list->rows[k].word);
  return words;
}

TEST(PjlCommandTable, RowsInTheirOrderWithTheirFieldsAndClasses) {
  const PjlOptionEntry* t = GetPjlOptionTable();
  struct Case {
    int index;
    const char* name;
    uint64_t field;
    uint64_t cls;
    uint64_t type;
    uint64_t flags;
  };
  // Rows are named by index, so inserting one in the table shifts those behind it and fails these
  // cases. The fields do not always follow the command names: PAPERSCALEH goes with zdmScaleV,
  // PAPERSCALEW with zdmScaleH, and TRAYPAPERORIENT4 with zdmTrayOrient3.
  const Case cases[] = {
      {0, "COLLATE", kField_zdmSortType, 3, 1, 1},
      {5, "PUNCH", kField_zdmPunchType, 3, 1, 0x10201},
      {6, "MEMORYSIZE", kField_zdmPrinterMemory, 4, 1, 2},
      {7, "USERCODE", kField_zdmLogCode, 4, 16, 2},
      {11, "TRAYPAPER4", kField_zdmTray4Paper, 4, 1, 1},
      {18, "TRAYPAPERORIENT4", kField_zdmTrayOrient3, 4, 1, 1},
      {27, "APLPAGESIZE", kField_dmPaperSize, 1, 1, 1},
      {32, "PAPERSCALEH", kField_zdmScaleV, 1, 8, 2},
      {33, "PAPERSCALEW", kField_zdmScaleH, 1, 8, 2},
      {34, "BINDING", kField_zdmDuplexType, 1, 1, 0x10801},
      {43, "SRCRESOLUTIONW", kField_dmPrintQuality, 1, 1, 1},
      {46, "FORCEFEED", 0, 1, 1, 0x10100},
      {47, "PUNCHHOLE", 743, 3, 1, 0x10401},
  };
  for (const Case& k : cases) {
    const PjlOptionEntry& row = t[k.index];
    EXPECT_STREQ(row.name, k.name);
    EXPECT_EQ(row.fieldId, k.field) << k.name;
    EXPECT_EQ(row.classMask, k.cls) << k.name;
    EXPECT_EQ(row.valueType, k.type) << k.name;
    EXPECT_EQ(row.flags, k.flags) << k.name;
    EXPECT_EQ(row.optionConditions, nullptr);
  }
  EXPECT_EQ(t[7].linked->fieldId, kField_zdmLogCodeUse);
  EXPECT_EQ(GetPjlNumericBlock(&t[32])->condition->fieldId, kField_zdmScaleType);
}

TEST(PjlCommandTable, ValueListsAsWritten) {
  EXPECT_EQ(Words(Command("COLLATE")), (std::vector<std::string>{"SORT", "SHIFT", "OFF"}));
  // TRAY3 stands twice because two rows share the word, so a word alone does not identify a row.
  EXPECT_EQ(Words(Command("TRAY")),
            (std::vector<std::string>{"ALL", "TRAY1", "TRAY2", "TRAY3", "TRAY3", "TRAY4", "LCT", "MANUAL"}));
  EXPECT_EQ(GetPjlValueList(Command("PAPER"))->count, 33u);
  EXPECT_EQ(GetPjlValueList(Command("MEDIATYPE"))->count, 31u);
  EXPECT_EQ(GetPjlValueList(Command("TRAYPAPERMEDIA1"))->count, 29u);
  EXPECT_EQ(GetPjlValueList(Command("LCTPAPER1"))->count, 0u);
  EXPECT_EQ(GetPjlValueList(Command("MEMORYSIZE")), nullptr);
  // NUP 4IN1P3 implies post kind 2 and n-up on; OFF turns n-up off.
  const PjlValueList* nup = GetPjlValueList(Command("NUP"));
  EXPECT_EQ(nup->rows[5].fieldValue, 34u);
  EXPECT_EQ(nup->rows[5].implied->fieldId, kField_zdmNUPPOSTKind);
  EXPECT_EQ(nup->rows[5].implied->value, 2u);
  // The implied settings form a chain through next, and reading just the first node would miss the
  // n-up switch.
  EXPECT_EQ(nup->rows[5].implied->next->fieldId, kField_zdmFuncSelectNup);
  EXPECT_EQ(nup->rows[15].flags, kPjlValueOff);
  // PUNCH 17 to 51 are alternatives that are never offered.
  const PjlValueList* punch = GetPjlValueList(Command("PUNCH"));
  EXPECT_EQ(punch->rows[3].flags, kPjlValueAlternative | kPjlValueNever);
  EXPECT_EQ(GetPjlPaperFieldList()->count, 4u);
  EXPECT_EQ(GetPjlPaperFieldList()->fields[2], kField_zdmOutPaperSize);
  EXPECT_EQ(GetPjlSortFieldPairs()->pairs[0].commandField, kField_zdmSortType);
}

TEST(PjlLineSyntax, LinesThatParseAreMalformedOrEndTheText) {
  struct Case {
    const char* text;
    int used;
    const char* name;
    const char* value;
  };
  // The used count runs through the CR LF: the first line has 21 characters plus 2, so 23, and the
  // text after it is not counted. -1 marks a malformed line and 0 a text with nothing but blanks
  // left. A blank is required before the equals sign but not after it, the keywords are
  // case-sensitive, and a bare LF does not end a line.
  const Case cases[] = {
      {"@PJL SET TRAY = TRAY1\r\n", 23, "TRAY", "TRAY1"},
      {"  @PJL  SET\tTRAY =\tTRAY1  \r\n@PJL", 28, "TRAY", "TRAY1"},
      {"@PJL SET TRAY= TRAY1\r\n", -1, "", ""},
      {"@PJL SET TRAY =TRAY1\r\n", 22, "TRAY", "TRAY1"},
      {"@PJL SET TRAY = TRAY1\n", -1, "", ""},
      {"@PJL SET TRAY = TRAY1", -1, "", ""},
      {"@pjl SET TRAY = TRAY1\r\n", -1, "", ""},
      {"@PJL set TRAY = TRAY1\r\n", -1, "", ""},
      {"@PJL ENTER LANGUAGE = ZOLP\r\n", -1, "", ""},
      {"\r\n", -1, "", ""},
      {"   \t ", 0, "", ""},
      {"", 0, "", ""},
  };
  for (const Case& k : cases) {
    char name[kPjlTokenBytes], value[kPjlTokenBytes];
    EXPECT_EQ(ParsePjlSetLine(k.text, name, value), k.used) << k.text;
    // The two buffers start uninitialised, so they are compared only after a line was parsed.
    if (k.used > 0) {
      EXPECT_STREQ(name, k.name);
      EXPECT_STREQ(value, k.value);
    }
  }
}

TEST(PjlLineSyntax, TokensLongerThanTheLimitMakeTheLineMalformed) {
  char name[kPjlTokenBytes], value[kPjlTokenBytes];
  std::string longest(kPjlTokenMax, 'A');
  std::string line = "@PJL SET " + longest + " = " + longest + " \r\n";
  EXPECT_EQ(ParsePjlSetLine(line.c_str(), name, value), int(line.size()));
  EXPECT_EQ(std::string(value), longest);
  std::string over = "@PJL SET TRAY = " + std::string(kPjlTokenMax + 1, 'B') + "\r\n";
  EXPECT_EQ(ParsePjlSetLine(over.c_str(), name, value), -1);
  // This time the name is over the limit, by far more than its buffer could hold.
  over = "@PJL SET " + std::string(100000, 'N') + " = X\r\n";
  EXPECT_EQ(ParsePjlSetLine(over.c_str(), name, value), -1);
}

TEST(PjlLineSyntax, FindsTheFirstLineOfANameAndStopsAtAMalformedOne) {
  const char* text = "@PJL SET TRAY = TRAY1\r\n@PJL SET PAPER = A4 \r\n@PJL SET TRAY = TRAY2\r\n";
  char value[kPjlTokenBytes];
  FindPjlLineValue(text, "TRAY", value);
  EXPECT_STREQ(value, "TRAY1");
  FindPjlLineValue(text, "PAPER", value);
  EXPECT_STREQ(value, "A4");
  // "A= 1" lacks the blank before the equals sign, so the search ends there and does not reach
  // PAPER. The buffer still held A4 from the call above, which shows that a failed search empties
  // it.
  FindPjlLineValue("@PJL SET A= 1\r\n@PJL SET PAPER = A4\r\n", "PAPER", value);
  EXPECT_STREQ(value, "");
}

TEST(PjlTextBuffer, WritesLinesAndGrowsKeepingItsText) {
  TextBuffer b;
  ASSERT_TRUE(InitTextBuffer(&b));
  ASSERT_TRUE(AppendPjlSetLine(&b, "TRAY", "TRAY1"));
  EXPECT_STREQ(b.text, "@PJL SET TRAY = TRAY1 \r\n");
  std::string big(5000, 'x');
  ASSERT_TRUE(AppendText(&b, big.c_str()));
  ASSERT_TRUE(AppendByte(&b, 0));
  // The line takes 24 bytes, the text 5000 and the appended zero 1, so 5025 in all. The line's own
  // terminator is not counted, which is why the next text starts right at byte 24.
  EXPECT_EQ(b.length, 24 + 5000 + 1);
  EXPECT_EQ(b.capacity, 8192);
  EXPECT_EQ(std::string(b.text + 24), big);
  // The chain runs first, noValue, second, declared backwards for the sake of the addresses. A
  // node with a null value writes no line but does not end the walk.
  PjlExtraLine second{nullptr, "2", "B"}, noValue{&second, nullptr, "X"}, first{&noValue, "1", "A"};
  TruncateTextBuffer(&b, 0);
  ASSERT_TRUE(AppendExtraPjlLines(&b, &first));
  EXPECT_STREQ(b.text, "@PJL SET A = 1 \r\n@PJL SET B = 2 \r\n");
  FreeTextBuffer(&b);
}

TEST(PjlValueText, WordsOfValuesThroughTheTable) {
  char out[64];
  struct Case {
    const char* command;
    uint32_t value;
    const char* word;
  };
  // A value without a row is treated by command: PUNCH 77 falls back to OFF, while PAPER 77 gives
  // length 0. LCTPAPER1 has no rows, so even 0 finds no word.
  const Case cases[] = {
      {"PUNCH", 0, "OFF"},
      {"PUNCH", 3, "LEFT"},
      {"PUNCH", 77, "OFF"},  // no row: the off word
      {"PAPER", 384, "CUSTOM"},
      {"PAPER", 1024, "SAME"},
      {"TRAY", 4, "MANUAL"},
      {"PAPER", 77, nullptr},
      {"LCTPAPER1", 0, nullptr},
      {"LCTPAPER2", 9, nullptr},
  };
  for (const Case& k : cases) {
    int length = FormatTableValue(Command(k.command), k.value, sizeof out, out, nullptr);
    if (!k.word) {
      EXPECT_EQ(length, 0) << k.command << " " << k.value;
      continue;
    }
    // The length includes the closing zero: LEFT gives 5. For the same reason SAME does not fit in
    // the 4 bytes offered further down.
    EXPECT_EQ(length, int(std::strlen(k.word)) + 1);
    EXPECT_STREQ(out, k.word);
  }
  // Too small a buffer: the length, nothing copied.
  out[0] = '#';
  EXPECT_EQ(FormatTableValue(Command("PAPER"), 1024, 4, out, nullptr), 5);
  EXPECT_EQ(out[0], '#');
  BareContext c;
  uint32_t v = 1;
  // CUSTOM does not survive a round trip: 384 is written as CUSTOM, but the word reads back as
  // 448.
  EXPECT_TRUE(ParseTableValue(c.get(), Command("PAPER"), "CUSTOM", &v));
  EXPECT_EQ(v, 448u);
  // An unknown word still counts as parsed and sets the value to 0, unlike a bad number, which is
  // refused with false.
  EXPECT_TRUE(ParseTableValue(c.get(), Command("PAPER"), "NOSUCH", &v));
  EXPECT_EQ(v, 0u);
}

TEST(PjlValueText, TheSessionDecidesWhichWordAgrees) {
  std::vector<uint8_t> set(kExcSessionSlots);
  std::vector<int32_t> values(kExcSessionSlots);
  // The session merely points into the two vectors, so they have to outlive it and must not be
  // resized while it is in use.
  ExcSession s{};
  s.slotCount = kExcSessionSlots;
  s.setFlags = set.data();
  s.slotValues = values.data();
  char out[32];
  // NUP 3 is the alternative 2IN1P1; with post kind 1 recorded it agrees.
  set[kField_zdmNUPPOSTKind - 1] = 1;
  // Both arrays are indexed by field id minus 1. The flag marks the slot as recorded, and the
  // value stands at the same index in the other array.
  values[kField_zdmNUPPOSTKind - 1] = 1;
  EXPECT_GT(FormatTableValue(Command("NUP"), 3, sizeof out, out, &s), 0);
  EXPECT_STREQ(out, "2IN1P1");
  // A session whose n-up switch is off agrees only with OFF.
  set[kField_zdmFuncSelectNup - 1] = 1;
  // The slot value of the n-up switch is still 0 from the vector's initialisation, so flagging it
  // records n-up as off. The request for 33 then yields OFF instead of that value's own word.
  EXPECT_GT(FormatTableValue(Command("NUP"), 33, sizeof out, out, &s), 0);
  EXPECT_STREQ(out, "OFF");
}

TEST(PjlValueText, NumbersAreRefusedRatherThanTruncated) {
  BareContext c;
  const PjlOptionEntry* scale = Command("PAPERSCALEW");
  uint32_t v = 7;
  EXPECT_TRUE(ParseTableValue(c.get(), scale, "250", &v));
  EXPECT_EQ(v, 250u);
  // zdmScaleH holds 16 bits: a larger number is refused, not cut.
  for (const char* bad : {"", "-5", "12a", "65536", "4294967296", "99999999999999999999999", " 5"})
    EXPECT_FALSE(ParseTableValue(c.get(), scale, bad, &v)) << bad;
  // 65535 is the largest 16-bit number, one below the 65536 refused above.
  EXPECT_TRUE(ParseTableValue(c.get(), scale, "65535", &v));
  EXPECT_EQ(v, 65535u);
}

}  // namespace
