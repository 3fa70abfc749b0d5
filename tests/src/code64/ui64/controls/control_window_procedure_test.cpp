// The common control window procedure: hot spots and tray picks on the
// printer illustration, the ends of a slider, the arrow keys and character
// filters of the edits, auto-repeat buttons, and the pictures the pages draw.
#include <gtest/gtest.h>
#include <string>
#include "description/block/description_block.h"
#include "persistence/system/resource_strings.h"
#include "settings/catalogue/control_extra_records.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "sheets_fixture.h"
#include "ui64/controls/control_activation.h"
#include "ui64/controls/control_binding.h"
#include "ui64/controls/control_drawing.h"
#include "ui64/controls/control_hit_test.h"
#include "ui64/controls/control_input_filters.h"
#include "ui64/controls/control_pending_ids.h"
#include "ui64/controls/edit_controls.h"
#include "ui64/controls/hot_spots.h"
#include "ui64/install/user_install.h"
#include "ui64/services/control_lookups.h"
#include "ui64/services/picture_loading.h"
#include "ui64/sheets/page_procedure.h"
#include "ui64/sheets/sheet_commit.h"

namespace ui = zolp::ui;

namespace {

// PSM_CHANGED seen by the sheet.
WNDPROC g_sheetProc = nullptr;
// Set back to 0 inside the tray test's loop, so each case counts its own notifications.
int g_changed = 0;
// Counts and then passes every message on to the procedure it replaced, so the sheet goes on
// working as before. g_sheetProc must hold that procedure while this one is installed.
LRESULT CALLBACK CountChanged(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == PSM_CHANGED) ++g_changed;
  return CallWindowProcW(g_sheetProc, window, message, wParam, lParam);
}

// Reads the item data and not the index, since the position of an item depends on what else the
// list holds. Without a selection it returns -1.
LRESULT ComboData(HWND combo) {
  LRESULT index = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  return index < 0 ? -1 : SendMessageW(combo, CB_GETITEMDATA, WPARAM(index), 0);
}

}  // namespace

// The sheet tests queue their steps with ui::Check and input calls, then call RunSheet, which
// works through them while the sheet is up. The steps write to locals captured by reference, so
// those must outlive RunSheet, and the results are compared after it returns.
class ControlProcedureTest : public UiSheetTest {
 protected:
  // A screen point at (x, y) of the control's window.
  static POINT At(HWND page, int id, int x, int y) {
    // GetWindowRect gives screen coordinates, so adding x and y yields a point that can go
    // straight to the mouse queue.
    RECT r{};
    GetWindowRect(GetDlgItem(page, id), &r);
    return POINT{r.left + x, r.top + y};
  }
};

// The first two rows share one rectangle, so the returned choice, 2 or 3, tells which condition
// let its row through.
TEST_F(ControlProcedureTest, HotSpotRowsHoldTheirConditionsAndShifts) {
  SettingsContext* ctx = Context(Open());
  ASSERT_TRUE(ctx);
  // While the field is on, its row moves by 10 and 5; field 0 ends the list. The spot 20..30 by
  // 0..10 becomes 30..40 by 5..15, so (25, 5) misses and (35, 12) hits.
  const HotSpotOffset shifts[] = {{kField_zdmSourceOptionTypeLCT1, 10, 5}, {0, 0, 0}};
  // Negative x values count from the region's right edge, which is 0 here: -5 to -15 covers -10
  // but not -4. The row of choice 0 stops the search, so the large row behind it never matches.
  const HotSpotEntry table[] = {
      {kHotSpotModelCode, 0, 0, 10, 10, kField_zdmSourceOptionTypeBank, 2, 0, 0, nullptr},
      {kHotSpotModelCode, 0, 0, 10, 10, 0, 3, kField_zdmSourceOptionTypeLCT2, 1, nullptr},
      {kHotSpotModelCode, 20, 0, 30, 10, 0, 4, 0, 0, shifts},
      {kHotSpotModelCode, -5, 20, -15, 30, 0, 5, 0, 0, nullptr},
      {kHotSpotModelCode, 0, 0, 0, 0, 0, 0, 0, 0, nullptr},
      {kHotSpotModelCode, 0, 0, 100, 100, 0, 6, 0, 0, nullptr},  // after the end
  };
  struct Case {
    const char* name;
    uint32_t bank, lct2, lct1;
    POINT point;
    int choice;  // 0: no row
  } cases[] = {
      {"a condition that is off skips its row", 0, 0, 0, {5, 5}, 0},
      {"a condition that is on", 1, 0, 0, {5, 5}, 2},
      {"the second condition by its value", 0, 1, 0, {5, 5}, 3},
      {"right and bottom edges are outside", 1, 0, 0, {10, 5}, 0},
      {"unshifted", 0, 0, 0, {25, 5}, 4},
      {"shifted while its field is on", 0, 0, 1, {25, 5}, 0},
      {"shifted spot", 0, 0, 1, {35, 12}, 4},
      {"from the right edge", 0, 0, 0, {-10, 25}, 5},
      {"from the right edge, outside", 0, 0, 0, {-4, 25}, 0},
      {"the row of choice 0 ends the table", 0, 0, 0, {50, 50}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetOptionChoice(ctx, kField_zdmSourceOptionTypeBank, c.bank);
    SetOptionChoice(ctx, kField_zdmSourceOptionTypeLCT2, c.lct2);
    SetOptionChoice(ctx, kField_zdmSourceOptionTypeLCT1, c.lct1);
    // Passed in as the area to search and overwritten on a hit, so each case needs a fresh one.
    RECT region{};
    const HotSpotEntry* row = HitTestHotSpots(ctx, &region, c.point, table);
    EXPECT_EQ(row ? row->choice : 0, c.choice);
    // The caller also gets the shifted rectangle back: left is 20 + 10 and bottom is 10 + 5.
    if (row && c.lct1 && row->choice == 4) {
      EXPECT_EQ(region.left, 30);
      EXPECT_EQ(region.bottom, 15);
    }
  }
}

// A number with decimals takes the language's separator; a count (copies)
// takes none, for a fraction it cannot hold would show and not print.
TEST_F(ControlProcedureTest, NumericEditsTakeDigitsTheSeparatorOnlyWithDecimalsAndASignOnlyWhenAdjustingPositions) {
  SettingsContext* ctx = Context(Open());
  ASSERT_TRUE(ctx);
  FieldEntry adjust = *FindFieldDescriptor(ctx, kField_zdmAjstPosVer);
  FieldEntry copies = *FindFieldDescriptor(ctx, kField_dmCopies);
  FieldEntry margin = *FindFieldDescriptor(ctx, kField_zdmShiftMarginX);
  RangeValue inTenths{};
  // A factor of 10 means units of a tenth. The control below binds this to the copies field, so
  // the option's factor and not the field is what lets a separator through.
  inTenths.fifth = 10;
  OptionNode tenthsNode{};
  tenthsNode.type = kUiNumeric;
  tenthsNode.valueData = &inTenths;
  ControlRecord position{}, count{}, length{}, tenths{};
  position.field.entry = &adjust;
  count.field.entry = &copies;
  length.field.entry = &margin;
  // The flag marks a length, which takes a separator without needing an option node.
  length.flagWord = kLengthControl;
  tenths.field.entry = &copies;
  tenths.optionNode = &tenthsNode;
  // The last two cases carry high bits that must be ignored: 0x0135 has the low byte 0x35, the
  // digit 5, and 0x012E has 0x2E, the point.
  struct Case {
    const char* name;
    int language;  // zdmLanguageID: 5 writes a decimal comma
    const ControlRecord* control;
    WPARAM character;
    int accepted;
  } cases[] = {
      {"digit", 0, &count, '7', 1},
      {"backspace", 0, &count, '\b', 1},
      {"point in a count", 0, &count, '.', 0},
      {"point in a length", 0, &length, '.', 1},
      {"point in a number of tenths", 0, &tenths, '.', 1},
      {"comma without a comma language", 0, &length, ',', 0},
      {"letter", 0, &count, 'a', 0},
      {"minus in a count", 0, &count, '-', 0},
      {"minus in a length", 0, &length, '-', 0},
      {"minus in a position", 0, &position, '-', 1},
      {"comma language: comma", 5, &length, ',', 1},
      {"comma language: comma in a count", 5, &count, ',', 0},
      {"comma language: point", 5, &length, '.', 0},
      {"only the low byte counts", 0, &count, 0x0135, 1},
      {"only the low byte counts, a point", 0, &count, 0x012E, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set for every case, because the context is shared and a comma language would otherwise carry
    // over.
    SetOptionValue(ctx, kField_zdmLanguageID, uint64_t(c.language));
    EXPECT_EQ(AcceptNumericEditChar(ctx, c.control, c.character), c.accepted);
  }
  // No control is passed here, so a minus could get through only by a mark left in the context.
  // The position case above accepted one, and the 0 shows that nothing remained.
  EXPECT_EQ(FilterNumericEditChar(ctx, '-'), 0) << "the mark is cleared after each character";
}

TEST_F(ControlProcedureTest, TextEditsKeepWithinTheirFieldAndItsCharacterKinds) {
  SettingsContext* ctx = Context(Open());
  ASSERT_TRUE(ctx);
  // A 37-byte field whose option takes any characters (kinds 1) or ASCII
  // letters and digits only (kinds 2).
  FieldEntry field = *FindFieldDescriptor(ctx, kField_zdmUserID);
  // The low 16 bits hold the field's size in bytes. The change is made on a local copy, so the
  // context's descriptor keeps its own size.
  field.type = (field.type & ~uint64_t(0xFFFF)) | 37;
  StringRecord limits{0, 36, 1, 0};
  OptionNode node{};
  node.type = kUiString;
  node.valueData = &limits;
  ControlRecord control{};
  control.field.entry = &field;
  control.optionNode = &node;
  HWND edit = CreateWindowExW(0, u"Edit", u"", WS_POPUP, 0, 0, 200, 20, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(edit);
  // Setting both ends of the selection to n puts the caret at the end with nothing selected, so
  // the next character would add to the length.
  auto fill = [&](size_t n) {
    std::u16string text(n, u'x');
    SetWindowTextW(edit, text.c_str());
    SendMessageW(edit, EM_SETSEL, n, n);
  };
  // 35 characters, one more and the terminator make 37 bytes, exactly the field's size.
  fill(35);
  EXPECT_EQ(AcceptTextEditChar(ctx, &control, edit, 'a'), 1) << "the 36th byte fits";
  EXPECT_EQ(AcceptTextEditPaste(ctx, &control, edit), 1);
  fill(36);
  EXPECT_EQ(AcceptTextEditChar(ctx, &control, edit, 'a'), 0) << "a 37th byte leaves no terminator";
  // Backspace shortens the text, so it passes even when the field is full.
  EXPECT_EQ(AcceptTextEditChar(ctx, &control, edit, '\b'), 1);
  EXPECT_EQ(AcceptTextEditPaste(ctx, &control, edit), 0);
  // Six characters are selected and would be replaced: 36 - 6 + 1 = 31, well within the limit.
  SendMessageW(edit, EM_SETSEL, 30, 36);
  EXPECT_EQ(AcceptTextEditChar(ctx, &control, edit, 'a'), 1) << "typing over a selection";
  EXPECT_EQ(AcceptTextEditPaste(ctx, &control, edit), 1) << "pasting over a selection";
  // Emptied so that length plays no part and the character kinds alone decide about '#'.
  fill(0);
  EXPECT_EQ(AcceptTextEditChar(ctx, &control, edit, '#'), 1);
  limits.characterKinds = 2;
  EXPECT_EQ(AcceptTextEditChar(ctx, &control, edit, '#'), 0);
  EXPECT_EQ(AcceptTextEditChar(ctx, &control, edit, 'Z'), 1);
  EXPECT_EQ(AcceptTextEditChar(ctx, &control, edit, '\b'), 1);
  control.optionNode = nullptr;
  EXPECT_EQ(AcceptTextEditChar(ctx, &control, edit, '#'), 1) << "without option values nothing is filtered";
  DestroyWindow(edit);
}

TEST_F(ControlProcedureTest, ASliderRefusesItsArrowAtTheEndOfItsRange) {
  SettingsContext* ctx = SheetContext();
  ASSERT_TRUE(ctx);
  PageRecord* page = FindPageById(ctx, 1001);
  ASSERT_TRUE(page);
  ControlRecord* slider = FindControlByControlId(ctx, page, 2016);  // a numeric option
  ASSERT_TRUE(slider && slider->optionNode && slider->field.entry);
  // The limits come from the option itself, so the test follows whatever range the catalogue
  // gives.
  const RangeValue range = LoadRecord<RangeValue>(LoadRecord<OptionNode>(slider->optionNode).valueData);
  // With a single possible value both arrows would be refused at once, and the ends could not be
  // told apart.
  ASSERT_LT(range.minimum, range.maximum);
  HWND pageWindow =
      CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 100, 100, 300, 100, nullptr, nullptr, nullptr, nullptr);
  HWND bar = CreateWindowExW(0, u"ScrollBar", u"", WS_CHILD | WS_VISIBLE | SBS_HORZ, 10, 10, 200, 16, pageWindow,
                             nullptr, nullptr, nullptr);
  ASSERT_TRUE(pageWindow && bar);
  SetPageWindow(page, pageWindow);
  // The record is turned into a slider on the hand-made bar. Its state is cleared so that no
  // hidden or disabled bit can influence the hit test.
  slider->controlType = 84;
  slider->window = bar;
  slider->state = 0;
  RECT r{};
  GetWindowRect(bar, &r);
  // WM_NCHITTEST carries screen coordinates in lParam; 8 below the top is the middle of the
  // 16-pixel bar.
  auto hit = [&](int x) {
    ControlCall call{bar, WM_NCHITTEST, 0, MAKELPARAM(x, r.top + 8), ctx, page, slider};
    return HandleControlHitTest(call);
  };
  // Two pixels inside either end lies on an arrow button, the centre on the track. A bar from 110
  // to 310 is probed at 112, 308 and 210.
  const int left = r.left + 2, right = r.right - 2, middle = (r.left + r.right) / 2;
  SetFieldChoice(ctx, slider->field.entry, uint32_t(range.minimum));
  // At the minimum the left arrow has nowhere to go. HTERROR names no part of the scroll bar, so a
  // press there does not start a scroll.
  EXPECT_EQ(hit(left), HTERROR);
  EXPECT_NE(hit(right), HTERROR);
  EXPECT_NE(hit(middle), HTERROR);
  SetFieldChoice(ctx, slider->field.entry, uint32_t(range.maximum));
  EXPECT_NE(hit(left), HTERROR);
  EXPECT_EQ(hit(right), HTERROR);
  // One step off the minimum both directions are possible again, so neither arrow is refused.
  SetFieldChoice(ctx, slider->field.entry, uint32_t(range.minimum + 1));
  EXPECT_NE(hit(left), HTERROR);
  EXPECT_NE(hit(right), HTERROR);
  // The page and the slider drop their handles before the windows go, so the records are not left
  // pointing at destroyed ones.
  SetPageWindow(page, nullptr);
  slider->window = nullptr;
  DestroyWindow(pageWindow);
}

TEST_F(ControlProcedureTest, AClickOnATrayOfTheIllustrationChoosesItInTheCombo) {
  struct Case {
    const char* name;
    POINT spot;       // in the illustration
    bool lock;        // the administrator locks the tray at choice 7
    bool bank;        // the bank trays are installed
    LPARAM expected;  // item data chosen in combo 2007; -2: unchanged
  } cases[] = {
      {"tray of choice 2", {100, 62}, false, false, 2},
      {"a tray lock forbids another tray", {100, 62}, true, false, -2},
      {"the bank row is skipped while the bank is not installed", {100, 84}, false, false, -2},
      {"the bank row counts when it is installed", {100, 84}, false, true, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsContext* ctx = SheetContext();
    ASSERT_TRUE(ctx);
    // Written in both directions, so the outcome does not depend on the field's earlier value.
    SetOptionChoice(ctx, kField_zdmSourceOptionTypeBank, c.bank ? 1 : 0);
    if (c.lock) {
      SetOptionValue(ctx, kField_zdmLock000InfoBitTray, 1);
      // The lock is stored as a field value, not as a choice, so choice 7 is converted through the
      // source field first.
      FieldEntry* source = FindFieldDescriptor(ctx, kField_dmDefaultSource);
      SetOptionValue(ctx, kField_wdmLock001Info, ChoiceToFieldValue(ctx, source, 7));
    }
    LRESULT before = -1, after = -1;
    g_changed = 0;
    ui::Check("trays 3 and 5 offered; the click queued", [&] {
      HWND page = ui::CurrentSheetPage();
      HWND sheet = GetParent(page);
      // The sheet exists only while RunSheet is running, so it is subclassed inside a step.
      // Changes announced before this point are not counted.
      g_sheetProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(sheet, GWLP_WNDPROC, LONG_PTR(CountChanged)));
      HWND combo = GetDlgItem(page, 2007);
      // Each item's data is its choice, which is what the click has to select. The index comes
      // from CB_ADDSTRING because a list may place a new item anywhere.
      for (LPARAM data : {2, 5}) {
        LRESULT index = SendMessageW(combo, CB_ADDSTRING, 0, LPARAM(data == 2 ? u"Tray 3" : u"Tray 5"));
        SendMessageW(combo, CB_SETITEMDATA, WPARAM(index), data);
      }
      // Read after the items are added and before the click, which is only queued here and handled
      // once this step is over.
      before = ComboData(combo);
      ui::QueueClick(At(page, 2067, c.spot.x, c.spot.y), ui::MouseClick::Left, 0);
    });
    ui::Check("the combo's choice", [&] { after = ComboData(GetDlgItem(ui::CurrentSheetPage(), 2007)); });
    // Queued last, so the sheet closes and RunSheet can return.
    ui::PressSheetButton(PSBTN_CANCEL);
    RunSheet(ctx, {1002});
    EXPECT_EQ(ui::StuckReport(), "");
    // -2 stands apart from the -1 that ComboData gives for an empty selection. A refused click
    // must also leave the sheet unnotified.
    if (c.expected == -2) {
      EXPECT_EQ(after, before);
      EXPECT_EQ(g_changed, 0);
    } else {
      EXPECT_EQ(after, c.expected);
      EXPECT_EQ(g_changed, 1);
    }
    // Windows and driver state are cleared so that the next case starts its own sheet without
    // leftovers.
    ui::DestroyAllWindows();
    ui::ResetDriver();
  }
}

TEST_F(ControlProcedureTest, AnAutoRepeatButtonStepsOnThePressAndAfterThreeSkippedTicks) {
  SettingsContext* ctx = SheetContext();
  ASSERT_TRUE(ctx);
  // The reset button of the first page made an auto-repeat button that steps
  // the copies by one.
  static const SpinGroupEntry kStep[] = {{2029, {}, 1, {}}};
  // Static, because the control record keeps a pointer to it after this function's locals would be
  // gone.
  static const SpinGroupRecord kRepeat{5, 1, 0, kStep};
  ControlRecord* button = FindControlByControlId(ctx, FindPageById(ctx, 1001), 2010);
  ControlRecord* copies = FindControlByControlId(ctx, FindPageById(ctx, 1001), 2029);
  ASSERT_TRUE(button && copies && copies->field.entry);
  button->extraRecord = &kRepeat.kind;
  // Starts at 1, so the value read later is 1 plus the number of steps taken.
  SetFieldChoice(ctx, copies->field.entry, 1);
  std::vector<uint32_t> seen;
  auto note = [&] { seen.push_back(GetFieldChoice(ctx, copies->field.entry)); };
  POINT centre{};
  ui::Check("press", [&] {
    // The button's window exists only inside a step; the point is kept outside because the release
    // uses it again.
    centre = ui::ScreenCentre(GetDlgItem(ui::CurrentSheetPage(), 2010));
    ui::QueueMouse(WM_LBUTTONDOWN, centre, MK_LBUTTON);
  });
  ui::Check("after the press", note);
  // Reading after every tick shows at which one the repetition begins, not just the final sum.
  for (int tick = 1; tick <= 5; ++tick) {
    ui::AdvanceClock(100);
    ui::Check("tick", note);
  }
  ui::Check("release", [&] { ui::QueueMouse(WM_LBUTTONUP, centre, 0); });
  // Time for three more ticks passes, so a timer that survived the release would show up as a
  // further step.
  ui::AdvanceClock(300);
  ui::Check("after the release", note);
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {1001});
  EXPECT_EQ(ui::StuckReport(), "");
  // One step on the press, none for ticks 1 to 3, one for each later tick,
  // none once released.
  EXPECT_EQ(seen, (std::vector<uint32_t>{2, 2, 2, 2, 3, 4, 4}));
}

TEST_F(ControlProcedureTest, ThePagesPicturesAreKeyedPaletteBitmaps) {
  SettingsContext* ctx = Context(Open());
  ASSERT_TRUE(ctx);
  for (unsigned id : {7001u, 7002u, 7003u, 7004u, 7005u, 7006u, 6001u, 6002u, 6401u, 6495u, 6503u}) {
    SCOPED_TRACE(id);
    PaletteDib dib{};
    ASSERT_TRUE(FindPaletteDib(ctx, id, nullptr, &dib));
    // Eight bits per pixel means that a pixel is one byte, an index into the colours; the lookup
    // further down relies on that.
    EXPECT_EQ(dib.header->biBitCount, 8);
    const RGBQUAD key = dib.colours[0];
    EXPECT_EQ(RGB(key.rgbRed, key.rgbGreen, key.rgbBlue), RGB(204, 0, 51));
  }
  // The illustration's trays lie on their hot spots: the tray of choice 2
  // is drawn inside its row.
  PaletteDib printer{};
  ASSERT_TRUE(FindPaletteDib(ctx, 6401, nullptr, &printer));
  // Bitmap rows are padded to a multiple of 4 bytes: a width of 161 gives a stride of 164.
  const int w = printer.header->biWidth, h = printer.header->biHeight, stride = (w + 3) & ~3;
  // The rows are stored from the bottom up, so y = 0 at the top is found in the last row, h - 1.
  auto pixel = [&](int x, int y) { return printer.bits[(h - 1 - y) * stride + x]; };
  // The table ends at the row of choice 0. For the others the centre of the rectangle is sampled,
  // where index 0 would mean that nothing is drawn.
  for (const HotSpotEntry* row = GetInputTrayHotSpots(kHotSpotModelCode); row->choice; ++row) {
    SCOPED_TRACE(row->choice);
    EXPECT_NE(pixel((row->left + row->right) / 2, (row->top + row->bottom) / 2), 0) << "not the key colour";
  }
  EXPECT_TRUE(LoadCursorW(GetResourceModule(ctx), MAKEINTRESOURCEW(8000)));
  EXPECT_TRUE(LoadCursorW(GetResourceModule(ctx), MAKEINTRESOURCEW(8001)));
}

TEST_F(ControlProcedureTest, ArrowKeysStepANumericEditWithinItsRange) {
  SettingsContext* ctx = SheetContext();
  ASSERT_TRUE(ctx);
  ControlRecord* copies = FindControlByControlId(ctx, FindPageById(ctx, 1001), 2029);
  ASSERT_TRUE(copies && copies->field.entry && copies->optionNode);
  const RangeValue range = LoadRecord<RangeValue>(LoadRecord<OptionNode>(copies->optionNode).valueData);
  std::vector<uint32_t> seen;
  auto note = [&] { seen.push_back(GetFieldChoice(ctx, copies->field.entry)); };
  // Focus is needed because the keys go to the focused window; one below the maximum leaves room
  // for exactly one step up.
  ui::Check("focus below the maximum", [&] {
    SetFieldChoice(ctx, copies->field.entry, uint32_t(range.maximum - 1));
    SetFocus(GetDlgItem(ui::CurrentSheetPage(), 2029));
  });
  // The second VK_UP tries to pass the maximum, and VK_DOWN then shows that the value did not run
  // on unseen: from 98 with a maximum of 99 the values are 99, 99, 98.
  for (UINT key : {VK_UP, VK_UP, VK_DOWN}) {
    ui::PressKey(key);
    ui::Check("after the key", note);
  }
  // Set within a step so that it takes effect between the keys before it and the one after it.
  ui::Check("at the minimum", [&] { SetFieldChoice(ctx, copies->field.entry, uint32_t(range.minimum)); });
  ui::PressKey(VK_DOWN);
  ui::Check("after the key", note);
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {1001});
  EXPECT_EQ(ui::StuckReport(), "");
  const uint32_t top = uint32_t(range.maximum), bottom = uint32_t(range.minimum);
  EXPECT_EQ(seen, (std::vector<uint32_t>{top, top, top - 1, bottom}));
}

TEST_F(ControlProcedureTest, ButtonFacesAndSolidRectangles) {
  HDC dc = CreateCompatibleDC(nullptr);
  // A new memory DC holds a monochrome bitmap. 32 bits per pixel let GetPixel return the drawn
  // colours unrounded.
  HBITMAP bitmap = CreateBitmap(40, 20, 1, 32, nullptr);
  ASSERT_TRUE(dc && bitmap);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const RECT all{0, 0, 40, 20};
  FillSolidRectangle(dc, &all, RGB(10, 20, 30));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(10, 20, 30)) << "the pen draws the edge in the same colour";
  EXPECT_EQ(GetPixel(dc, 20, 10), RGB(10, 20, 30));
  // The frame has two rings, one pixel each. Pressing swaps light and shadow, so the four edge
  // colours differ between the two cases.
  struct Case {
    BOOL pressed;
    int outerTopLeft, outerBottomRight, innerTopLeft, innerBottomRight;
  } cases[] = {
      {FALSE, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW, COLOR_BTNFACE, COLOR_BTNSHADOW},
      {TRUE, COLOR_BTNSHADOW, COLOR_BTNFACE, COLOR_3DDKSHADOW, COLOR_BTNHIGHLIGHT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pressed ? "pressed" : "raised");
    // A fresh copy for each case, since the call shrinks the rectangle it is given.
    RECT face = all;
    EXPECT_EQ(DrawButtonFace(nullptr, nullptr, nullptr, nullptr, dc, &face, kButtonFace3D, c.pressed, FALSE), 0);
    // The last column is 39 and the last row 19, so these three points lie on the outer ring; the
    // next three lie one pixel further in.
    EXPECT_EQ(GetPixel(dc, 0, 5), GetSysColor(c.outerTopLeft));
    EXPECT_EQ(GetPixel(dc, 39, 10), GetSysColor(c.outerBottomRight));
    EXPECT_EQ(GetPixel(dc, 20, 19), GetSysColor(c.outerBottomRight));
    EXPECT_EQ(GetPixel(dc, 1, 5), GetSysColor(c.innerTopLeft));
    EXPECT_EQ(GetPixel(dc, 38, 10), GetSysColor(c.innerBottomRight));
    EXPECT_EQ(GetPixel(dc, 20, 18), GetSysColor(c.innerBottomRight));
    // The rectangle returned is smaller by one pixel per side, 0 to 1 and 20 to 19, although two
    // rings are drawn.
    EXPECT_EQ(face.left, 1);
    EXPECT_EQ(face.bottom, 19);
  }
  SIZE size{};
  EXPECT_TRUE(MeasureText(dc, u"MMMM", &size));
  SIZE one{};
  // A null text is accepted and still gives the full line height, with a width below that of four
  // letters.
  EXPECT_TRUE(MeasureText(dc, nullptr, &one));
  EXPECT_GT(size.cx, one.cx);
  EXPECT_EQ(size.cy, one.cy);
  // A bitmap cannot be deleted while it is selected, so the old one goes back into the DC first.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

TEST_F(ControlProcedureTest, TheHandShowsOverATrayAndTheTooltipNamesIt) {
  SettingsContext* ctx = SheetContext();
  ASSERT_TRUE(ctx && ctx->workArea->handCursor);
  ControlRecord* illustration = FindControlByControlId(ctx, FindPageById(ctx, 1002), 2067);
  ASSERT_TRUE(illustration);
  HCURSOR overTray = nullptr, overNothing = nullptr, saved = nullptr;
  // tooltipAfter starts at 9, so the 0 expected later must have been read from the control.
  uint16_t tooltip = 0, tooltipAfter = 9;
  HWND page = nullptr;
  ui::Check("hover over the tray of choice 3", [&] {
    page = ui::CurrentSheetPage();
    // A known cursor is put in place first, so there is something other than the hand to save and
    // bring back.
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    ui::QueueMouse(WM_MOUSEMOVE, At(page, 2067, 100, 72), 0);
  });
  ui::Check("the hand", [&] {
    overTray = GetCursor();
    // Read while the hand is showing, because the saved cursor is cleared again once the mouse
    // leaves the trays.
    saved = ctx->workArea->savedCursor;
    tooltip = illustration->tooltipStringId;
    ui::QueueMouse(WM_MOUSEMOVE, At(page, 2067, 160, 40), 0);
  });
  ui::Check("off the trays", [&] {
    overNothing = GetCursor();
    tooltipAfter = illustration->tooltipStringId;
  });
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {1002});
  EXPECT_EQ(ui::StuckReport(), "");
  EXPECT_EQ(overTray, ctx->workArea->handCursor);
  // The tooltip id is the choice of the tray under the mouse, and it returns to 0 off the trays.
  EXPECT_EQ(tooltip, 3);
  EXPECT_NE(overNothing, ctx->workArea->handCursor);
  EXPECT_EQ(overNothing, saved) << "the cursor from before the hand comes back";
  EXPECT_EQ(tooltipAfter, 0);
  EXPECT_EQ(ctx->workArea->savedCursor, nullptr);
}

TEST_F(ControlProcedureTest, TypedCharactersPassTheNumericFilterOnTheirWayToTheEdit) {
  SettingsContext* ctx = SheetContext();
  ASSERT_TRUE(ctx);
  std::u16string typed;
  ui::Check("an empty edit with the focus", [&] {
    // Focused first: an edit emptied without the focus shows its value again.
    // The sample's copies option allows one digit: the limit is lifted here.
    HWND edit = GetDlgItem(ui::CurrentSheetPage(), 2029);
    SetFocus(edit);
    SendMessageW(edit, EM_LIMITTEXT, 0, 0);
    SetWindowTextW(edit, u"");
  });
  // The characters are queued and pass through the control's window procedure, whereas the filter
  // test above calls the check directly.
  ui::TypeText(u"1a.-2");
  ui::Check("its text", [&] {
    WCHAR text[32] = {};
    GetWindowTextW(GetDlgItem(ui::CurrentSheetPage(), 2029), text, 32);
    typed = text;
  });
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {1001});
  EXPECT_EQ(ui::StuckReport(), "");
  EXPECT_EQ(typed, u"12") << "the letter, the minus sign and, in a count, the point are dropped";
}

TEST_F(ControlProcedureTest, ALinkedClickActivatesTheControlOrTheNextMemberOfItsRadioGroup) {
  SettingsContext* ctx = Context(Open());
  ASSERT_TRUE(ctx);
  // The controls must be bound to their fields first, since a radio group's current member is read
  // through its field.
  BindControls(ctx, nullptr);
  PageRecord* basic = FindPageById(ctx, 1002);
  // The orientation group (item 102) with control ids that are its choices.
  ControlRecord* portrait = FindControlByControlId(ctx, basic, 2026);
  ControlRecord* landscape = FindControlByControlId(ctx, basic, 2027);
  ASSERT_TRUE(portrait && landscape && portrait->field.entry);
  PageRecord* page = nullptr;
  // With a null page the id is looked up across the pages, and the page it was found on comes back
  // through the last argument.
  EXPECT_EQ(FindActivationTarget(ctx, nullptr, 2007, &page), FindControlByControlId(ctx, nullptr, 2007)) << "a control id";
  EXPECT_TRUE(page);
  // Dialogs reuse control ids: the image overlay dialog's pictures activate
  // its own radio buttons 4012 and 4013, not a control of that id on a page
  // before it.
  PageRecord* overlay = FindPageById(ctx, 4025);
  ASSERT_TRUE(overlay);
  for (uint16_t radio : {4012, 4013}) {
    // Makes sure the id really is ambiguous: the lookup without a page finds another control, so
    // the next check can tell the two apart.
    ASSERT_NE(FindControlByControlId(ctx, nullptr, radio), FindControlByControlId(ctx, overlay, radio));
    EXPECT_EQ(FindActivationTarget(ctx, overlay, int16_t(radio), &page), FindControlByControlId(ctx, overlay, radio));
    EXPECT_EQ(page, overlay);
  }
  struct Case {
    const char* name;
    uint32_t current;
    uint16_t landscapeState;
    const ControlRecord* expected;
  } cases[] = {
      {"the member after the current one", 2026, 0, landscape},
      {"after the last member, the first other one", 2027, 0, portrait},
      {"every other member disabled keeps the current one", 2026, 0x4, nullptr},
      {"every other member hidden keeps the current one", 2026, 0x1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetFieldChoice(ctx, portrait->field.entry, c.current);
    // If the field did not take the choice, the search would start from another member and the
    // result would prove nothing.
    ASSERT_EQ(GetFieldChoice(ctx, portrait->field.entry), c.current);
    landscape->state = c.landscapeState;
    // 102 is an item and not a control id, so the target is the next usable member of its group.
    // From 2027, the last, the search wraps to 2026; when the other member is hidden or disabled
    // the result is null.
    EXPECT_EQ(FindActivationTarget(ctx, nullptr, 102, &page), c.expected);
    // The page is compared only when a target was found; after a null result it may hold an older
    // value.
    if (c.expected) {
      EXPECT_EQ(page, basic);
    }
  }
}
