// Tooltips: armed when the pointer reaches a control, shown by the page's
// timer one second later, placed inside the work area clear of the taskbar.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "persistence/locations/settings_locations.h"
#include "persistence/system/resource_strings.h"
#include "settings/catalogue/catalogue.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/fields/field_access.h"
#include "sheets_fixture.h"
#include "ui64/sheets/tooltips_and_help.h"

namespace ui = zolp::ui;

namespace {

// Exercises the tooltip popup of a settings page: when it appears, what it says, how large it is
// and where it lands. The fixture ties catalogue control records to real windows, calls
// ShowTooltip and HideTooltip directly, and reads the outcome from the popup handle and pending
// flag kept in ctx_->workArea->dialogs. One test runs a modal dialog against a scripted clock to
// follow the timer; the others never let it run, and clear the pending flag by hand where the
// popup has to go.
constexpr char16_t kTaskbarClass[] = u"Shell_TrayWnd";

// A snapshot of the popup; with no popup, window is null and the rectangle and text stay empty.
struct Tooltip {
  HWND window;
  RECT rect;
  std::u16string text;
};

class TooltipsTest : public UiSheetTest {
 protected:
  void SetUp() override {
    UiSheetTest::SetUp();
    ctx_ = SheetContext();
    ASSERT_TRUE(ctx_);
    page_ = FindPageById(ctx_, 1001);
    ASSERT_TRUE(page_);
  }
  // GoogleTest calls this even when an assertion in SetUp failed, so page_ can be null. The
  // handles are cleared so that no record still names a window of this test.
  void TearDown() override {
    if (page_) {
      page_->window = nullptr;
      for (int i = 0; i < page_->controlCount; ++i) page_->controls[i].window = nullptr;
    }
    UiSheetTest::TearDown();
  }
  // The page at (left, top) on the screen with the two buttons as windows.
  HWND ShowPage(int left, int top) {
    // A popup without caption or border has its client area at its window origin, so page point
    // (10, 10) of a page at (100, 100) is screen point (110, 110).
    HWND page = CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, left, top, 300, 200, nullptr, nullptr,
                                nullptr, nullptr);
    Attach(page);
    return page;
  }
  void Attach(HWND page) {
    page_->window = page;
    // The buttons cover x 0 to 99 and 120 to 219, so a point such as (130, 10) lies on the second
    // one.
    int x = 0;
    for (WORD id : {kControl_PRESET_BUTTON_CHANGE, kControl_PRESET_BUTTON_MAINTENANCE}) {
      ControlRecord* c = Control(id);
      c->window = CreateWindowExW(0, u"Button", u"", WS_CHILD | WS_VISIBLE, x, 0, 100, 30, page,
                                  reinterpret_cast<HMENU>(UINT_PTR(id)), nullptr, nullptr);
      x += 120;
    }
  }
  ControlRecord* Control(WORD id) { return FindControlByControlId(ctx_, page_, id); }
  Tooltip Current() {
    Tooltip t{ctx_->workArea->dialogs.tooltipWindow, {}, {}};
    if (!t.window) return t;
    GetWindowRect(t.window, &t.rect);
    WCHAR text[1025] = {};
    GetWindowTextW(t.window, text, 1025);
    t.text = text;
    return t;
  }
  std::u16string String(UINT id) {
    WCHAR text[1025] = {};
    LoadResourceString(ctx_, id, text, 1025, 1);
    return text;
  }
  // The text's size in the font the popup measures with.
  static SIZE TextSize(const std::vector<std::u16string>& lines) {
    // A new memory DC has the system font selected. Widths take the longest line while heights add
    // up, as the lines are stacked.
    HDC dc = CreateCompatibleDC(nullptr);
    SIZE total{};
    for (const auto& line : lines) {
      SIZE s{};
      GetTextExtentPoint32W(dc, line.c_str(), int(line.size()), &s);
      total.cx = std::max(total.cx, s.cx);
      total.cy += s.cy;
    }
    DeleteDC(dc);
    return total;
  }
  static HWND Taskbar(RECT r) {
    WNDCLASSEXW c{};
    c.cbSize = sizeof c;
    c.lpfnWndProc = DefWindowProcW;
    c.lpszClassName = kTaskbarClass;
    // The class stays registered after the first call, so later registrations fail; the result is
    // ignored because the window can still be created from the existing class.
    RegisterClassExW(&c);
    return CreateWindowExW(0, kTaskbarClass, u"", WS_POPUP | WS_VISIBLE, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
  }

  SettingsContext* ctx_ = nullptr;
  PageRecord* page_ = nullptr;
};

// The three zero words after the header mean no menu, the default dialog class and no title; a
// zero item count in the header means no controls.
struct EmptyTemplate {
  DLGTEMPLATE head;
  WORD menu, cls, title;
};

// A dialog standing in for the page: it arms the tooltip of the change
// button when it starts and does what the page procedure does when timer 1
// fires over the target.
SettingsContext* g_ctx = nullptr;
// The dialog is started with a zero parameter, so the procedure finds its context and page here;
// both must be set before the dialog starts.
PageRecord* g_page = nullptr;
INT_PTR CALLBACK TooltipPage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
  DialogState& d = g_ctx->workArea->dialogs;
  if (msg == WM_INITDIALOG) {
    g_page->window = hwnd;
    ControlRecord* button = FindControlByControlId(g_ctx, g_page, kControl_PRESET_BUTTON_CHANGE);
    button->window = CreateWindowExW(0, u"Button", u"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 30, hwnd,
                                     reinterpret_cast<HMENU>(UINT_PTR(kControl_PRESET_BUTTON_CHANGE)), nullptr, nullptr);
    ShowTooltip(g_ctx, button, hwnd, 10, 10, -1);
    return TRUE;
  }
  if (msg == WM_TIMER && wParam == 1 && d.tooltipTimerPending) {
    // A window timer repeats until it is killed, so it is stopped before the popup is shown once.
    KillTimer(hwnd, 1);
    d.tooltipTimerPending = 0;
    // Showing without activation leaves the focus with the dialog, as a tooltip must.
    ShowWindow(d.tooltipWindow, SW_SHOWNOACTIVATE);
    TooltipTimerFired(g_ctx);
    return TRUE;
  }
  // The dialog manager turns Escape into this command. Ending the dialog lets
  // DialogBoxIndirectParamW return, so that the test can judge what it saw.
  if (msg == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
    EndDialog(hwnd, IDCANCEL);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

TEST_F(TooltipsTest, TheTooltipShowsAfterASecondAndHoveringTheSameControlDoesNotRestartIt) {
  g_ctx = ctx_;
  g_page = page_;
  ControlRecord* button = Control(kControl_PRESET_BUTTON_CHANGE);
  struct Seen {
    bool exists = false, visible = false;
  } seen[4];
  auto look = [&](Seen& s) {
    HWND popup = ctx_->workArea->dialogs.tooltipWindow;
    s.exists = popup != nullptr;
    s.visible = popup && IsWindowVisible(popup);
  };
  // These steps are queued here and run inside the dialog's message loop further down. The clock
  // reaches 600, 999 and then 1000 ms; had the second hover at 600 restarted the wait, the popup
  // would be due only at 1600 and the look at 1000 would find it hidden.
  ui::AdvanceClock(600);
  ui::Check("armed, hidden", [&] { look(seen[0]); });
  // The pointer moves within the same part of the button: no new second.
  ui::Check("hover again", [&] { ShowTooltip(ctx_, button, page_->window, 10, 10, -1); });
  ui::AdvanceClock(399);
  ui::Check("999 ms", [&] { look(seen[1]); });
  ui::AdvanceClock(1);
  ui::Check("1000 ms", [&] { look(seen[2]); });
  ui::Check("the pointer stays", [&] { ShowTooltip(ctx_, button, page_->window, 10, 10, -1); });
  ui::AdvanceClock(2000);
  ui::Check("still shown", [&] { look(seen[3]); });
  ui::PressKey(VK_ESCAPE);
  EmptyTemplate t{};
  t.head.style = WS_POPUP | WS_VISIBLE;
  t.head.cx = 200;
  t.head.cy = 120;
  DialogBoxIndirectParamW(nullptr, &t.head, nullptr, TooltipPage, 0);
  EXPECT_EQ(ui::StuckReport(), "");
  EXPECT_TRUE(seen[0].exists && !seen[0].visible);
  EXPECT_TRUE(seen[1].exists && !seen[1].visible) << "nothing before a second";
  EXPECT_TRUE(seen[2].visible) << "shown at a second";
  EXPECT_TRUE(seen[3].visible) << "the same tooltip stays";
}

TEST_F(TooltipsTest, ThePopupHoldsTheTextAndATwoLineTextIsTwoLinesHigh) {
  HWND page = ShowPage(100, 100);
  ShowTooltip(ctx_, Control(kControl_PRESET_BUTTON_CHANGE), page, 10, 10, -1);
  Tooltip t = Current();
  ASSERT_TRUE(t.window);
  const std::u16string text = String(2503);
  const size_t lf = text.find(u'\n');
  ASSERT_NE(lf, std::u16string::npos) << "the change button's tooltip has two lines";
  EXPECT_EQ(t.text, text);
  EXPECT_FALSE(IsWindowVisible(t.window)) << "made hidden";
  EXPECT_EQ(LONG(GetWindowLongPtrW(t.window, GWL_STYLE)) & (WS_POPUP | WS_BORDER), LONG(WS_POPUP | WS_BORDER));
  const SIZE two = TextSize({text.substr(0, lf), text.substr(lf + 1)});
  EXPECT_EQ(t.rect.right - t.rect.left, two.cx + 8) << "as wide as the longer line";
  EXPECT_EQ(t.rect.bottom - t.rect.top, two.cy + 6) << "as high as two lines";
  EXPECT_EQ(t.rect.left, 110);
  EXPECT_EQ(t.rect.top, 110);
  // Another control gets a new tooltip; no control takes a pending one away
  // only through its timer.
  ShowTooltip(ctx_, Control(kControl_PRESET_BUTTON_MAINTENANCE), page, 130, 10, -1);
  Tooltip other = Current();
  EXPECT_EQ(other.text, String(2501));
  // The first popup is destroyed and not reused, although its timer never fired.
  EXPECT_FALSE(IsWindow(t.window));
  HideTooltip(ctx_, nullptr, page, 0, 0);
  EXPECT_EQ(Current().window, other.window) << "a pending tooltip waits for its timer";
  ctx_->workArea->dialogs.tooltipTimerPending = 0;  // the timer fired
  HideTooltip(ctx_, nullptr, page, 0, 0);
  EXPECT_EQ(Current().window, nullptr);
}

TEST_F(TooltipsTest, TheTooltipKeepsInsideTheWorkAreaClearOfTheTaskbar) {
  const std::u16string text = String(2501);
  const SIZE size = TextSize({text});
  struct Case {
    const char* what;
    RECT taskbar;  // empty: none
    POINT page;
    POINT at;  // in page coordinates
    // The popup is 8 wider and 6 higher than its text, so a left edge of 1280 - width - 16 leaves
    // 8 pixels free at the right, and a top of 1024 - height - 12 leaves 6 below. A taskbar at the
    // right or bottom moves the limit to its near edge, 1180 or 984.
    POINT expected;
  } cases[] = {
      {"room enough", {}, {100, 100}, {10, 10}, {110, 110}},
      {"at the right edge", {}, {1200, 100}, {10, 10}, {1280 - size.cx - 16, 110}},
      {"at the bottom edge", {}, {100, 1000}, {10, 10}, {110, 1024 - size.cy - 12}},
      {"a taskbar on the right", {1180, 0, 1280, 1024}, {1100, 100}, {10, 10}, {1180 - size.cx - 16, 110}},
      {"a taskbar at the bottom", {0, 984, 1280, 1024}, {100, 950}, {10, 10}, {110, 984 - size.cy - 12}},
      {"a taskbar on the left is no limit on the right", {0, 0, 100, 1024}, {100, 100}, {10, 10}, {110, 110}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    HWND taskbar = k.taskbar.right ? Taskbar(k.taskbar) : nullptr;
    HWND page = ShowPage(k.page.x, k.page.y);
    ShowTooltip(ctx_, Control(kControl_PRESET_BUTTON_MAINTENANCE), page, k.at.x, k.at.y, -1);
    Tooltip t = Current();
    ASSERT_TRUE(t.window);
    EXPECT_EQ(t.rect.left, k.expected.x);
    EXPECT_EQ(t.rect.top, k.expected.y);
    // HideTooltip leaves a pending popup alone, so the flag is cleared first; each case then
    // starts without a popup.
    ctx_->workArea->dialogs.tooltipTimerPending = 0;
    HideTooltip(ctx_, nullptr, page, 0, 0);
    DestroyWindow(page);
    if (taskbar) DestroyWindow(taskbar);
  }
}

TEST_F(TooltipsTest, ThePresetListShowsTheCommentOfTheCellUnderThePointer) {
  const WCHAR* ini = GetUserSettingsIniPath(ctx_);
  CreateDirectoryW(u"C:\\_zolp", nullptr);
  // The value holds a backslash and an n, since a profile entry is a single line; the popup is
  // expected to show them as a real line break.
  ASSERT_TRUE(WritePrivateProfileStringW(kPrinter, u"PresetList1Comment", u"first line\\nsecond line", ini));
  HWND page = ShowPage(100, 100);
  ControlRecord* list = Control(2001);
  ASSERT_TRUE(list);
  list->window = CreateWindowExW(0, u"ListBox", u"", WS_CHILD | WS_VISIBLE, 0, 40, 300, 120, page,
                                 reinterpret_cast<HMENU>(UINT_PTR(2001)), nullptr, nullptr);
  for (const char16_t* key : {u"PresetList0", u"PresetList1"}) SendMessageW(list->window, LB_ADDSTRING, 0, LPARAM(key));
  // The second cell (108 pixels a cell): its comment on two lines, at the cell's centre.
  ShowTooltip(ctx_, list, page, 130, 50, -1);
  Tooltip t = Current();
  ASSERT_TRUE(t.window);
  EXPECT_EQ(t.text, u"first line\r\nsecond line");
  const SIZE two = TextSize({u"first line", u"second line"});
  EXPECT_EQ(t.rect.bottom - t.rect.top, two.cy + 6);
  // Page x 130 falls in the cell from 108 to 215, whose centre is 108 + 54; with the page at 100
  // that gives 262. Vertically, 100 + 40 + 53 gives 193, as 107 / 2 rounds down.
  EXPECT_EQ(t.rect.left, 100 + 108 + 54);
  EXPECT_EQ(t.rect.top, 100 + 40 + 107 / 2);
  // Elsewhere in the same cell nothing starts again.
  ShowTooltip(ctx_, list, page, 200, 60, -1);
  EXPECT_EQ(Current().window, t.window);
  // The first preset has no comment, and right of the last cell there is none.
  for (POINT at : {POINT{20, 50}, POINT{250, 50}}) {
    // With 108 pixels a cell, x 20 is cell 0 and x 250 would be cell 2, but the list holds two
    // entries. The popup left from the second cell must go too, though nothing has cleared its
    // pending flag.
    ShowTooltip(ctx_, list, page, at.x, at.y, -1);
    EXPECT_EQ(Current().window, nullptr) << at.x;
  }
}
