// The chapter dialog acted on as a user would: page-range texts typed and
// added, refusals with their messages, deletions after confirmation, the
// trays the list uses and the undo snapshot of the list.
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <vector>
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/modules/general_module.h"
#include "persistence/system/resource_strings.h"
#include "persistence/user_lists/list_settings.h"
#include "sample_trays.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/context/module_events.h"
#include "settings/context/option_helpers.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "sheets_fixture.h"
#include "ui64/modules/chapter_dialogs.h"
#include "ui64/modules/module_procedures.h"
#include "ui64/modules/page_ranges.h"
#include "ui64/sheets/sub_dialogs.h"

namespace ui = zolp::ui;

namespace {

constexpr uint8_t kBreak = kChapterKindBreak;

// The constructor is implicit so an expected list can mix {3} and {3, u"3-5"}. A null range stands
// for an entry without text, which ExpectList compares with an empty string.
struct Expected {
  Expected(int p, const char16_t* r = nullptr) : page(p), range(r) {}
  int page;
  const char16_t* range;  // kind 3 only
};

// Tests built on this fixture call the module's procedures directly instead of running the sheet,
// so they pass the control, event or command number themselves and can read the list straight
// after each call.
class ChapterDialogTest : public UiSheetTest {
 protected:
  void SetUp() override {
    UiSheetTest::SetUp();
    ctx = SheetContext();
    ASSERT_NE(ctx, nullptr);
    // The limits come before WM_INITDIALOG, so the list is initialised under a known maximum of
    // 20, the row count ListRowsAndTheDocumentTrayWarning expects.
    Limits(20, 2);
    page = FindPageById(ctx, kDialog_DIALOG_CHAPTER);
    ASSERT_NE(page, nullptr);
    // The dialog's own template, its controls bound to their windows.
    ASSERT_EQ(ShowPage(ctx, kDialog_DIALOG_CHAPTER, nullptr), page);
    list = FindControlByControlId(ctx, page, 2800);
    ASSERT_TRUE(list && list->window);
    // The page is shown here without the sheet running, so the test names the current page itself
    // before the module gets its first message.
    ctx->currentPageId = kDialog_DIALOG_CHAPTER;
    ChapterModuleMessageProc(ctx, page, list, WM_INITDIALOG, 0, 0, nullptr);
  }
  void TearDown() override {
    // The window may already be gone: DeletingEntries destroys it and sets the pointer to null.
    // Clearing the pointer here keeps a destroyed handle out of the page record when the base
    // class tears down.
    if (page && page->window) DestroyWindow(page->window);
    if (page) page->window = nullptr;
    UiSheetTest::TearDown();
  }

  ControlRecord* Place(uint16_t controlId, const char16_t* className, DWORD style) {
    ControlRecord* control = FindControlByControlId(ctx, page, controlId);
    if (!control) return nullptr;
    control->window = CreateWindowExW(0, className, u"", WS_CHILD | WS_VISIBLE | style, 10, 10, 300, 200,
                                      page->window, HMENU(UINT_PTR(controlId)), nullptr, nullptr);
    return control;
  }

  // The list's limits as the user's INI gives them.
  void Limits(int max, int trayMax) {
    const WCHAR* section = GetSettingsSectionName(ctx);
    std::u16string ini = GetUserSettingsIniPath(ctx);
    // The INI path is cut at its last backslash to get the folder. CreateDirectoryW makes just
    // that last level, and its result is ignored because it also fails when the folder exists, as
    // on a second call.
    CreateDirectoryW(ini.substr(0, ini.rfind(u'\\')).c_str(), nullptr);
    WriteIniString(section, u"ChapterMax", N(max).c_str(), ini.c_str());
    WriteIniString(section, u"ChapterTrayMax", N(trayMax).c_str(), ini.c_str());
    // Writing the INI does not by itself change the option values the assertion reads; they are
    // loaded here, after both writes. A test may call Limits again to replace the values given in
    // SetUp.
    LoadChapterLimits(ctx);
    ASSERT_EQ(GetOptionValue(ctx, kField_wdmChapterMax), uint64_t(max));
  }
  // Copying char by char into UTF-16 is enough because the text holds ASCII digits and at most a
  // minus sign.
  static std::u16string N(int n) {
    std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
  }

  // Types the text, chooses kind, tray and print mode and presses add; the
  // message shown (its id), or 0.
  UINT Add(const char16_t* text, uint8_t kind, uint16_t tray = kSampleTray1, uint8_t print = 0) {
    // The text goes straight into the field, past the edit window. Real typing into the control is
    // covered by ATypedRangeIsAdded.
    SetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmChapterPage), text);
    SetOptionValue(ctx, kField_wdmChapterKind, kind);
    SetOptionValue(ctx, kField_wdmChapterTray, tray);
    SetOptionValue(ctx, kField_wdmChapterPrint, print);
    // The log keeps growing during a test, so its size before the command marks where new messages
    // begin.
    size_t before = ui::MessageBoxLog().size();
    // The command answers 1 for a refused or empty text as well as for a successful add. A refusal
    // therefore shows in the message and the unchanged list, not in this result.
    EXPECT_EQ(ChapterModuleDialogCommand(ctx, 300, nullptr), 1);
    return ShownSince(before);
  }
  // Compares the newest box with the loaded text of each known id. It gives 0 when nothing was
  // logged since the mark, and 1, which is no id in the list, after recording a failure for an
  // unknown text. Two boxes since the mark would still give just the last one's id.
  UINT ShownSince(size_t before) {
    if (ui::MessageBoxLog().size() == before) return 0;
    const std::u16string& text = ui::MessageBoxLog().back().text;
    for (UINT id : {10064u, 10065u, 10066u, 10068u, 10073u, 10074u, 12001u, 12045u, 12046u, 12049u})
      if (text == String(id)) return id;
    ADD_FAILURE() << "an unexpected message";
    return 1;
  }
  std::u16string String(UINT id) {
    WCHAR text[1025] = {};
    LoadStringW(GetResourceModule(ctx), id, text, 1025);
    return text;
  }

  // The walk has no count of its own: it ends when GetChapterEntry returns null, which it must do
  // for the first index past the entries in use.
  std::vector<int> Pages() {
    std::vector<int> pages;
    for (int i = 0; ChapterEntry* e = GetChapterEntry(ctx, i); ++i) pages.push_back(e->page);
    return pages;
  }
  void ExpectList(const std::vector<Expected>& expected, const std::string& what) {
    // The count is asserted first because the loop dereferences one entry per expected row. A
    // mismatch leaves this helper but not the test, so the remaining table rows still run.
    ASSERT_EQ(GetChapterCount(ctx), int(expected.size())) << what;
    for (size_t i = 0; i < expected.size(); ++i) {
      ChapterEntry* e = GetChapterEntry(ctx, int(i));
      EXPECT_EQ(e->page, expected[i].page) << what << " #" << i;
      // The range text is compared for every kind, so a copy or break entry that carries a
      // leftover text fails too.
      EXPECT_EQ(std::u16string(e->pageRange), expected[i].range ? expected[i].range : u"") << what << " #" << i;
    }
  }
  // Both tray counts go back to 0 with the entries: wdmChapterTrayNum for copies and
  // wdmDesignTrayNum for ranges. Otherwise trays recorded by an earlier case could count toward
  // ChapterTrayMax in the next.
  void Clear() {
    ClearChapterEntries(ctx);
    SetOptionValue(ctx, kField_wdmChapterTrayNum, 0);
    SetOptionValue(ctx, kField_wdmDesignTrayNum, 0);
  }
  int Selected() { return int(SendMessageW(list->window, LB_GETCURSEL, 0, 0)); }
  HWND Focused() { return GetFocus(); }

  SettingsContext* ctx = nullptr;
  PageRecord* page = nullptr;
  ControlRecord* list = nullptr;
};

}  // namespace

// On the dialog as the sheet opens it: a range typed into the page-range
// control and added lands in the list.
class ChapterDialogWindowTest : public UiSheetTest {};

TEST_F(ChapterDialogWindowTest, ATypedRangeIsAdded) {
  SettingsContext* ctx = SheetContext();
  ASSERT_NE(ctx, nullptr);
  ClearChapterEntries(ctx);
  const std::u16string ini = GetUserSettingsIniPath(ctx);
  CreateDirectoryW(ini.substr(0, ini.rfind(u'\\')).c_str(), nullptr);
  WriteIniString(GetSettingsSectionName(ctx), u"ChapterMax", u"20", ini.c_str());
  WriteIniString(GetSettingsSectionName(ctx), u"ChapterTrayMax", u"2", ini.c_str());
  LoadChapterLimits(ctx);
  // The ui calls from here to the sheet's cancel button queue steps; they are carried out while
  // RunSheet runs below. Their order is the order a user would follow, and values captured by
  // reference must live until then.
  ui::AddStep("open the chapter dialog", [&] { OpenSubDialog(ctx, 4, kDialog_DIALOG_CHAPTER, ui::CurrentSheetPage()); });
  ui::Check("the page-range control is an edit", [&] {
    HWND dialog = ui::FindDialogByTemplate(kDialog_DIALOG_CHAPTER);
    ASSERT_TRUE(dialog);
    WCHAR name[16] = {};
    GetClassNameW(GetDlgItem(dialog, 2776), name, 16);
    EXPECT_EQ(std::u16string(name), u"Edit");
  });
  ui::MouseClickOn(2776);
  ui::TypeText(u"3-5");
  // The keystrokes must have reached the field before the add command runs, since the command
  // takes its text from there.
  ui::Check("the text is the field's", [&] {
    WCHAR text[64] = {};
    GetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmChapterPage), text);
    EXPECT_EQ(std::u16string(text), u"3-5");
  });
  ui::Check("the typed range is added", [&] {
    // The add button's command, as its option runs it, for tray 1.
    SetOptionValue(ctx, kField_wdmChapterTray, kSampleTray1);
    EXPECT_EQ(ChapterModuleDialogCommand(ctx, 300, nullptr), 1);
    // The kind is left as it stands, so the check holds for any of them: 3-5 gives three entries
    // as copies or breaks and one as a range, and the first entry is page 3 each time. The
    // assertion on the count guards the dereference that follows.
    ASSERT_GE(GetChapterCount(ctx), 1);
    EXPECT_EQ(GetChapterEntry(ctx, 0)->page, 3);
  });
  // The dialog is closed before the sheet under it; both must close for RunSheet to return.
  ui::Click(IDCANCEL);
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {1002}, true);
  EXPECT_EQ(ui::StuckReport(), "");
  EXPECT_TRUE(ui::MessageBoxLog().empty()) << "no refusal";
}

// The rows fix the grammar. Reversed bounds are swapped, repeated pages collapse and one trailing
// comma is allowed, but a leading or doubled comma or an open range is refused. Pages run from 1
// to 30000, and a number too large for 32 bits is refused like 30001 rather than wrapping round. A
// character other than digits, comma and hyphen gets its own message, 12049.
TEST_F(ChapterDialogTest, PageRangeTexts) {
  struct Case {
    const char16_t* text;
    // The kind decides how a range is stored: 3-5,1 becomes four entries 1, 3, 4, 5 as copies, but
    // two entries, 1 and 3 with the text 3-5, as ranges.
    uint8_t kind;
    UINT message;
    // Empty for a refusal, because a text is taken whole or not at all: 1,,2 must not leave page 1
    // behind.
    std::vector<Expected> list;
  } cases[] = {
      {u"3-5,1", kChapterKindCopy, 0, {{1}, {3}, {4}, {5}}},
      {u"3-5,1", kChapterKindRange, 0, {{1, u"1"}, {3, u"3-5"}}},
      {u"5-3", kChapterKindCopy, 0, {{3}, {4}, {5}}},
      {u"5-3", kChapterKindRange, 0, {{3, u"3-5"}}},
      {u"4-4", kChapterKindRange, 0, {{4, u"4"}}},
      {u"1,3-4,9", kBreak, 0, {{1}, {3}, {4}, {9}}},
      {u"2-3,3-4", kChapterKindCopy, 0, {{2}, {3}, {4}}},
      {u"1,", kChapterKindCopy, 0, {{1}}},
      {u"1,1", kChapterKindCopy, 0, {{1}}},
      {u"30000", kChapterKindCopy, 0, {{30000}}},
      {u"0-2", kChapterKindCopy, 10073, {}},
      {u"-3", kChapterKindCopy, 10073, {}},
      {u"3-", kChapterKindCopy, 10073, {}},
      {u"3--5", kChapterKindCopy, 10073, {}},
      {u"1-2-3", kChapterKindRange, 10073, {}},
      {u",3-5", kChapterKindCopy, 10073, {}},
      {u"1,,2", kChapterKindCopy, 10073, {}},
      {u"1,,3-5", kChapterKindCopy, 10073, {}},
      {u"3-5,,1", kChapterKindRange, 10073, {}},
      {u",3", kChapterKindCopy, 10073, {}},
      {u"0", kChapterKindCopy, 10073, {}},
      {u"30001", kChapterKindCopy, 10073, {}},
      {u"29999-30001", kChapterKindCopy, 10073, {}},
      {u"99999999999999", kChapterKindCopy, 10073, {}},
      {u"1 2", kChapterKindCopy, 12049, {}},
      {u"1;2", kChapterKindCopy, 12049, {}},
      {u"1-21", kChapterKindCopy, 10065, {}},  // more than wdmChapterMax 20
  };
  HWND edit = GetDlgItem(page->window, 2776);
  for (const Case& c : cases) {
    std::string what(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    Clear();
    // Focus is moved off the edit first, so the focus check after a refusal cannot pass on what
    // the previous case left there.
    SetFocus(page->window);
    EXPECT_EQ(Add(c.text, c.kind), c.message) << what;
    ExpectList(c.list, what);
    // After a refusal the page-range edit has the focus again.
    if (c.message) {
      EXPECT_EQ(Focused(), edit) << what;
    }
  }
  // An empty text adds nothing and says nothing.
  Clear();
  EXPECT_EQ(Add(u"", kChapterKindCopy), 0u);
  EXPECT_EQ(GetChapterCount(ctx), 0);
}

TEST_F(ChapterDialogTest, TheParseStopsAtItsScratchWhateverTheIniSays) {
  // The INI maximum is put well above the 512 places of the scratch, so it is the scratch that
  // refuses 513 pages.
  Limits(1000, 2);
  // 513 pages as a range and as single pages.
  Clear();
  EXPECT_EQ(Add(u"1-513", kChapterKindCopy), 10065u);
  EXPECT_EQ(GetChapterCount(ctx), 0);
  // 513 single pages are longer than the dialog's field: parsed directly.
  std::u16string singles;
  // Builds 1,2,...,513: 1431 digits and 512 commas, 1943 characters.
  for (int p = 1; p <= 513; ++p) singles += (p > 1 ? u"," : u"") + N(p);
  auto scratch = std::make_unique<PageScratch>();
  size_t before = ui::MessageBoxLog().size();
  EXPECT_EQ(ParsePageRanges(ctx, page, scratch.get(), singles.data()), -1);
  EXPECT_EQ(ShownSince(before), 10065u);
  // A count of exactly kPageScratchMax shows that the parse filled the last place and stopped
  // before storing page 513.
  EXPECT_EQ(scratch->count, kPageScratchMax);
  // The scratch guards its own end.
  *scratch = PageScratch{};
  // ExpandPageRanges is called without ParsePageRanges here, so the test sets the limit itself.
  scratch->limit = kPageScratchMax;
  // A marker in the element just past the last usable place. After the call, 513 here would mean a
  // page was written too far and -7 would mean no end mark was written; 0 is the end mark.
  scratch->numbers[kPageScratchMax] = -7;
  WCHAR range[] = u"1-600";
  EXPECT_EQ(ExpandPageRanges(range, scratch.get()), kString_TooManyPages);
  EXPECT_EQ(scratch->count, kPageScratchMax);
  EXPECT_EQ(scratch->numbers[kPageScratchMax], 0);  // only the end mark after the last
  // 512 pages fit.
  Clear();
  // The other side of the boundary: 512 pages are accepted where 513 were refused.
  EXPECT_EQ(Add(u"1-512", kChapterKindCopy), 0u);
  EXPECT_EQ(GetChapterCount(ctx), 512);
}

TEST_F(ChapterDialogTest, SortingKeepsTheTextsWithTheirNumbers) {
  // The fourth number is the end mark and stays outside the count of 3 passed to SortPages.
  int32_t numbers[] = {9, 2, 5, 0};
  WCHAR texts[3][kChapterRangeChars] = {u"9-12", u"2", u"5-6"};
  SortPages(numbers, 3, texts);
  EXPECT_EQ(std::vector<int>(numbers, numbers + 3), (std::vector<int>{2, 5, 9}));
  // Each text must move with its number: if the numbers alone were sorted, page 2 would end up
  // with the text 9-12.
  EXPECT_EQ(std::u16string(texts[0]), u"2");
  EXPECT_EQ(std::u16string(texts[1]), u"5-6");
  EXPECT_EQ(std::u16string(texts[2]), u"9-12");
}

TEST_F(ChapterDialogTest, MergesIntoTheList) {
  // The range goes in first and the two copies around it second, so the list shows that merging
  // orders entries by page and not by time of adding: 4, then 6-12, then 14.
  ASSERT_EQ(Add(u"6-12", kChapterKindRange, kSampleTray2), 0u);
  ASSERT_EQ(Add(u"4,14", kChapterKindCopy, kSampleTray1, kChapterPrintOn), 0u);
  ExpectList({{4}, {6, u"6-12"}, {14}}, "start");
  // The last entry is selected after an add.
  EXPECT_EQ(Selected(), 2);

  struct Case {
    const char* what;
    const char16_t* text;
    uint8_t kind;
    uint16_t tray;
    uint8_t print;
    // 12045 reports an overlap in either direction: page 7 lies inside 6-12, 5-7 reaches its
    // start, 5-13 encloses it, and 13-15 contains the copied page 14. The duplex row is refused
    // because pages 4 and 14 already take printed sheets from the same tray.
    UINT message;
  } refused[] = {
      {"a page inside the range", u"7", kChapterKindCopy, kSampleTray1, 0, 12045},
      {"a range over its start", u"5-7", kChapterKindRange, kSampleTray2, 0, 12045},
      {"a range around it", u"5-13", kChapterKindRange, kSampleTray2, 0, 12045},
      {"a range over a listed page", u"13-15", kChapterKindRange, kSampleTray2, 0, 12045},
      {"a third tray over the limit of two", u"20", kChapterKindCopy, kSampleTray3, 0, 10066},
      {"duplex from the tray of printed sheets", u"16", kChapterKindCopy, kSampleTray1, kChapterPrintDuplex, 10068},
  };
  // There is no Clear between the rows: a refusal must leave list and trays as they were, so each
  // row meets the same starting state.
  for (const Case& c : refused) {
    EXPECT_EQ(Add(c.text, c.kind, c.tray, c.print), c.message) << c.what;
    ExpectList({{4}, {6, u"6-12"}, {14}}, c.what);
    // The count is 1 because the range's tray is kept under wdmDesignTrayNum. The third-tray row
    // is refused all the same, so the limit of two covers the trays of both kinds together.
    EXPECT_EQ(GetOptionValue(ctx, kField_wdmChapterTrayNum), 1u) << c.what;
    EXPECT_EQ(GetOptionValue(ctx, kField_wdmChapterUseTray1), kSampleTray1) << c.what;
  }

  // Page 4 again replaces its entry with the new kind, tray and print mode.
  EXPECT_EQ(Add(u"4", kChapterKindCopy, kSampleTray2, 0), 0u);
  ExpectList({{4}, {6, u"6-12"}, {14}}, "replaced");
  EXPECT_EQ(GetChapterEntry(ctx, 0)->tray, kSampleTray2);
  EXPECT_EQ(GetChapterEntry(ctx, 0)->print, 0);
  EXPECT_EQ(Add(u"4", kBreak, kSampleTray2, 1), 0u);
  EXPECT_EQ(GetChapterEntry(ctx, 0)->kind, kBreak);
  EXPECT_EQ(GetChapterEntry(ctx, 0)->tray, 0);  // a break takes no tray

  // A range from page 1 under a printed cover.
  SetOptionValue(ctx, kField_zdmFuncSelectCover, 1);
  SetOptionValue(ctx, kField_zdmCoverType, 0);
  // Pages 1-2 touch neither page 4 nor 6-12, so the cover alone causes the refusal. Below, the
  // same text is accepted once the cover type changes.
  EXPECT_EQ(Add(u"1-2", kChapterKindRange, kSampleTray2), 12046u);
  SetOptionValue(ctx, kField_zdmCoverType, 1);  // a cover not printed on
  EXPECT_EQ(Add(u"1-2", kChapterKindRange, kSampleTray2), 0u);
  EXPECT_EQ(GetChapterEntry(ctx, 0)->page, 1);
}

TEST_F(ChapterDialogTest, EveryDistinctTrayTheSampleOffersIsRecorded) {
  // The sample's chapter trays fall on seven tray indexes (the two
  // large-capacity trays share the automatic tray's), all within the eight
  // fields of a kind.
  Limits(20, 20);
  // The position in this array decides both the page, i + 1, and the tray field: 11 is the fifth
  // and lands in UseTray5, 286 the seventh and lands in UseTray7.
  const uint16_t trays[] = {1, 3, 2, 256, 11, 4, 286};
  for (size_t i = 0; i < std::size(trays); ++i)
    EXPECT_EQ(Add(N(int(i) + 1).c_str(), kChapterKindCopy, trays[i]), 0u) << i;
  EXPECT_EQ(GetOptionValue(ctx, kField_wdmChapterTrayNum), 7u);
  EXPECT_EQ(GetOptionValue(ctx, kField_wdmChapterUseTray7), 286u);
  // 260 is the automatic tray's index again: no new tray.
  EXPECT_EQ(Add(u"9", kChapterKindCopy, 260), 0u);
  EXPECT_EQ(GetOptionValue(ctx, kField_wdmChapterTrayNum), 7u);
  // The recount walks the list afresh. The pages were added in ascending order, so the trays come
  // out in the same fields, and page 9 with tray 260 still adds no eighth.
  AssignChapterTrays(ctx);
  EXPECT_EQ(GetOptionValue(ctx, kField_wdmChapterTrayNum), 7u);
  EXPECT_EQ(GetOptionValue(ctx, kField_wdmChapterUseTray5), 11u);
}

TEST_F(ChapterDialogTest, AssignChapterTraysRecountsBothKinds) {
  ChapterCache* cache = GetChapterCache(ctx);
  ASSERT_NE(cache, nullptr);
  // The entries are written straight into the cache, past the add command, so the tray fields
  // checked below can come only from AssignChapterTrays.
  cache->entries[0] = ChapterEntry{2, kSampleTray2, kChapterKindCopy, 0, {}};
  cache->entries[1] = ChapterEntry{3, kSampleTray2, kChapterKindRange, 0, u"3-4"};
  cache->entries[2] = ChapterEntry{6, kSampleTray1, kChapterKindCopy, 0, {}};
  cache->entries[3] = ChapterEntry{8, kSampleTray2, kChapterKindCopy, 0, {}};
  // Entries written by hand are not counted by themselves; this field tells how many are in use.
  SetOptionValue(ctx, kField_wdmChapterNum, 4);
  AssignChapterTrays(ctx);
  // Trays are numbered by first appearance within a kind. The copies on pages 2, 6 and 8 use tray
  // 2, tray 1 and tray 2 again, which makes two; the range on page 3 is counted apart, so tray 2
  // appears in both groups.
  EXPECT_EQ(GetOptionValue(ctx, kField_wdmChapterTrayNum), 2u);
  EXPECT_EQ(GetOptionValue(ctx, kField_wdmChapterUseTray1), kSampleTray2);
  EXPECT_EQ(GetOptionValue(ctx, kField_wdmChapterUseTray2), kSampleTray1);
  EXPECT_EQ(GetOptionValue(ctx, kField_wdmDesignTrayNum), 1u);
  EXPECT_EQ(GetOptionValue(ctx, kField_wdmDesignUseTray1), kSampleTray2);
}

TEST_F(ChapterDialogTest, DeletingEntries) {
  ASSERT_EQ(Add(u"2,5,9", kBreak), 0u);
  // Nothing selected: nothing deleted and nothing asked.
  SendMessageW(list->window, LB_SETCURSEL, WPARAM(-1), 0);
  size_t before = ui::MessageBoxLog().size();
  EXPECT_EQ(ChapterModuleDialogCommand(ctx, 301, nullptr), 1);
  EXPECT_EQ(ui::MessageBoxLog().size(), before);
  EXPECT_EQ(Pages(), (std::vector<int>{2, 5, 9}));
  // A row past the entries in use names nothing either.
  SendMessageW(list->window, LB_SETCURSEL, 5, 0);
  EXPECT_EQ(ChapterModuleDialogCommand(ctx, 301, nullptr), 1);
  EXPECT_EQ(Pages(), (std::vector<int>{2, 5, 9}));

  // Cancelled: kept.
  SendMessageW(list->window, LB_SETCURSEL, 1, 0);
  // The answer is set before the command because the confirmation is asked inside it.
  ui::AnswerMessageBox(IDCANCEL);
  EXPECT_EQ(ChapterModuleDialogCommand(ctx, 301, nullptr), 1);
  EXPECT_EQ(ShownSince(before), 10064u);
  EXPECT_EQ(Pages(), (std::vector<int>{2, 5, 9}));
  // Confirmed: the next entry takes its place and is selected.
  ui::AnswerMessageBox(IDOK);
  EXPECT_EQ(ChapterModuleDialogCommand(ctx, 301, nullptr), 1);
  EXPECT_EQ(Pages(), (std::vector<int>{2, 9}));
  // Page 5 on row 1 is gone and page 9 has moved up to that row, so the next delete removes page 9
  // without a new selection.
  EXPECT_EQ(Selected(), 1);
  // The last one removed: the one before it is selected.
  ui::AnswerMessageBox(IDOK);
  EXPECT_EQ(ChapterModuleDialogCommand(ctx, 301, nullptr), 1);
  EXPECT_EQ(Pages(), (std::vector<int>{2}));
  EXPECT_EQ(Selected(), 0);

  // Cancelling the dialog restores the count saved by the last delete.
  PageCommandEvent cancel{page, nullptr, IDCANCEL};
  EXPECT_EQ(ChapterModuleNotify(ctx, kModuleEventDialogButton, &cancel, nullptr), 0);
  // The last delete took the count from 2 to 1, and cancelling brings back 2. It would be 3 if the
  // saved count dated from the first delete.
  EXPECT_EQ(GetChapterCount(ctx), 2);

  // Delete all, after its confirmation.
  ASSERT_EQ(Add(u"2,5,9", kBreak), 0u);
  ui::AnswerMessageBox(IDCANCEL);
  EXPECT_EQ(ChapterModuleDialogCommand(ctx, 302, nullptr), 1);
  EXPECT_EQ(GetChapterCount(ctx), 3);
  ui::AnswerMessageBox(IDOK);
  // The mark is taken again, because the earlier confirmations are already in the log.
  before = ui::MessageBoxLog().size();
  EXPECT_EQ(ChapterModuleDialogCommand(ctx, 302, nullptr), 1);
  EXPECT_EQ(ShownSince(before), 12001u);
  EXPECT_EQ(GetChapterCount(ctx), 0);
  // The entry itself is cleared as well as the count, so no old page is left in the cache.
  EXPECT_EQ(GetChapterCache(ctx)->entries[0].page, 0);
  EXPECT_EQ(Selected(), 0);

  // Without the open dialog the commands are not the module's.
  DestroyWindow(page->window);
  // With the pointer cleared, TearDown does not destroy the window a second time.
  page->window = nullptr;
  EXPECT_EQ(ChapterModuleDialogCommand(ctx, 300, nullptr), 0);
  EXPECT_EQ(ChapterModuleDialogCommand(ctx, 301, nullptr), 0);
}

TEST_F(ChapterDialogTest, DeleteButtonStateFollowsTheSelection) {
  ASSERT_EQ(Add(u"2,5", kBreak), 0u);
  ControlRecord* button = FindControlByControlId(ctx, page, 2802);
  ASSERT_NE(button, nullptr);
  // Selects a row, asks the module for the button's state and returns its verdict in event.out.
  // The notification's own result is 1 for this button whichever way the verdict goes; 0 is kept
  // for controls the module does not handle.
  auto decide = [&](int row, uint16_t* state) {
    SendMessageW(list->window, LB_SETCURSEL, WPARAM(row), 0);
    FontControlEvent event{button, &page->pageId, state, 0};
    EXPECT_EQ(ChapterModuleNotify(ctx, kModuleEventControlState, &event, nullptr), 1);
    return event.out;
  };
  uint16_t state = 0x1;
  EXPECT_EQ(decide(1, &state), 0);  // an entry in use: the constraints decide
  EXPECT_EQ(state, 0x1);
  EXPECT_EQ(decide(4, &state), 1);  // an empty row: disabled
  // Disabling adds bit 0x4 and keeps the bit already set: 0x1 becomes 0x5.
  EXPECT_EQ(state, 0x5);
  EXPECT_EQ(decide(-1, &state), 1);
  // Another control is not the module's.
  FontControlEvent other{list, &page->pageId, &state, 0};
  EXPECT_EQ(ChapterModuleNotify(ctx, kModuleEventControlState, &other, nullptr), 0);
}

TEST_F(ChapterDialogTest, UndoSnapshotOfTheList) {
  void* snapshot = nullptr;
  ChapterModuleNotify(ctx, 1, nullptr, &snapshot);
  ASSERT_EQ(Add(u"2,5", kBreak), 0u);
  // The snapshot taken here holds pages 2 and 5; page 3 is added afterwards so that the pop has
  // something to undo.
  EXPECT_EQ(ChapterModuleNotify(ctx, kModuleEventUndoPushed, nullptr, &snapshot), 0);
  ASSERT_NE(snapshot, nullptr);
  ASSERT_EQ(Add(u"3", kBreak), 0u);
  EXPECT_EQ(Pages(), (std::vector<int>{2, 3, 5}));
  ChapterModuleNotify(ctx, kModuleEventUndoPopped, nullptr, &snapshot);
  SetOptionValue(ctx, kField_wdmChapterNum, 2);  // the record's count comes back with the record
  EXPECT_EQ(Pages(), (std::vector<int>{2, 5}));
  // OK recounts the trays from the list.
  PageCommandEvent ok{page, nullptr, IDOK};
  // A deliberately wrong count. Both entries are breaks, which take no tray, so the recount on OK
  // must bring it to 0.
  SetOptionValue(ctx, kField_wdmChapterTrayNum, 5);
  ChapterModuleNotify(ctx, kModuleEventDialogButton, &ok, &snapshot);
  EXPECT_EQ(GetOptionValue(ctx, kField_wdmChapterTrayNum), 0u);
  ChapterModuleNotify(ctx, 2, nullptr, &snapshot);
  // The pointer must be null after this last event, so no caller can go on using the snapshot.
  EXPECT_EQ(snapshot, nullptr);
}

TEST_F(ChapterDialogTest, ListRowsAndTheDocumentTrayWarning) {
  ASSERT_EQ(Add(u"3-5", kChapterKindRange, kSampleTray2, kChapterPrintOn), 0u);
  // One placeholder per place of the list.
  EXPECT_EQ(SendMessageW(list->window, LB_GETCOUNT, 0, 0), 20);
  // A row drawn: the selected one in the highlight colour.
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // The bitmap is made from the screen's context, because a new memory context is monochrome and a
  // bitmap compatible with it could not hold the highlight colour.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 320, 18);
  HGDIOBJ previous = SelectObject(dc, bitmap);
  DRAWITEMSTRUCT item{ODT_LISTBOX, 2800, 0, ODA_DRAWENTIRE, ODS_SELECTED, list->window, dc, RECT{0, 0, 320, 18}, 0};
  EXPECT_EQ(ChapterModuleMessageProc(ctx, page, list, WM_DRAWITEM, 2800, LPARAM(&item), nullptr), 1);
  bool highlighted = false;
  // Scans one line near the top of the row and stops at the first pixel in the highlight colour.
  for (int x = 0; x < 320 && !highlighted; ++x) highlighted = GetPixel(dc, x, 1) == GetSysColor(COLOR_HIGHLIGHT);
  EXPECT_TRUE(highlighted);
  // The old bitmap goes back first, since a bitmap should not be deleted while it is selected into
  // a context.
  SelectObject(dc, previous);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);

  // Switching chapters on while an entry takes the document's own tray.
  PageRecord* coverPage = FindPageById(ctx, 1042);
  ControlRecord* check = FindControlByControlId(ctx, coverPage, 2726);
  ASSERT_NE(check, nullptr);
  SetOptionValue(ctx, kField_zdmFuncSelectChapter, 0);
  // The document now uses the same tray as the 3-5 range, which with chapters still off is the
  // condition for the warning.
  SetOptionValue(ctx, kField_dmDefaultSource, kSampleTray2);
  size_t before = ui::MessageBoxLog().size();
  // The result is 0 even though a warning was shown, so the message does not claim the click for
  // the module.
  EXPECT_EQ(ChapterModuleMessageProc(ctx, coverPage, check, WM_COMMAND, 2726, 0, nullptr), 0);
  EXPECT_EQ(ui::MessageBoxLog().size(), before + 1);
  EXPECT_EQ(ui::MessageBoxLog().back().text, String(10074));
  // The automatic tray, or chapters already on: nothing said.
  SetOptionValue(ctx, kField_dmDefaultSource, 7);
  ChapterModuleMessageProc(ctx, coverPage, check, WM_COMMAND, 2726, 0, nullptr);
  // The shared tray is put back before chapters are switched on, so that in this second case
  // nothing but the setting already being on can keep the module silent.
  SetOptionValue(ctx, kField_dmDefaultSource, kSampleTray2);
  SetOptionValue(ctx, kField_zdmFuncSelectChapter, 1);
  ChapterModuleMessageProc(ctx, coverPage, check, WM_COMMAND, 2726, 0, nullptr);
  // One check covers both quiet cases: the log still holds just the one warning from above.
  EXPECT_EQ(ui::MessageBoxLog().size(), before + 1);
}
