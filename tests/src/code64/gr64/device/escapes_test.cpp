// Escapes: support queries, copy count, pass-through, the technology, units
// and version answers, and the job-information escapes with their bounds.
#include <cstring>
#include <string>
#include <vector>
#include "gr64/stream/header_text.h"
#include "graphics_fixture.h"
#include "settings/context/context.h"
#include "settings/fields/field_type.h"

namespace {

class EscapeTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    dc_ = Device();
    ASSERT_NE(dc_, nullptr);
  }

  // Takes each buffer before its size and reorders them for HostEscape, which wants the size
  // first. Answers are unsigned, so a failure of -1 is compared as ULONG(-1).
  ULONG Escape(ULONG escape, const void* in, ULONG inSize, void* out = nullptr, ULONG outSize = 0) {
    return zolp::HostEscape(*dc_, escape, inSize, const_cast<void*>(in), outSize, out);
  }
  // Escape 8 asks whether another escape is supported; the number asked about is the input, two
  // bytes wide.
  ULONG Query(uint16_t tested) { return Escape(8, &tested, sizeof tested); }
  // The context held by the device's own record, so what an escape stores can be read back through
  // Value and Bytes.
  SettingsContext* Job() { return RecordOf(dc_)->settingsContext; }
  uint64_t Value(uint16_t field) { return GetOptionValue(Job(), field); }
  // The raw bytes of a field.
  std::vector<BYTE> Bytes(uint16_t field) {
    FieldEntry* entry = FindFieldDescriptor(Job(), field);
    const BYTE* at = GetFieldAddress(Job(), entry);
    // Copies the full width of the field's type, not just the text, so the bytes after a
    // terminator are compared too.
    return std::vector<BYTE>(at, at + FieldTypeSize(uint32_t(entry->type)));
  }
  // Zero-fills up to the width and cuts longer text there. Text as long as the width would leave
  // no terminator, so callers pass at least one byte less.
  static std::vector<BYTE> Padded(const std::string& text, size_t width) {
    std::vector<BYTE> bytes(width, 0);
    std::memcpy(bytes.data(), text.data(), std::min(text.size(), width));
    return bytes;
  }

  zolp::DeviceContextHost* dc_ = nullptr;
};

TEST_F(EscapeTest, SupportQueries) {
  const struct {
    uint16_t escape;
    ULONG answer;
  } cases[] = {
      {17, 999},
      {8, 1},
      {19, 0},
      {20, 1},
      {42, 1},
      {111, 1},
      {121, 1},
      {126, 1},
      {140, 1},
      {141, 1},
      {9, 0},
      {110, 0},
      {127, 0},
      {142, 0},
  };
  // Most answers are a plain 1 or 0. Escape 17 answers 999 instead, the highest copy count it
  // accepts.
  for (const auto& c : cases) EXPECT_EQ(Query(c.escape), c.answer) << c.escape;
  // Support for escape 19 follows this flag at the time of the query, so the same device now
  // answers 1.
  RecordOf(dc_)->passThrough = 1;
  EXPECT_EQ(Query(19), 1u);
  // Without the tested number there is nothing to answer.
  EXPECT_EQ(Escape(8, nullptr, 0), 0u);
  EXPECT_EQ(Escape(9, nullptr, 0), 0u);
}

TEST_F(EscapeTest, CopyCountIsClampedAndReported) {
  // The count is taken as unsigned: 0xFFFFFFFF is a huge number cut to 999, not -1 raised to 1.
  const struct { ULONG asked, used; } cases[] = {{0, 1}, {998, 998}, {999, 999}, {1000, 999}, {0xFFFFFFFF, 999}};
  for (const auto& c : cases) {
    ULONG used = 0;
    EXPECT_EQ(Escape(17, &c.asked, sizeof c.asked, &used, sizeof used), 1u);
    EXPECT_EQ(used, c.used) << c.asked;
    // The count used must agree in three places: the escape's output, the record and the job's
    // dmCopies setting.
    EXPECT_EQ(RecordOf(dc_)->copies, int16_t(c.used));
    EXPECT_EQ(Value(kField_dmCopies), c.used);
  }
  EXPECT_EQ(Escape(17, nullptr, 0), ULONG(-1));
  // A short input is no count.
  uint16_t half = 5;
  // Two bytes are half of the ULONG expected, so this is an error like no input at all, not a
  // count of 5.
  EXPECT_EQ(Escape(17, &half, sizeof half), ULONG(-1));
}

TEST_F(EscapeTest, PassThroughOnlyInItsModeAndWithinTheInput) {
  // The first two bytes are the count, low byte first, and the data follows: 3, 0 announces the
  // three letters. The answer is that count without its own two bytes.
  const BYTE data[] = {3, 0, 'a', 'b', 'c'};
  EXPECT_EQ(Escape(19, data, sizeof data), 0u);
  RecordOf(dc_)->passThrough = 1;
  EXPECT_EQ(Escape(19, data, sizeof data), 3u);
  // A count larger than what was handed over is refused.
  const BYTE longer[] = {9, 0, 'a', 'b'};
  // Nine bytes are announced but only two follow the count.
  EXPECT_EQ(Escape(19, longer, sizeof longer), ULONG(-1));
  // One byte cannot even hold the count.
  EXPECT_EQ(Escape(19, data, 1), ULONG(-1));
}

TEST_F(EscapeTest, AnswersNeedRoomInTheOutput) {
  char text[32] = {};
  EXPECT_EQ(Escape(20, nullptr, 0, text, sizeof text), 1u);
  EXPECT_STREQ(text, "ZOLP");
  EXPECT_EQ(Escape(140, nullptr, 0, text, sizeof text), 1u);
  EXPECT_STREQ(text, "VORDAN.LIB MASTER 1.27");
  // No output, or one too small: nothing is written.
  char small[8];
  std::memset(small, 'x', sizeof small);
  EXPECT_EQ(Escape(140, nullptr, 0, small, sizeof small), 0u);
  EXPECT_EQ(small[0], 'x');
  // The terminator needs room as well: "ZOLP" takes five bytes, so four are refused.
  EXPECT_EQ(Escape(20, nullptr, 0, small, 4), 0u);
  EXPECT_EQ(Escape(140, nullptr, 0), 0u);
  EXPECT_EQ(Escape(42, nullptr, 0), 0u);
  EXPECT_EQ(Escape(141, nullptr, 0), 0u);
  EXPECT_EQ(Escape(141, nullptr, 0, text, sizeof text), 1u);
  EXPECT_STREQ(text, "ZA5ZE124.DLL");
  EXPECT_EQ(Escape(141, nullptr, 0, text, 5), 0u);
}

TEST_F(EscapeTest, DeviceUnitsGiveOffsetsOnlyDuringAPage) {
  Pdev* pdev = RecordOf(dc_);
  // Filled with -1 so that the zero offsets expected below can only have been written by the
  // escape.
  float units[4] = {-1, -1, -1, -1};
  ASSERT_EQ(Escape(42, nullptr, 0, units, sizeof units), 1u);
  EXPECT_EQ(units[0], float(pdev->printableWidthDots));
  EXPECT_EQ(units[1], float(pdev->printableLengthDots));
  EXPECT_GT(units[0], 0.0f);
  EXPECT_EQ(units[2], 0.0f);
  EXPECT_EQ(units[3], 0.0f);
  pdev->offsetX = 100;
  pdev->offsetY = 120;
  // The flag alone makes the escape report the offsets; no page is really started. It is set by
  // hand and therefore taken back by hand at the end.
  pdev->stateFlags |= kStatePageOpen;
  ASSERT_EQ(Escape(42, nullptr, 0, units, sizeof units), 1u);
  EXPECT_EQ(units[2], 100.0f);
  EXPECT_EQ(units[3], 120.0f);
  pdev->stateFlags &= ~kStatePageOpen;
}

TEST_F(EscapeTest, TextSettingsTakeWhatFitsWithATerminator) {
  // size() leaves out the terminator, so the input is four bare characters and the zeros after
  // them in the field are not part of it.
  const std::string code = "1234";
  EXPECT_EQ(Escape(111, code.data(), ULONG(code.size())), 1u);
  EXPECT_EQ(Bytes(kField_zdmUserCode), Padded("1234", 9));
  // A longer input is cut one byte short of the width.
  const std::string name = "a-very-long-owner-name";
  EXPECT_EQ(Escape(112, name.data(), ULONG(name.size())), 1u);
  // 17 bytes hold 16 characters and the terminator, so the 22 characters of the name end after
  // "a-very-long-owne".
  EXPECT_EQ(Bytes(kField_zdmOwnerName), Padded(name.substr(0, 16), 17));
  // The protected job password takes its bytes as they are, up to 229.
  std::vector<BYTE> secret(300, 0xA5);
  EXPECT_EQ(Escape(113, secret.data(), ULONG(secret.size())), 1u);
  EXPECT_EQ(Bytes(kField_wdmJOBPassword), std::vector<BYTE>(229, 0xA5));
  // The other password field must stay empty when the protected one is written.
  EXPECT_EQ(Bytes(kField_zdmJOBPassword), std::vector<BYTE>(9, 0));
  // No input clears.
  EXPECT_EQ(Escape(111, nullptr, 0), 1u);
  EXPECT_EQ(Bytes(kField_zdmUserCode), std::vector<BYTE>(9, 0));
  const std::string line = "12x";
  EXPECT_EQ(Escape(117, line.data(), ULONG(line.size())), 1u);
  // Reading stops at the first character that is not a digit, so "12x" gives 12.
  EXPECT_EQ(Value(kField_zdmTelLine), 12u);
  // Digits are read within the input's size only.
  const char digits[] = {'4', '2', '7'};
  // The array has no terminator and a third digit follows; with a size of 2 the result must be 42,
  // not 427.
  EXPECT_EQ(Escape(117, digits, 2), 1u);
  EXPECT_EQ(Value(kField_zdmTelLine), 42u);
}

TEST_F(EscapeTest, ReadingEscapesGiveTheLow16Bits) {
  SetOptionValue(Job(), kField_zdmAPIUseFlag, 0x10003);
  uint16_t value = 0;
  EXPECT_EQ(Escape(126, nullptr, 0, &value, sizeof value), 1u);
  // 0x10003 is wider than the answer: the low half, 3, is returned and the high bit is dropped.
  EXPECT_EQ(value, 3u);
  EXPECT_EQ(Escape(119, nullptr, 0, &value, sizeof value), 1u);
  EXPECT_EQ(value, uint16_t(Value(kField_dmDefaultSource)));
  // Without room the answer is still 1 and nothing is written.
  BYTE one = 0x77;
  EXPECT_EQ(Escape(120, nullptr, 0, &one, 1), 1u);
  EXPECT_EQ(one, 0x77);
}

TEST_F(EscapeTest, SettingsPathIsTakenWholeOrNotAtAll) {
  std::u16string path = u"C:\\Users\\me\\zolp.ini";
  // The size is in bytes and includes the terminator, two bytes for each character.
  EXPECT_EQ(Escape(121, path.c_str(), ULONG((path.size() + 1) * 2)), 1u);
  EXPECT_EQ(std::u16string(Job()->workArea->iniPath), path);
  std::u16string tooLong(260, u'x');
  // 260 characters and a terminator are 261 units, one too many. The path set before must survive
  // the refusal; 259 characters, 260 units in all, are the longest accepted.
  EXPECT_EQ(Escape(121, tooLong.c_str(), ULONG((tooLong.size() + 1) * 2)), 0u);
  EXPECT_EQ(std::u16string(Job()->workArea->iniPath), path);
  std::u16string longest(259, u'y');
  EXPECT_EQ(Escape(121, longest.c_str(), ULONG((longest.size() + 1) * 2)), 1u);
  EXPECT_EQ(std::u16string(Job()->workArea->iniPath), longest);
}

TEST(EscapeStrings, RecordsFillRowsByPosition) {
  // The table is shared by the whole process and keeps its rows between calls. The first check
  // needs row 0 to be still empty, and each later check builds on the calls before it.
  EscapeStringRecord* table = GetEscapeStringTable();
  auto text = [](const EscapeStringRecord& row) { return std::u16string(row.text); };
  // The keys of these records are all zero. Row 0 still has key 731 at the end, so only the text
  // is taken from a record and the key stays the table's own.
  std::vector<EscapeStringRecord> given(4);
  const char16_t* texts[] = {u"first", u"second", u"third", u"fourth"};
  for (size_t i = 0; i < given.size(); ++i) std::copy_n(texts[i], std::char_traits<char16_t>::length(texts[i]) + 1, given[i].text);
  const BYTE* bytes = reinterpret_cast<const BYTE*>(given.data());
  // A short record is no record.
  FillEscapeStrings(bytes, sizeof(EscapeStringRecord) - 1);
  EXPECT_EQ(text(table[0]), u"");
  // The 10 bytes after the second record are not a whole record, so the third row stays empty.
  FillEscapeStrings(bytes, ULONG(sizeof(EscapeStringRecord) * 2 + 10));
  EXPECT_EQ(text(table[0]), u"first");
  EXPECT_EQ(text(table[1]), u"second");
  EXPECT_EQ(text(table[2]), u"");
  // Four records fill the three rows; the end row stays.
  FillEscapeStrings(bytes, ULONG(sizeof(EscapeStringRecord) * 4));
  EXPECT_EQ(text(table[2]), u"third");
  EXPECT_EQ(table[3].key, 0u);
  EXPECT_EQ(text(table[3]), u"");
  // A text without a terminator is cut at 260 characters.
  std::fill(std::begin(given[0].text), std::end(given[0].text), u'z');
  FillEscapeStrings(bytes, sizeof(EscapeStringRecord));
  EXPECT_EQ(text(table[0]), std::u16string(260, u'z'));
  EXPECT_EQ(table[0].key, 731u);
}

}  // namespace
