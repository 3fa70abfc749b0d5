// Sub-dialogs on a real sheet: the undo snapshot kept on confirm and rolled
// back on cancel, events 34 and 35, the sheet marked changed except by the
// read-only dialogs, the calling page refreshed, and nested sheets.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "settings/context/feature_modules.h"
#include "settings/context/module_events.h"
#include "settings/context/option_helpers.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "sheets_fixture.h"
#include "ui64/sheets/sub_dialogs.h"

namespace ui = zolp::ui;

namespace {

// One recorded event; pageId is 0 when the event came without data.
struct SeenEvent {
  int event;
  uint16_t pageId;
};
// The hook is a plain function with no fixture pointer, so it reaches the running test's list
// through this global. Null means events are passed on but not recorded.
std::vector<SeenEvent>* g_seen = nullptr;
ModuleNotifyProc g_chained = nullptr;
// Forwards every event to the handler it replaced and returns that handler's result, so the module
// keeps working while it is watched. The event is tested before the cast because data is read as a
// PageRecord for these two events alone.
int RecordSubDialogEvent(SettingsContext* ctx, int event, void* data, void* extra) {
  if (g_seen && (event == kModuleEventSubDialogCancelled || event == kModuleEventSubDialogAccepted))
    g_seen->push_back({event, data ? static_cast<PageRecord*>(data)->pageId : uint16_t(0)});
  return g_chained ? g_chained(ctx, event, data, extra) : 0;
}

std::u16string WindowText(HWND window) {
  WCHAR text[64] = {};
  GetWindowTextW(window, text, 64);
  return text;
}

// Widening char by char is enough because decimal digits are ASCII.
std::u16string Number(uint64_t n) {
  std::string s = std::to_string(n);
  return std::u16string(s.begin(), s.end());
}

}  // namespace

class SubDialogTest : public UiSheetTest {
 protected:
  // g_seen points into this fixture, so it is cleared before the base teardown; later events are
  // still forwarded through g_chained.
  void TearDown() override {
    g_seen = nullptr;
    UiSheetTest::TearDown();
  }

  // Call once per context: a second call on the same row would save RecordSubDialogEvent as its
  // own g_chained and recurse without end.
  void RecordEvents(SettingsContext* ctx) {
    g_seen = &seen_;
    g_chained = ctx->workArea->modules->rows[0].notify;
    ctx->workArea->modules->rows[0].notify = RecordSubDialogEvent;
  }

  // Reads the changed mark from the Apply button, which a property sheet enables once a page
  // reports a change.
  static bool SheetMarkedChanged() {
    return IsWindowEnabled(GetDlgItem(GetParent(ui::CurrentSheetPage()), ID_APPLY_NOW));
  }

  std::vector<SeenEvent> seen_;
};

TEST_F(SubDialogTest, CancelRollsBackConfirmKeepsMarksTheSheetAndRefreshesTheCaller) {
  struct Case {
    const char* name;
    int dialog;
    int button;
    bool kept;
    bool marksChanged;
  } cases[] = {
      {"scale cancelled", 1018, IDCANCEL, false, false},
      {"scale confirmed", 1018, IDOK, true, true},
      // The status dialog is read-only: its OK marks nothing changed.
      {"status confirmed", 1020, IDOK, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::ResetDriver();
    seen_.clear();
    SettingsContext* ctx = SheetContext();
    ASSERT_TRUE(ctx);
    RecordEvents(ctx);
    const uint64_t before = GetOptionValue(ctx, kField_zdmScaleH);
    // Guarantees a value that differs from the current one: 150 becomes 160, anything else becomes
    // 150.
    const uint64_t changed = before == 150 ? 160 : 150;
    std::vector<BYTE> snapshot;
    // Matches neither button id, so a step that never ran fails the result check.
    INT_PTR result = -2;
    // The steps are queued here and run inside RunSheet below, so the locals they capture by
    // reference must outlive that call.
    ui::AddStep("open the sub-dialog", [&] {
      EXPECT_FALSE(SheetMarkedChanged());
      snapshot.assign(reinterpret_cast<BYTE*>(ctx->record), reinterpret_cast<BYTE*>(ctx->record + 1));
      // Returns only when the dialog closes; the next check and the click run while this call is
      // still waiting.
      result = OpenSubDialog(ctx, 4, c.dialog, ui::CurrentSheetPage());
    });
    ui::Check("the dialog is open as its own page", [&] {
      ASSERT_TRUE(ui::FindDialogByTemplate(c.dialog));
      EXPECT_EQ(ctx->currentPageId & 0xFFFF, uint64_t(c.dialog));
      EXPECT_EQ(FindPageById(ctx, uint16_t(c.dialog))->openAsDialog, 1u);
      // Edits the record while the dialog is open, giving cancel something to undo and confirm
      // something to keep.
      SetOptionValue(ctx, kField_zdmScaleH, changed);
    });
    ui::Click(c.button);
    ui::Check("after the dialog", [&] {
      EXPECT_EQ(result, c.button);
      EXPECT_EQ(ctx->currentPageId & 0xFFFF, 1002u);
      EXPECT_EQ(FindPageById(ctx, uint16_t(c.dialog))->openAsDialog, 0u);
      EXPECT_EQ(ctx->workArea->subDialogResult, c.kept ? 1u : 0u);
      EXPECT_EQ(GetOptionValue(ctx, kField_zdmScaleH), c.kept ? changed : before);
      // Compares the whole record byte for byte, so a rollback that restored the scale but
      // disturbed another field would fail.
      if (!c.kept) {
        ASSERT_EQ(snapshot.size(), sizeof(SettingsRecord));
        EXPECT_EQ(std::memcmp(snapshot.data(), ctx->record, sizeof(SettingsRecord)), 0);
      }
      ASSERT_EQ(seen_.size(), 1u);
      EXPECT_EQ(seen_[0].event, c.kept ? kModuleEventSubDialogAccepted : kModuleEventSubDialogCancelled);
      EXPECT_EQ(seen_[0].pageId, c.dialog);
      EXPECT_EQ(SheetMarkedChanged(), c.marksChanged);
      // The calling page shows the kept value.
      if (c.kept) {
        EXPECT_EQ(WindowText(GetDlgItem(ui::CurrentSheetPage(), 2252)), Number(changed));
      }
    });
    ui::PressSheetButton(PSBTN_CANCEL);
    RunSheet(ctx, {1002}, true);
    EXPECT_EQ(ui::StuckReport(), "");
  }
}

TEST_F(SubDialogTest, ANestedSheetShowsThePagesOfItsKindAndTheCallingSheetKeepsItsPages) {
  SettingsContext* ctx = SheetContext();
  ASSERT_TRUE(ctx);
  RecordEvents(ctx);
  const uint64_t before = GetOptionValue(ctx, kField_zdmScaleH);
  HWND outerEdit = nullptr;
  INT_PTR result = -2;
  // The calling sheet made its second page (1003) before.
  ui::SelectSheetPage(1);
  ui::SelectSheetPage(0);
  ui::AddStep("open the sheet of the pages that commit", [&] {
    outerEdit = FindPageById(ctx, 1003)->window;
    ASSERT_TRUE(outerEdit);
    result = OpenSubDialog(ctx, 16, 1003, ui::CurrentSheetPage());
  });
  ui::Check("the nested sheet", [&] {
    HWND sheet = GetParent(ui::CurrentSheetPage());
    HWND tab = HWND(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
    EXPECT_EQ(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0), 4);  // 1002, 1003, 1004, 1005
    // Page 1003 was asked for, and it is second among the four tabs, hence index 1.
    EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 1);
    // The nested sheet builds its own window for 1003, although the calling sheet already has one.
    EXPECT_NE(ui::CurrentSheetPage(), outerEdit);
    SetOptionValue(ctx, kField_zdmScaleH, before == 150 ? 160 : 150);
  });
  ui::PressSheetButton(PSBTN_CANCEL);
  ui::Check("back in the calling sheet", [&] {
    // A cancelled nested sheet yields 0, where a cancelled single dialog yields IDCANCEL.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(GetOptionValue(ctx, kField_zdmScaleH), before);
    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_EQ(seen_[0].event, kModuleEventSubDialogCancelled);
    EXPECT_EQ(seen_[0].pageId, 1003);
    // The page record must point at the calling sheet's window again, and that window must have
    // survived the nested sheet.
    EXPECT_EQ(FindPageById(ctx, 1003)->window, outerEdit);
    EXPECT_TRUE(IsWindow(outerEdit));
    EXPECT_EQ(ctx->currentPageId & 0xFFFF, 1001u);
  });
  // The first Cancel closed the nested sheet; this one closes the calling sheet and lets RunSheet
  // return.
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {1001, 1003});
  EXPECT_EQ(ui::StuckReport(), "");
}

TEST_F(SubDialogTest, WithoutAPageRecordNothingOpensAndNothingChanges) {
  SettingsContext* ctx = SheetContext();
  ASSERT_TRUE(ctx);
  RecordEvents(ctx);
  ctx->currentPageId = 1002;
  std::vector<BYTE> before(reinterpret_cast<BYTE*>(ctx->record), reinterpret_cast<BYTE*>(ctx->record + 1));
  // No page has id 999, so the call returns 0 at once and needs no queued steps to close anything.
  EXPECT_EQ(OpenSubDialog(ctx, 4, 999, nullptr), 0);
  EXPECT_EQ(ctx->currentPageId, 1002u);
  EXPECT_EQ(std::memcmp(before.data(), ctx->record, before.size()), 0);
  EXPECT_TRUE(seen_.empty());
  EXPECT_EQ(ui::StuckReport(), "");
}
