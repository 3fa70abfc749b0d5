// Scroll bars, sliders, spin controls and the trackbar on hand-built control
// rows: steps, reversed bars, rules judged again at the end of a drag, lengths
// stepped in display units, and the pressed-arrow popup.
#include <gtest/gtest.h>
#include <utility>
#include <uxtheme.h>
#include <vector>
#include "control_rows_fixture.h"
#include "description/block/description_block.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/context/feature_modules.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/units/display_units.h"
#include "ui64/controls/edit_controls.h"
#include "ui64/controls/scroll_controls.h"

namespace {

constexpr uint16_t kBarId = 200;

// Records the spin lengths (43) and the rules' follow-up runs (47), then lets
// the module it replaced answer.
std::vector<std::pair<int, uint64_t>> g_events;
// The notify procedure that Recorder displaced. It is filled in before Recorder goes into the
// list, and where it is null Recorder answers 0 itself.
ModuleNotifyProc g_replaced = nullptr;
// For event 43 the second 64-bit word of the data is kept, which is the spin's length. For event
// 47 a fixed 0 is stored and the data is not read, so those entries serve only to be counted.
int Recorder(SettingsContext* ctx, int event, void* data, void* privateData) {
  auto* words = static_cast<uint64_t*>(data);
  if (event == 43 || event == 47) g_events.emplace_back(event, event == 43 ? words[1] : 0);
  return g_replaced ? g_replaced(ctx, event, data, privateData) : 0;
}

class ScrollControlsTest : public ControlRowsTest {
 protected:
  // The base SetUp has to run first, because it provides the context whose module list is changed
  // here.
  void SetUp() override {
    ControlRowsTest::SetUp();
    // The recorder listens first; the modules after it still answer.
    ModuleList* list = ctx->workArea->modules;
    // A failed ASSERT leaves SetUp at once, so row 0 is not touched when the list is null or
    // empty.
    ASSERT_TRUE(list && list->count > 0);
    // The old procedure is saved before the row is overwritten. The other way round Recorder would
    // save itself and call itself without end.
    g_replaced = list->rows[0].notify;
    list->rows[0].notify = Recorder;
    // The event list is a global and outlives a test, so counts left by an earlier test would
    // otherwise be added to this one's.
    g_events.clear();
  }
  // A bar row: spin controls (23, 81) are vertical scroll bars, the trackbar
  // (85) a trackbar, the others horizontal scroll bars.
  ControlRecord Bar(uint16_t type, uint16_t fieldId, uint16_t id = kBarId) {
    const bool vertical = type == 23 || type == 81;
    // SBS_HORZ is 0, so passing it to the trackbar class as well sets no style bit there.
    return Row(type == 85 ? u"msctls_trackbar32" : u"SCROLLBAR", vertical ? SBS_VERT : SBS_HORZ, type, id, fieldId,
               vertical ? SIZE{16, 40} : SIZE{200, 16});
  }
  // Calls the handler directly, with no message loop. The thumb position travels in the high word
  // as 16 bits, so -3 is sent as 0xFFFD and the handler has to read it as signed. The window in
  // lParam tells the handler which bar was scrolled.
  int Scroll(ControlRecord& row, WORD code, int16_t thumb = 0) {
    return ScrollBarControlMessage(ctx, &page, &row, WM_HSCROLL, MAKEWPARAM(code, uint16_t(thumb)), LPARAM(row.window));
  }
  int Spin(ControlRecord& row, WORD code) {
    return SpinControlMessage(ctx, &page, &row, WM_VSCROLL, MAKEWPARAM(code, 0), LPARAM(row.window));
  }
  // Asks the window and not the field, so a test can tell what the bar shows from what is stored.
  static int Position(const ControlRecord& row) { return int(SendMessageW(row.window, SBM_GETPOS, 0, 0)); }
  // Going through int32_t keeps the sign of a negative choice, which matters for ranges such as -5
  // to 5.
  int Choice(uint16_t field) { return int(int32_t(GetOptionChoice(ctx, field))); }
  // Counts the follow-up runs since SetUp cleared the list, not since the last call.
  size_t RuleRuns() {
    size_t n = 0;
    for (auto& e : g_events) n += e.first == 47;
    return n;
  }
};

TEST_F(ScrollControlsTest, SlidersStepByOneAndPageByTenWithoutATrackPicture) {
  ControlRecord slider = Bar(84, kField_zdmContrast);
  UseRange(slider, 0, 100);
  static const uint16_t kSteps[] = {3, 1, 2, 0};  // steps 1 and 2, no picture
  slider.extraRecord = kSteps;
  EXPECT_EQ(InitScrollBarControl(ctx, &page, &slider), 1);
  SetOptionChoice(ctx, kField_zdmContrast, 50);
  UpdateSliderControl(ctx, &page, &slider);
  EXPECT_EQ(Position(slider), 50);

  // SB_LEFT and SB_RIGHT are expected to move by one like the line codes, not to jump to the ends.
  // A thumb at -3 is held at the minimum 0, and SB_ENDSCROLL leaves the 50 as it was.
  struct Case {
    WORD code;
    int16_t thumb;
    int expected;
  } cases[] = {{SB_LEFT, 0, 49}, {SB_RIGHT, 0, 51}, {SB_LINELEFT, 0, 49}, {SB_LINERIGHT, 0, 51}, {SB_PAGELEFT, 0, 40}, {SB_PAGERIGHT, 0, 60}, {SB_THUMBTRACK, 77, 77}, {SB_THUMBPOSITION, -3, 0}, {SB_PAGERIGHT, 0, 60}, {SB_ENDSCROLL, 0, 50}};
  for (const Case& k : cases) {
    // Field and bar both go back to 50 before each code, so every expected value is a single move
    // from 50 and does not depend on the order of the cases.
    SetOptionChoice(ctx, kField_zdmContrast, 50);
    UpdateSliderControl(ctx, &page, &slider);
    EXPECT_EQ(Scroll(slider, k.code, k.thumb), 1);
    EXPECT_EQ(Choice(kField_zdmContrast), k.expected) << "code " << k.code;
  }
  SetOptionChoice(ctx, kField_zdmContrast, 100);
  UpdateSliderControl(ctx, &page, &slider);
  Scroll(slider, SB_PAGERIGHT);
  EXPECT_EQ(Choice(kField_zdmContrast), 100) << "held at the maximum";

  // With a track picture its own steps count.
  static const uint16_t kPictureSteps[] = {3, 1, 2, 6163};
  // Only the last word differs from the first record, 6163 in place of 0. With it the page step is
  // the record's own 2, so 50 becomes 48; with 0 there the same record paged by ten.
  slider.extraRecord = kPictureSteps;
  SetOptionChoice(ctx, kField_zdmContrast, 50);
  UpdateSliderControl(ctx, &page, &slider);
  Scroll(slider, SB_PAGELEFT);
  EXPECT_EQ(Choice(kField_zdmContrast), 48);
}

TEST_F(ScrollControlsTest, TheEndOfADragJudgesTheSameValueAgain) {
  ControlRecord bar = Bar(82, kField_zdmContrast);
  UseRange(bar, 0, 100);
  InitScrollBarControl(ctx, &page, &bar);
  SetOptionChoice(ctx, kField_zdmContrast, 30);
  UpdateScrollBarControl(ctx, &page, &bar);
  Scroll(bar, SB_THUMBTRACK, 35);
  EXPECT_EQ(RuleRuns(), 1u);
  // Puts the bar on the stored 35, so the end of the drag brings no new value. The rules must run
  // a second time all the same, while the choice stays 35.
  UpdateScrollBarControl(ctx, &page, &bar);
  EXPECT_EQ(Scroll(bar, SB_ENDSCROLL), 1);
  EXPECT_EQ(RuleRuns(), 2u) << "the rules run once more";
  EXPECT_EQ(Choice(kField_zdmContrast), 35);

  // With this bit set the handler returns 0 and writes nothing. The window itself is disabled only
  // by the update that follows.
  bar.state = 0x4;  // disabled
  EXPECT_EQ(Scroll(bar, SB_LINERIGHT), 0);
  EXPECT_EQ(Choice(kField_zdmContrast), 35);
  UpdateScrollBarControl(ctx, &page, &bar);
  EXPECT_FALSE(IsWindowEnabled(bar.window));
  EXPECT_EQ(ScrollBarControlMessage(ctx, &page, &bar, WM_HSCROLL, SB_LINERIGHT, LPARAM(dialog)), 0)
      << "another bar's scroll";
}

TEST_F(ScrollControlsTest, AReversedBarStoresTheMaximumMinusThePosition) {
  // The control id is what makes this bar reversed: type, field and range are those of the bar in
  // the drag test, where position 35 stored 35.
  ControlRecord bar = Bar(82, kField_zdmContrast, kControl_DENSITY_SCROLLBAR_TEXT);
  UseRange(bar, 0, 100);
  InitScrollBarControl(ctx, &page, &bar);
  SetOptionChoice(ctx, kField_zdmContrast, 30);
  UpdateScrollBarControl(ctx, &page, &bar);
  EXPECT_EQ(Position(bar), 70);
  // The position goes from 70 to 69, and 100 - 69 stores 31. In the same way the thumb at 100
  // stores 0.
  Scroll(bar, SB_LINELEFT);
  EXPECT_EQ(Choice(kField_zdmContrast), 31) << "to the left raises the value";
  Scroll(bar, SB_THUMBPOSITION, 100);
  EXPECT_EQ(Choice(kField_zdmContrast), 0);
}

TEST_F(ScrollControlsTest, ScrollBarsWithoutAnOptionRunFrom0To200) {
  ControlRecord bar = Bar(82, kField_zdmContrast);
  EXPECT_EQ(InitScrollBarControl(ctx, &page, &bar), 1);
  // The -1 start values match neither end of the expected range, so a range that was not delivered
  // cannot pass.
  int minimum = -1, maximum = -1;
  SendMessageW(bar.window, SBM_GETRANGE, WPARAM(&minimum), LPARAM(&maximum));
  EXPECT_EQ(std::make_pair(minimum, maximum), std::make_pair(0, 200));
  // Without a field entry the initialisation reports 0 instead of 1.
  bar.field.entry = nullptr;
  EXPECT_EQ(InitScrollBarControl(ctx, &page, &bar), 0);
}

TEST_F(ScrollControlsTest, SlidersTurnVisualStylesOff) {
  SetMachine("[display]\nThemeActive=1\n");
  ControlRecord slider = Bar(84, kField_zdmContrast);
  ControlRecord bar = Bar(82, kField_zdmContrast, kBarId + 1);
  HTHEME before = OpenThemeData(slider.window, u"Tab");
  // The slider has a theme handle before the initialisation, so the null handle found afterwards
  // is the work of InitScrollBarControl.
  ASSERT_NE(before, nullptr);
  CloseThemeData(before);
  InitScrollBarControl(ctx, &page, &slider);
  InitScrollBarControl(ctx, &page, &bar);
  EXPECT_EQ(OpenThemeData(slider.window, u"Tab"), nullptr);
  HTHEME kept = OpenThemeData(bar.window, u"Tab");
  EXPECT_NE(kept, nullptr) << "a plain scroll bar stays themed";
  CloseThemeData(kept);
}

TEST_F(ScrollControlsTest, PressingASliderArrowShowsAPressedButton) {
  ControlRecord slider = Bar(84, kField_zdmContrast);
  UseRange(slider, 0, 100);
  InitScrollBarControl(ctx, &page, &slider);
  ctx->currentPageId = page.pageId;
  PageRecord* shown = FindPageById(ctx, page.pageId);
  ASSERT_NE(shown, nullptr);
  shown->window = dialog;  // the popup's owner
  const int a = GetScrollArrowWidth();
  RECT bar{};
  GetWindowRect(slider.window, &bar);

  // Starts as a non-null dummy, so the null after a press in the track proves that the handler
  // wrote it. For WM_LBUTTONDOWN the page argument carries the address of this handle, not a page
  // record.
  HWND popup = HWND(1);
  EXPECT_EQ(ScrollBarControlMessage(ctx, reinterpret_cast<PageRecord*>(&popup), &slider, WM_LBUTTONDOWN, MK_LBUTTON,
                                    MAKELPARAM(100, 5)),
            0);
  EXPECT_EQ(popup, nullptr) << "a press in the track";

  // The bar is 200 wide, so 2 falls on the left arrow and 198 on the right one. The popup has to
  // cover exactly the arrow pressed: it starts at the bar's left edge, or one arrow width before
  // its right edge.
  for (int x : {2, 200 - 2}) {
    ScrollBarControlMessage(ctx, reinterpret_cast<PageRecord*>(&popup), &slider, WM_LBUTTONDOWN, MK_LBUTTON,
                            MAKELPARAM(x, 5));
    ASSERT_NE(popup, nullptr);
    RECT r{};
    GetWindowRect(popup, &r);
    EXPECT_EQ(r.left, x < a ? bar.left : bar.right - a);
    EXPECT_EQ(r.top, bar.top);
    EXPECT_EQ(r.right - r.left, a);
    EXPECT_EQ(r.bottom - r.top, bar.bottom - bar.top);
    EXPECT_TRUE(IsWindowVisible(popup));
    EXPECT_EQ(GetWindow(popup, GW_OWNER), dialog);
    DestroyWindow(popup);
  }
  // The dialog was only lent to the context's page record, so its handle is taken out again before
  // the fixture is torn down.
  shown->window = nullptr;
}

TEST_F(ScrollControlsTest, SpinControlsRaiseWithTheUpArrowAndLeaveTheRules) {
  ControlRecord spin = Bar(23, kField_zdmContrast);
  UseRange(spin, -5, 5);
  SetOptionChoice(ctx, kField_zdmContrast, 4);
  EXPECT_EQ(InitSpinControl(ctx, &page, &spin), 1);
  int minimum = 0, maximum = 0;
  SendMessageW(spin.window, SBM_GETRANGE, WPARAM(&minimum), LPARAM(&maximum));
  EXPECT_EQ(std::make_pair(minimum, maximum), std::make_pair(-5, 5));
  EXPECT_EQ(Position(spin), 4) << "shown by the initialisation";
  // The up arrow raises the value from 4 to 5, although SB_LINEUP on an ordinary vertical scroll
  // bar means a smaller position.
  EXPECT_EQ(Spin(spin, SB_LINEUP), 1);
  EXPECT_EQ(Choice(kField_zdmContrast), 5);
  UpdateSpinControl(ctx, &page, &spin);
  Spin(spin, SB_LINEUP);
  EXPECT_EQ(Choice(kField_zdmContrast), 5) << "held at the maximum";
  Spin(spin, SB_LINEDOWN);
  EXPECT_EQ(Choice(kField_zdmContrast), 4);
  EXPECT_EQ(Position(spin), 4) << "the bar shows the step at once";
  // No update comes between the two steps. The result 3 therefore depends on the first step having
  // moved the bar itself to 4.
  Spin(spin, SB_LINEDOWN);
  EXPECT_EQ(Choice(kField_zdmContrast), 3) << "a second step goes on from the first";
  Spin(spin, SB_PAGEDOWN);
  EXPECT_EQ(Choice(kField_zdmContrast), 3) << "no page step: the position stays";
  // The field now holds 1 while the bar still stands at 3, so an end code that stored the position
  // would show up as 3.
  SetOptionChoice(ctx, kField_zdmContrast, 1);
  Spin(spin, SB_ENDSCROLL);
  EXPECT_EQ(Choice(kField_zdmContrast), 1) << "the end of a click writes nothing";
  EXPECT_EQ(RuleRuns(), 0u);

  // Without UseRange the spin falls back to -100 to 100. The variables still hold -5 and 5 from
  // the first spin, so an unanswered query would fail.
  ControlRecord bare = Bar(23, kField_zdmContrast, kBarId + 1);
  InitSpinControl(ctx, &page, &bare);
  SendMessageW(bare.window, SBM_GETRANGE, WPARAM(&minimum), LPARAM(&maximum));
  EXPECT_EQ(std::make_pair(minimum, maximum), std::make_pair(-100, 100));
}

TEST_F(ScrollControlsTest, LengthSpinsStepInDisplayUnitsWithinTheFreeSizeLimits) {
  // The page id and the two free size options are set before the limits are read, so that the
  // limits and the spin's initialisation see the same settings.
  page.pageId = 1017;
  ctx->currentPageId = 1017;
  SetOptionValue(ctx, kField_wdmFreeSizeTray, 1);
  SetOptionValue(ctx, kField_wdmFreeSizeOrient, 1);
  ControlRecord spin = Bar(81, kField_zdmPaperFreeSizeWidth, 2221);
  spin.flagWord = kLengthControl;
  // This range is in stored units and much wider than the limits. The bar must take low and high
  // in display units instead.
  UseRange(spin, 0, 1000000);
  int32_t low = 0, high = 0;
  GetCustomSizeLimitsInDisplayUnits(ctx, &spin, &low, &high);
  ASSERT_LT(low, high);
  // The field holds stored units, so the start value is converted. If low were 100, the spin would
  // start at 110 and one step up would give 111.
  SetOptionValue(ctx, kField_zdmPaperFreeSizeWidth, uint32_t(SetLengthFromDisplayUnits(ctx, 0, low + 10)));
  InitSpinControl(ctx, &page, &spin);
  int minimum = 0, maximum = 0;
  SendMessageW(spin.window, SBM_GETRANGE, WPARAM(&minimum), LPARAM(&maximum));
  EXPECT_EQ(std::make_pair(minimum, maximum), std::make_pair(int(low), int(high)));
  EXPECT_EQ(Position(spin), low + 10);
  Spin(spin, SB_LINEUP);
  EXPECT_EQ(GetLengthInDisplayUnits(ctx, 0, Choice(kField_zdmPaperFreeSizeWidth)), low + 11);
  // The whole list is compared: the step announces its new length once, in display units, and
  // neither it nor the initialisation runs the rules.
  EXPECT_EQ(g_events, (std::vector<std::pair<int, uint64_t>>{{43, uint64_t(low + 11)}}));
}

TEST_F(ScrollControlsTest, TheTrackbarFollowsTheField) {
  ControlRecord track = Bar(85, kField_zdmContrast);
  UseRange(track, 0, 50);
  SetOptionChoice(ctx, kField_zdmContrast, 20);
  EXPECT_EQ(InitTrackbarControl(ctx, &page, &track), 1);
  EXPECT_EQ(SendMessageW(track.window, TBM_GETRANGEMAX, 0, 0), 50);
  EXPECT_EQ(SendMessageW(track.window, TBM_GETPOS, 0, 0), 20);
  // The message below has 0 in its high word, so the stored 33 can only have been read from the
  // trackbar window.
  SendMessageW(track.window, TBM_SETPOS, TRUE, 33);
  EXPECT_EQ(TrackbarControlMessage(ctx, &page, &track, WM_HSCROLL, TB_THUMBPOSITION, LPARAM(track.window)), 1);
  EXPECT_EQ(Choice(kField_zdmContrast), 33);
  SetOptionChoice(ctx, kField_zdmContrast, 7);
  UpdateTrackbarControl(ctx, &page, &track);
  EXPECT_EQ(SendMessageW(track.window, TBM_GETPOS, 0, 0), 7);
}

}  // namespace
