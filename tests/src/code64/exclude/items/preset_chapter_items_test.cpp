// Presets (56), the paper limits of a tray (63) and the chapter list (67).
#include <gtest/gtest.h>

#include <cstring>
#include "query_fixture.h"

namespace {

// Reads and sets three query items through getStatus and setStatus, using records whose layout
// must match byte for byte. The fixture writes the stored preset and the chapter limits before it
// opens the handle, and the tests then work on that handle. A get takes its request from the
// record (number, entry or tray) and returns the record's size or -1; a set returns 0 or -1.
// Chapter changes build on each other, so the order of calls within a test matters.
constexpr uint32_t kItemPreset = 56, kItemTrayLimits = 63, kItemChapters = 67;

struct PresetRecord {
  uint32_t version = 2;
  char unused[260] = {};
  char name[37] = "";
  char comment[513] = "";
  char reserved[2] = {};
  uint32_t number = 0;
  uint32_t unused2 = 0;
};
// Resizing a text field moves what follows it: 4 + 260 puts name at 264, 37 more puts comment at
// 301, 513 more ends at 814, and the two reserved bytes bring number to 816.
static_assert(sizeof(PresetRecord) == 824 && offsetof(PresetRecord, name) == 264 &&
              offsetof(PresetRecord, comment) == 301 && offsetof(PresetRecord, number) == 816);

// One record serves both directions. On a set, operation 0 carries just the on/off word, 1 adds an
// entry and 2 deletes the one numbered by entry. On a get, entry counts from 1, and 0 asks for the
// state of the list without naming an entry.
struct ChapterRecord {
  uint32_t version = 2;
  uint32_t onOff = 1;
  uint32_t operation = 0;
  uint32_t count = 0;
  uint32_t entry = 0;
  uint32_t firstPage = 0;
  uint32_t kind = 0;
  uint32_t tray = 1;
  uint32_t print = 0;
  uint32_t lastPage = 0;
};
static_assert(sizeof(ChapterRecord) == 40);

class PresetChapterItemsTest : public QueryTest {
 protected:
  const char* DescriptionFile() const override { return "tests/fixtures/query/PRESET01.zpd"; }
  void SetUp() override {
    QueryTest::SetUp();
    SetDriverIniVersion(18);
    // Two stored presets, and room for chapters, before the handle opens.
    WritePrivateProfileStringW(u"Office A4", u"Count", u"2", kUserSettingsIni);
    // The index in the key is one below the record's number: PresetList1 is read as number 2, and
    // number 3 lies past Count.
    WritePrivateProfileStringW(u"Office A4", u"PresetList1Name", u"Office", kUserSettingsIni);
    // The doubled backslash stores a backslash and an n, since an INI value is a single line; the
    // get turns the pair into CR LF.
    WritePrivateProfileStringW(u"Office A4", u"PresetList1Comment", u"line one\\nline two", kUserSettingsIni);
    WritePrivateProfileStringW(u"Office A4", u"ChapterMax", u"10", kUserSettingsIni);
    WritePrivateProfileStringW(u"Office A4", u"ChapterTrayMax", u"2", kUserSettingsIni);
    h = Open(18);
    // A fatal failure in SetUp skips the test body, so no test runs on handle 0.
    ASSERT_NE(h, 0u);
  }
  int32_t SetChapters(const ChapterRecord& r) { return api.setStatus(h, kItemChapters, &r, nullptr, 0); }
  // ASSERT macros cannot be used in a function that returns a value, so a failed read is reported
  // and r still goes back to the caller.
  ChapterRecord GetChapters(uint32_t entry) {
    ChapterRecord r;
    r.entry = entry;
    EXPECT_EQ(api.getStatus(h, kItemChapters, &r, 2), 40) << api.lastError(h);
    return r;
  }
  uint32_t h = 0;
};

TEST_F(PresetChapterItemsTest, PresetNameAndCommentWithItsLineBreaks) {
  PresetRecord r;
  r.number = 2;
  ASSERT_EQ(api.getStatus(h, kItemPreset, &r, 2), 824) << api.lastError(h);
  EXPECT_STREQ(r.name, "Office");
  EXPECT_STREQ(r.comment, "line one\r\nline two");
  r.number = 3;
  EXPECT_EQ(api.getStatus(h, kItemPreset, &r, 2), -1);
  EXPECT_EQ(api.lastError(h), 7);
  // No preset current: the number 0 finds none.
  PresetRecord current;
  // Unlike number 3, this succeeds with the full size; the empty name is what tells that no preset
  // is current.
  ASSERT_EQ(api.getStatus(h, kItemPreset, &current, 2), 824) << api.lastError(h);
  EXPECT_STREQ(current.name, "");
}

TEST_F(PresetChapterItemsTest, PresetIsSelectedByNumber) {
  PresetRecord r;
  r.version = 1;
  r.number = 2;
  EXPECT_EQ(api.setStatus(h, kItemPreset, &r, nullptr, 0), -1);
  r.version = 2;
  r.number = 3;
  EXPECT_EQ(api.setStatus(h, kItemPreset, &r, nullptr, 0), -1);
  r.number = 2;
  ASSERT_EQ(api.setStatus(h, kItemPreset, &r, nullptr, 0), 0) << api.lastError(h);
  // Its number stays 0, which now answers with the preset just selected.
  PresetRecord current;
  ASSERT_EQ(api.getStatus(h, kItemPreset, &current, 2), 824) << api.lastError(h);
  EXPECT_STREQ(current.name, "Office");
}

TEST_F(PresetChapterItemsTest, ChaptersAddedAndDeleted) {
  ChapterRecord on;
  ASSERT_EQ(SetChapters(on), 0) << api.lastError(h);
  EXPECT_EQ(GetChapters(0).onOff, 0u) << "an empty list leaves chapters off";

  ChapterRecord add;
  add.operation = 1;
  add.firstPage = 5;
  add.kind = 0;
  add.tray = 3;
  add.print = 1;
  ASSERT_EQ(SetChapters(add), 0) << api.lastError(h);
  // Tray 3 and print 1 carry over from the first entry.
  add.firstPage = 9;
  add.kind = 1;
  ASSERT_EQ(SetChapters(add), 0) << api.lastError(h);
  ChapterRecord first = GetChapters(1);
  EXPECT_EQ(first.onOff, 1u);
  EXPECT_EQ(first.count, 2u);
  EXPECT_EQ(first.firstPage, 5u);
  EXPECT_EQ(first.kind, 0u);
  EXPECT_EQ(first.tray, 3u);
  EXPECT_EQ(first.print, 1u);
  EXPECT_EQ(GetChapters(2).firstPage, 9u);

  ChapterRecord beyond;
  beyond.entry = 3;
  EXPECT_EQ(api.getStatus(h, kItemChapters, &beyond, 2), -1);
  EXPECT_EQ(api.lastError(h), 7);

  // Printing on both sides needs duplex.
  ChapterRecord both = add;
  // add holds kind 1 by now; going back to kind 0 repeats the accepted first entry except for its
  // page and print 2.
  both.kind = 0;
  both.firstPage = 12;
  both.print = 2;
  EXPECT_EQ(SetChapters(both), -1);
  EXPECT_EQ(api.lastError(h), 15);

  ChapterRecord remove;
  remove.operation = 2;
  remove.entry = 1;
  ASSERT_EQ(SetChapters(remove), 0) << api.lastError(h);
  // Entries move up after a delete: pages 5 and 9 become 9 alone, so the same record, still naming
  // entry 1, empties the list next.
  EXPECT_EQ(GetChapters(1).firstPage, 9u);
  ASSERT_EQ(SetChapters(remove), 0) << api.lastError(h);
  ChapterRecord empty = GetChapters(0);
  EXPECT_EQ(empty.count, 0u);
  EXPECT_EQ(empty.onOff, 0u) << "deleting the last entry turns chapters off";
}

TEST_F(PresetChapterItemsTest, ChapterRecordsThatAreRefused) {
  struct Case {
    const char* what;
    void (*change)(ChapterRecord&);
  };
  const Case cases[] = {
      {"on/off word 2", [](ChapterRecord& r) { r.onOff = 2; }},
      {"operation 4", [](ChapterRecord& r) { r.operation = 4; }},
      {"delete in an empty list", [](ChapterRecord& r) { r.operation = 2, r.entry = 1; }},
      {"page 0", [](ChapterRecord& r) { r.operation = 1, r.firstPage = 0; }},
      {"page 30001", [](ChapterRecord& r) { r.operation = 1, r.firstPage = 30001; }},
      {"kind 2", [](ChapterRecord& r) { r.operation = 1, r.firstPage = 3, r.kind = 2; }},
      {"tray not offered", [](ChapterRecord& r) { r.operation = 1, r.firstPage = 3, r.tray = 4; }},
      {"range ending before it starts",
       [](ChapterRecord& r) { r.operation = 1, r.firstPage = 8, r.kind = 3, r.lastPage = 7; }},
  };
  for (const Case& c : cases) {
    ChapterRecord r;
    c.change(r);
    EXPECT_EQ(SetChapters(r), -1) << c.what;
  }
  // A refused record must not leave an entry behind, which the return values alone would not show.
  EXPECT_EQ(GetChapters(0).count, 0u);
}

TEST_F(PresetChapterItemsTest, TrayLimitsOfBothKindsForAnOfferedTray) {
  int32_t record[14] = {1, 1};
  ASSERT_EQ(api.getStatus(h, kItemTrayLimits, record, 1), 56) << api.lastError(h);
  // Landscape (kind 1) takes paper up to 20408 dots long, portrait (kind 2)
  // up to 14030 in both directions; both in the same display unit.
  const int32_t* kind1 = record + 6;
  const int32_t* kind2 = record + 10;
  // Just order and equality are compared, so the checks hold in whatever unit the limits are
  // given.
  EXPECT_GT(kind1[0], kind2[0]);
  EXPECT_EQ(kind2[0], kind2[2]);
  EXPECT_EQ(kind1[2], kind2[0]);
  EXPECT_GT(kind2[1], kind2[3]);
  for (int k = 0; k < 4; ++k) EXPECT_GT(kind1[k], 0) << k;
}

TEST_F(PresetChapterItemsTest, TrayLimitsOfATrayThatIsNotOfferedAreRefused) {
  uint32_t record[14] = {1, 999};
  // With a null record the call answers the size needed, before a tray comes into play.
  EXPECT_EQ(api.getStatus(h, kItemTrayLimits, nullptr, 1), 56);
  EXPECT_EQ(api.getStatus(h, kItemTrayLimits, record, 1), -1);
  EXPECT_EQ(api.lastError(h), 7);
}

}  // namespace
