// The chapter list of a real context: loaded from the user-settings INI once,
// edited through the query interface's list operations, saved back, and kept
// within its cache when the user edits the maximum between two calls.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/modules/chapter_module.h"
#include "persistence/modules/module_hooks.h"
#include "persistence/user_lists/list_settings.h"
#include "printer_context_fixture.h"
#include "sample_trays.h"
#include "settings/context/feature_modules.h"
#include "settings/context/option_helpers.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/library/library_variant.h"
#include "settings/records/query_api_buffer.h"

namespace {


// One list row as plain integers, since Store turns each number into decimal text for the INI. A
// null range is stored as an empty string.
struct StoredEntry {
  int page, kind, tray, print;
  const char16_t* range;
};

// Fixture whose helpers form one path: Store writes the INI, Load brings it into the context, Add
// edits the list there and Pages reads it back. Store has to run before Load, because Load reads
// what Store wrote.
class ChapterList : public PrinterContextTest {
 protected:
  void SetUp() override {
    PrinterContextTest::SetUp();
    // The list operations need this record: the delete test sets the pointer to null and expects a
    // refusal. The record is a fixture member, so it lives as long as the test body.
    ctx->workArea->queryApi = &query;
    // The settings folder that holds the user-settings INI.
    std::u16string folder = GetUserSettingsIniPath(ctx);
    // The path is cut at its last backslash, leaving the folder. The result is not checked, since
    // the call also fails when the folder already exists.
    CreateDirectoryW(folder.substr(0, folder.rfind(u'\\')).c_str(), nullptr);
  }
  void TearDown() override {
    // The variant is not tied to a context, so one set by a test would carry over into the next.
    // Resetting it here also covers a test that an ASSERT ended early.
    SetLibraryVariant(nullptr);
    PrinterContextTest::TearDown();
  }

  // An ASSERT inside a helper returns from the helper alone; the calling test is marked failed but
  // runs on.
  void Write(const std::u16string& key, const std::u16string& value) {
    ASSERT_TRUE(WriteIniString(GetSettingsSectionName(ctx), key.c_str(), value.c_str(), GetUserSettingsIniPath(ctx)));
  }
  // The default text tells an absent key from one stored as 0, which the save tests depend on.
  std::u16string Read(const std::u16string& key) {
    WCHAR text[64] = {};
    ReadIniString(GetSettingsSectionName(ctx), key.c_str(), u"<none>", text, 64, GetUserSettingsIniPath(ctx));
    return text;
  }
  // Decimal digits and the minus sign are ASCII, so widening each char gives the right UTF-16
  // text.
  static std::u16string N(int n) {
    std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
  }

  // Stores a list, its limits and its count as a previous session left them.
  void Store(const std::vector<StoredEntry>& list, int max, int trayMax) {
    Write(u"ChapterMax", N(max));
    Write(u"ChapterTrayMax", N(trayMax));
    Write(u"wdmChapterNum", N(int(list.size())));
    for (size_t i = 0; i < list.size(); ++i) {
      // Keys count from 1 while the vector counts from 0: list[0] goes to wdmChapterPage1.
      std::u16string n = N(int(i) + 1);
      Write(u"wdmChapterPage" + n, N(list[i].page));
      Write(u"wdmChapterKind" + n, N(list[i].kind));
      Write(u"wdmChapterTray" + n, N(list[i].tray));
      Write(u"wdmChapterPrint" + n, N(list[i].print));
      Write(u"wdmChapterPageRange" + n, list[i].range ? list[i].range : u"");
    }
  }

  // Loads the chapter data as the query interface does before an edit; the
  // limits are in the context already, as the store's load at creation leaves them.
  void Load() {
    // The limits are read first, so the list is loaded against the maximum now in the INI, which a
    // test may have changed since the context was made.
    LoadChapterLimits(ctx);
    // Without this reset a repeated Load would keep the old list, because LoadModuleData does not
    // read it a second time.
    ctx->workArea->chapterLoaded = 0;
    ASSERT_EQ(LoadModuleData(ctx), 1u);
  }

  // Walks from index 0 to the first null entry, so comparing the result checks order and length
  // together.
  std::vector<int> Pages() {
    std::vector<int> pages;
    for (int i = 0; ChapterEntry* e = GetChapterEntry(ctx, i); ++i) pages.push_back(e->page);
    return pages;
  }

  // Op 2 with the dialog's kind, tray and print; the answer in w3.
  int Add(int first, int last, uint8_t kind, uint16_t tray, uint8_t print) {
    SetOptionValue(ctx, kField_wdmChapterKind, kind);
    SetOptionValue(ctx, kField_wdmChapterTray, tray);
    SetOptionValue(ctx, kField_wdmChapterPrint, print);
    // Word 0 takes the first page and word 2 the last; the other words start at 0.
    ListSettingRecord record{{first, 0, last}, {}};
    // The return value 1 means that the operation was handled, not that the entry was taken. The
    // verdict is in word 3: 0 for taken, 1 for refused. EXPECT is used because ASSERT cannot stand
    // in a function that returns a value.
    EXPECT_EQ(ProcessListSetting(ctx, 2, &record), 1);
    return record.words[3];
  }

  QueryApiBuffer query{};
};

}  // namespace

// Starts with pages 3 and 8 under a maximum of 5, adds 5 between them, replaces 8, and then checks
// the saved keys.
TEST_F(ChapterList, LoadedOnceAddedSortedAndSavedBack) {
  Store({{3, 0, kSampleTray2, 1, nullptr}, {8, 1, 0, 0, nullptr}}, 5, 2);
  Load();
  EXPECT_EQ(Pages(), (std::vector<int>{3, 8}));
  ChapterEntry* first = GetChapterEntry(ctx, 0);
  EXPECT_EQ(first->tray, kSampleTray2);
  EXPECT_EQ(first->print, 1);
  // A second request does not read the list again.
  Write(u"wdmChapterPage1", u"4");
  // The skipped read still answers 1, and page 3 stays although the INI now says 4.
  EXPECT_EQ(LoadModuleData(ctx), 1u);
  EXPECT_EQ(GetChapterEntry(ctx, 0)->page, 3);

  EXPECT_EQ(Add(5, 0, kChapterKindCopy, kSampleTray1, 1), 0);
  EXPECT_EQ(Pages(), (std::vector<int>{3, 5, 8}));
  // Page 8 again replaces the old entry with the dialog's choices.
  EXPECT_EQ(Add(8, 0, kChapterKindCopy, kSampleTray1, 0), 0);
  EXPECT_EQ(Pages(), (std::vector<int>{3, 5, 8}));
  // The stored entry had kind 1 and tray 0, so kind and tray must both have come from the second
  // add.
  EXPECT_EQ(GetChapterEntry(ctx, 2)->kind, kChapterKindCopy);
  EXPECT_EQ(GetChapterEntry(ctx, 2)->tray, kSampleTray1);
  // The copy sheets use two trays, in order of first use.
  EXPECT_EQ(GetOptionValue(ctx, kField_wdmChapterTrayNum), 2u);
  // Page 3 draws from kSampleTray2, pages 5 and 8 from kSampleTray1. In list order the first use
  // therefore puts kSampleTray2 in slot 1.
  EXPECT_EQ(GetOptionValue(ctx, kField_wdmChapterUseTray1), kSampleTray2);
  EXPECT_EQ(GetOptionValue(ctx, kField_wdmChapterUseTray2), kSampleTray1);

  SaveChapterList(ctx, nullptr);
  // Page 5 now holds position 2, where the INI had page 8 before, so the save renumbers the
  // entries in list order.
  EXPECT_EQ(Read(u"wdmChapterPage2"), u"5");
  EXPECT_EQ(Read(u"wdmChapterTray2"), N(kSampleTray1));
  EXPECT_EQ(Read(u"wdmChapterPage3"), u"8");
  EXPECT_EQ(Read(u"wdmChapterPage4"), u"<none>");
}

// Two of three places are taken and both permitted trays are in use. One place stays free, so the
// refusals in the table cannot come from a full list.
TEST_F(ChapterList, RefusedAddsLeaveTheListAsItWas) {
  Store({{6, 3, kSampleTray2, 0, u"6-12"}, {14, 0, kSampleTray1, 1, nullptr}}, 3, 2);
  Load();
  std::vector<int> before = Pages();
  uint64_t trayCount = GetOptionValue(ctx, kField_wdmChapterTrayNum);
  struct Case {
    const char* what;
    int first, last;
    uint8_t kind;
    uint16_t tray;
    uint8_t print;
  } refused[] = {
      {"a range over the range 6-12", 4, 9, kChapterKindRange, kSampleTray2, 0},
      {"a range around it", 5, 13, kChapterKindRange, kSampleTray2, 0},
      {"a page inside it", 7, 0, kChapterKindCopy, kSampleTray1, 0},
      {"a range over a copy sheet", 13, 15, kChapterKindRange, kSampleTray2, 0},
      {"a third tray over the limit of two", 20, 0, kChapterKindCopy, kSampleTray3, 0},
      {"a duplex sheet from the tray of a printed one", 16, 0, kChapterKindCopy, kSampleTray1, kChapterPrintDuplex},
      {"page 0", 0, 0, kChapterKindCopy, kSampleTray1, 0},
      {"a page past 65535", 70000, 0, kChapterKindCopy, kSampleTray1, 0},
      {"a range end past 65535", 20, 70000, kChapterKindRange, kSampleTray1, 0},
  };
  // The cases share one list, which works because a refusal changes nothing; an entry wrongly
  // taken would upset the cases after it.
  for (const Case& c : refused) {
    EXPECT_EQ(Add(c.first, c.last, c.kind, c.tray, c.print), 1) << c.what;
    EXPECT_EQ(Pages(), before) << c.what;
    // The tray count is compared too, since a refused entry with a new tray must not be left
    // counted.
    EXPECT_EQ(GetOptionValue(ctx, kField_wdmChapterTrayNum), trayCount) << c.what;
  }
  // 1-3 lies before the range and is taken; the list is then full (3).
  EXPECT_EQ(Add(1, 3, kChapterKindRange, kSampleTray2, 0), 0);
  EXPECT_EQ(Pages(), (std::vector<int>{1, 6, 14}));
  // The text is built from the two page numbers given to Add: 1 and 3 become 1-3.
  EXPECT_EQ(std::u16string(GetChapterEntry(ctx, 0)->pageRange), u"1-3");
  // Page 20 touches no entry and a break is added here with tray 0, so the full list is what
  // refuses it.
  EXPECT_EQ(Add(20, 0, kChapterKindBreak, 0, 0), 1);
  EXPECT_EQ(Pages(), (std::vector<int>{1, 6, 14}));
}

// Takes the maximum from 2 to 6 and back to 2 while the INI holds first two entries, then four.
TEST_F(ChapterList, MaximumEditedBetweenCalls) {
  Store({{3, 1, 0, 0, nullptr}, {8, 1, 0, 0, nullptr}}, 2, 2);
  Load();
  EXPECT_EQ(Add(5, 0, kChapterKindBreak, 0, 0), 1);  // full
  // Raised in the INI: the cache grows and keeps the list.
  Write(u"ChapterMax", u"6");
  // The refused page 5 was never saved, so the reload brings back 3 and 8 with room for four more.
  Load();
  EXPECT_EQ(Add(5, 0, kChapterKindBreak, 0, 0), 0);
  EXPECT_EQ(Add(9, 0, kChapterKindBreak, 0, 0), 0);
  EXPECT_EQ(Pages(), (std::vector<int>{3, 5, 8, 9}));
  SaveChapterList(ctx, nullptr);
  // Lowered below the stored count: every index stays within the list's
  // maximum and nothing is added.
  Write(u"ChapterMax", u"2");
  // Written outright, so that the stored count of 4 exceeds the new maximum of 2.
  Write(u"wdmChapterNum", u"4");
  Load();
  // Page 1 is not in the list, so it needs a new place and there is none.
  EXPECT_EQ(Add(1, 0, kChapterKindBreak, 0, 0), 1);
  ListSettingRecord clear{};
  EXPECT_EQ(ProcessListSetting(ctx, 4, &clear), 1);
  // Clearing brings the count to 0, after which the page refused a moment ago is taken.
  EXPECT_EQ(GetOptionValue(ctx, kField_wdmChapterNum), 0u);
  EXPECT_EQ(Add(1, 0, kChapterKindBreak, 0, 0), 0);
  EXPECT_EQ(Pages(), (std::vector<int>{1}));
}

TEST_F(ChapterList, DeleteRefusesAnIndexOutsideTheList) {
  Store({{3, 1, 0, 0, nullptr}, {5, 1, 0, 0, nullptr}, {8, 1, 0, 0, nullptr}}, 5, 2);
  Load();
  // With three entries and a maximum of 5, these are an index below the list, the first one past
  // its end, the maximum itself, and one far beyond it.
  for (int index : {-1, 3, 5, 100}) {
    ListSettingRecord record{{index}, {}};
    // As with adding, the operation answers 1 even when it refuses; here the verdict is in word 1.
    EXPECT_EQ(ProcessListSetting(ctx, 3, &record), 1);
    EXPECT_EQ(record.words[1], 1) << index;
    EXPECT_EQ(Pages(), (std::vector<int>{3, 5, 8})) << index;
  }
  ListSettingRecord record{{0}, {}};
  EXPECT_EQ(ProcessListSetting(ctx, 3, &record), 1);
  EXPECT_EQ(record.words[1], 0);
  // The entries after the deleted one move down, so page 5 is now at index 0.
  EXPECT_EQ(Pages(), (std::vector<int>{5, 8}));
  // The cache keeps the count from before the deletion: 3, although two entries remain.
  EXPECT_EQ(GetChapterCache(ctx)->previousCount, 3);
  // Without the query record there is no index to delete.
  ctx->workArea->queryApi = nullptr;
  EXPECT_EQ(DeleteChapterEntry(ctx), 1);
}

TEST_F(ChapterList, StoredEntriesAndComparisons) {
  Store({{4, 3, kSampleTray1, 0, nullptr}, {9, 3, kSampleTray1, 0, u"9-11"}, {12, 0, kSampleTray2, 2, nullptr}}, 5, 2);
  // Op 5 takes an index from 0 in word 0. It answers with page, kind, tray and print in words 1 to
  // 4 and the end of a range in word 5. It is asked here before the fixture's Load has run.
  ListSettingRecord record{{0}, {}};
  ASSERT_EQ(ProcessListSetting(ctx, 5, &record), 1);
  EXPECT_EQ(record.words[1], 4);
  EXPECT_EQ(record.words[5], 4);  // a range entry without its text ends where it starts
  // Assigning a fresh record clears the words, so no answer from the previous call can pass for a
  // new one.
  record = {{1}, {}};
  ASSERT_EQ(ProcessListSetting(ctx, 5, &record), 1);
  EXPECT_EQ(record.words[5], 11);
  record = {{2}, {}};
  ASSERT_EQ(ProcessListSetting(ctx, 5, &record), 1);
  EXPECT_EQ((std::vector<int>(record.words + 1, record.words + 5)), (std::vector<int>{12, 0, kSampleTray2, 2}));

  Load();
  // Six slots against a maximum of 5 leave room for a comparison that runs up to the maximum. The
  // slots after the three entries are equal in both arrays.
  std::vector<ChapterEntry> a(6), b(6);
  for (int i = 0; i < 3; ++i) a[i] = b[i] = *GetChapterEntry(ctx, i);
  b[1].pageRange[0] = u'x';  // ranges are not compared
  record = {{}, {a.data(), b.data()}};
  ASSERT_EQ(ProcessListSetting(ctx, 6, &record), 1);
  // Word 2 is 0 for equal lists and 1 for different ones; a null second list below also counts as
  // different.
  EXPECT_EQ(record.words[2], 0);
  b[2].print = 1;
  ASSERT_EQ(ProcessListSetting(ctx, 6, &record), 1);
  EXPECT_EQ(record.words[2], 1);
  record = {{}, {a.data(), nullptr}};
  ASSERT_EQ(ProcessListSetting(ctx, 6, &record), 1);
  EXPECT_EQ(record.words[2], 1);
  // An operation number that is not handled returns 0, unlike a handled one that refuses.
  EXPECT_EQ(ProcessListSetting(ctx, 7, &record), 0);
  // No profile name field in this catalogue: op 1 answers 0.
  WCHAR name[8] = u"keep";
  record = {{0}, {name, nullptr}};
  EXPECT_EQ(ProcessListSetting(ctx, 1, &record), 0);
  EXPECT_EQ(std::u16string(name), u"keep");
}

TEST_F(ChapterList, SingleRangePageAndSaveOfAnEmptyThirdEntry) {
  Store({}, 4, 2);
  Load();
  // Equal ends make a range of one page, written as 7 and not as 7-7.
  EXPECT_EQ(Add(7, 7, kChapterKindRange, kSampleTray1, 0), 0);
  EXPECT_EQ(std::u16string(GetChapterEntry(ctx, 0)->pageRange), u"7");
  EXPECT_EQ(Add(9, 0, kChapterKindBreak, 0, 0), 0);
  // Three entries in the count, the third empty: three entries' keys, count 2.
  SetOptionValue(ctx, kField_wdmChapterNum, 3);
  SaveChapterList(ctx, nullptr);
  // The save corrects the count to the two entries that have a page, yet still writes the third
  // entry's keys, with page 0.
  EXPECT_EQ(GetOptionValue(ctx, kField_wdmChapterNum), 2u);
  EXPECT_EQ(Read(u"wdmChapterPage3"), u"0");
  EXPECT_EQ(Read(u"wdmChapterPage4"), u"<none>");
}

TEST_F(ChapterList, ChapterPassTakesOnlyTheListFields) {
  struct Case {
    uint16_t field;
    uint64_t skip;
    int answer;
  } cases[] = {{kField_wdmChapterTrayNum, 0, 0}, {kField_wdmChapterNum, 0, 0}, {kField_wdmDesignUseTray1, 1, 1}, {13, 1, 1}};
  for (const Case& c : cases) {
    // The field ids are turned into catalogue entries, because events 4 and 5 carry a pointer to
    // the entry.
    FieldEntry* entry = FindFieldDescriptor(ctx, c.field);
    ASSERT_NE(entry, nullptr);
    for (int event : {4, 5}) {
      // Word 2 receives the skip mark. The record is rebuilt for each event, so a mark set by
      // event 4 cannot satisfy the check for event 5.
      uint64_t record[3] = {2, reinterpret_cast<uint64_t>(entry), 0};
      EXPECT_EQ(BroadcastModuleEvent(ctx, event, record), c.answer) << c.field;
      EXPECT_EQ(record[2], c.skip) << c.field;
    }
  }
  // The design-tray fields are left out of settings-file transfers.
  uint64_t descriptor = kField_wdmDesignTrayNum;
  uint64_t record[2] = {reinterpret_cast<uint64_t>(&descriptor), 0};
  // Called directly and not broadcast, so the answer must come from the chapter module itself.
  EXPECT_EQ(ChapterModuleEvent(ctx, 6, record, nullptr), 1);
  EXPECT_EQ(record[1], 1u);
}

TEST_F(ChapterList, TraysFromTheDeviceAndMediaTypes) {
  // Choices 1, 2 and 3 go with the bits 0x20, 0x40 and 0x80. Choice 0 accepts 0x40 or 0x80, and
  // choice 4 matches nothing even with all three bits set.
  struct Flag {
    uint32_t attributes;
    int which, expected;
  } flags[] = {{0x40, 0, 1}, {0x80, 0, 1}, {0x20, 3, 0}, {0x20, 1, 1}, {0x40, 2, 1}, {0x80, 3, 1}, {0, 0, 0}, {0xE0, 4, 0}};
  for (const Flag& f : flags)
    EXPECT_EQ(TestChapterTrayDeviceFlag(f.attributes, f.which), f.expected) << f.attributes << " " << f.which;
  EXPECT_EQ(GetChapterTrayIndex(ctx, 3), 1);
  EXPECT_EQ(GetChapterTrayIndex(ctx, 286), 29);
  EXPECT_EQ(GetChapterTrayIndex(ctx, 999), 0);  // not in the table: tray 1

  BYTE bidi = 0;
  // Word 1 ends up in the second default tray field, and word 2 points to a byte that the hook
  // fills.
  uint64_t reply[3] = {0x40, 256, reinterpret_cast<uint64_t>(&bidi)};
  EXPECT_EQ(BroadcastModuleEvent(ctx, 9, reply), 1);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmChapterDefTray2), 256u);
  EXPECT_EQ(bidi, 0x08);
  SetLibraryVariant(&kGraphicsLibraryVariant);
  // With the graphics variant set, event 10 keeps the tray 256; without a variant it puts all
  // three default trays back to 1.
  EXPECT_EQ(BroadcastModuleEvent(ctx, 10, nullptr), 1);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmChapterDefTray2), 256u);
  SetLibraryVariant(nullptr);
  EXPECT_EQ(BroadcastModuleEvent(ctx, 10, nullptr), 1);
  for (uint16_t id : {kField_zdmChapterDefTray1, kField_zdmChapterDefTray2, kField_zdmChapterDefTray3})
    EXPECT_EQ(GetOptionValue(ctx, id), 1u);

  const uint16_t media[] = {kField_zdmCoverMediaType, kField_zdmBackCoverMediaType, kField_zdmMPInputMediaType,
                            kField_zdmChapterMediaType, kField_zdmReverseCoverMediaType};
  // Commands 303 to 307 each copy the field at the same position to the other four. The value
  // changes every round, so one left from the round before cannot pass: at i = 2, command 305 must
  // leave 12 in all five fields.
  for (int i = 0; i < 5; ++i) {
    SetOptionValue(ctx, media[i], uint64_t(10 + i));
    SendModuleCommand(ctx, uint16_t(303 + i));
    for (uint16_t id : media) EXPECT_EQ(GetOptionValue(ctx, id), uint64_t(10 + i)) << 303 + i;
  }
}
