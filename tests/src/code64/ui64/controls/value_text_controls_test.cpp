// Check boxes, radio buttons, value texts, two-line button captions and the
// colour-balance step on hand-built control rows.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "control_rows_fixture.h"
#include "description/block/description_block.h"
#include "settings/catalogue/control_extra_records.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "ui64/controls/value_text_controls.h"

namespace {

// Checks how the value controls of a settings page pass data between their windows and the setting
// fields. Most tests build control rows by hand, call the update, click, activate or draw handlers
// directly, and compare the window state, the stored value and the handler's result. The
// colour-balance step is tested twice: first on bare rows to prove the limits, then on a real
// sheet with scripted presses and a stepped clock to prove the repeat timing. In the sheet test
// the whole script is queued first and plays while RunSheet is running.
class ValueTextControlsTest : public ControlRowsTest {
 protected:
  int Clicked(ControlRecord& row, UINT check, bool radio) {
    // The check state is set before the notification because an automatic button has already
    // changed itself when BN_CLICKED arrives; the handler then compares that state with the field.
    CheckDlgButton(dialog, row.controlId, check);
    const WPARAM wParam = MAKEWPARAM(row.controlId, BN_CLICKED);
    return radio ? RadioButtonCommand(ctx, &page, &row, wParam, LPARAM(row.window))
                 : CheckBoxCommand(ctx, &page, &row, wParam, LPARAM(row.window));
  }
};

TEST_F(ValueTextControlsTest, CheckBoxesFollowTheFieldAndTheClick) {
  ControlRecord box = Row(u"BUTTON", BS_AUTOCHECKBOX, 22, 300, kField_zdmContrast);
  SetOptionChoice(ctx, kField_zdmContrast, 1);
  UpdateCheckBox(ctx, &page, &box);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 300), UINT(BST_CHECKED));
  EXPECT_EQ(Clicked(box, BST_UNCHECKED, false), 1);
  EXPECT_EQ(GetOptionChoice(ctx, kField_zdmContrast), 0u);
  EXPECT_EQ(Clicked(box, BST_UNCHECKED, false), 0) << "already off";
  // No check state is prepared here: box and field are both off after the clicks above, and the
  // activation itself has to turn the field on.
  EXPECT_EQ(ActivateCheckBox(ctx, &page, &box, WM_LBUTTONUP, 0, 0), 1);
  EXPECT_EQ(GetOptionChoice(ctx, kField_zdmContrast), 1u);
}

TEST_F(ValueTextControlsTest, RadioButtonsShareAFieldThatNamesTheCheckedOne) {
  ControlRecord first = Row(u"BUTTON", BS_RADIOBUTTON, 41, 0x1F1, kField_wdmFreeSizeTray);
  ControlRecord second = Row(u"BUTTON", BS_RADIOBUTTON, 41, 0x1F2, kField_wdmFreeSizeTray);
  SetOptionValue(ctx, kField_wdmFreeSizeTray, 0x1F2);
  ASSERT_EQ(GetOptionChoice(ctx, kField_wdmFreeSizeTray), 0x1F2u) << "the field takes a control id";
  UpdateRadioButton(ctx, &page, &first);
  UpdateRadioButton(ctx, &page, &second);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 0x1F1), UINT(BST_UNCHECKED));
  EXPECT_EQ(IsDlgButtonChecked(dialog, 0x1F2), UINT(BST_CHECKED));
  EXPECT_EQ(Clicked(second, BST_CHECKED, true), 0) << "a click that leaves it checked";
  // The handler reports 1, yet the field must keep 0x1F2: unchecking a button does not clear the
  // group's setting.
  EXPECT_EQ(Clicked(second, BST_UNCHECKED, true), 1) << "unchecked while the setting names it";
  EXPECT_EQ(GetOptionChoice(ctx, kField_wdmFreeSizeTray), 0x1F2u);
  EXPECT_EQ(Clicked(first, BST_CHECKED, true), 1);
  EXPECT_EQ(GetOptionChoice(ctx, kField_wdmFreeSizeTray), 0x1F1u);
  EXPECT_EQ(ActivateRadioButton(ctx, &page, &second, WM_LBUTTONUP, 0, 0), 1);
  EXPECT_EQ(GetOptionChoice(ctx, kField_wdmFreeSizeTray), 0x1F2u);
}

// Radio groups of the dialogs whose field stores a small value: the member's
// id is the value's choice, so a click stores the value and checks its button.
TEST_F(ValueTextControlsTest, ARadioClickStoresTheValueItsChoiceStandsFor) {
  struct Case {
    uint16_t field, first, second;
    // What GetOptionValue must return after the click, as opposed to the control id that
    // GetOptionChoice returns. For example, clicking 2027 in the orientation group stores 2.
    uint64_t secondValue;
  } cases[] = {
      {kField_dmOrientation, 2026, 2027, 2},
      {kField_zdmDspUnit, 2182, 2183, 1},
      {kField_zdmRotationMode, 3087, 3088, 2},
      {kField_zdmUIModeChange, 2514, 2515, 0},
      {kField_zdmCoverType, 2436, 2431, 2},
      {kField_zdmCoverType, 2431, 2435, 3},
      {kField_zdmMarkPaperType, 2447, 2448, 1},
      {kField_zdmBackCoverType, 2745, 2746, 2},
      {kField_zdmBackCoverType, 2746, 2747, 3},
  };
  for (const Case& c : cases) {
    ControlRecord first = Row(u"BUTTON", BS_RADIOBUTTON, 41, c.first, c.field);
    ControlRecord second = Row(u"BUTTON", BS_RADIOBUTTON, 41, c.second, c.field);
    // The group starts on the other button, so the click is a real change; a click on the button
    // the field already names would return 0.
    SetOptionChoice(ctx, c.field, c.first);
    EXPECT_EQ(Clicked(second, BST_CHECKED, true), 1) << c.field;
    EXPECT_EQ(GetOptionValue(ctx, c.field), c.secondValue) << c.field;
    UpdateRadioButton(ctx, &page, &first);
    UpdateRadioButton(ctx, &page, &second);
    EXPECT_EQ(IsDlgButtonChecked(dialog, c.first), UINT(BST_UNCHECKED)) << c.field;
    EXPECT_EQ(IsDlgButtonChecked(dialog, c.second), UINT(BST_CHECKED)) << c.field;
  }
}

TEST_F(ValueTextControlsTest, TheLastOfferedValueWithAStringGivesTheText) {
  ControlRecord label = Row(u"STATIC", 0, 1, 400, kField_zdmContrast);
  OptionValue values[3] = {};
  // The entries are chained by their first member. Both 7001 and 10023 have a string, so the later
  // one wins, and the closing entry with number 0 must not blank the text.
  values[0] = {&values[1], 7001, nullptr};
  values[1] = {&values[2], 10023, nullptr};
  values[2] = {nullptr, 0, nullptr};  // ends the list
  OptionNode node{};
  node.type = kUiPickOne;
  node.valueData = values;
  label.optionNode = &node;
  SetWindowTextW(label.window, u"old");
  UpdateValueText(ctx, &page, &label);
  const std::u16string shown = Shown(label.window);
  EXPECT_NE(shown.find(u"it was made for another model"), std::u16string::npos);
  EXPECT_NE(shown.find(u"%s"), std::u16string::npos) << "a text conversion is shown, never filled";

  // Cutting the chain after the first entry leaves 7001 as the only candidate, so its string must
  // replace the previous one.
  values[0].next = nullptr;
  UpdateValueText(ctx, &page, &label);
  // A reverse search limited to position 0 succeeds only if the text starts with this phrase.
  EXPECT_EQ(Shown(label.window).rfind(u"Reading the configuration", 0), 0u);
  // Without an option node there is nothing to look up, and the window text must be left as it is.
  label.optionNode = nullptr;
  SetWindowTextW(label.window, u"kept");
  UpdateValueText(ctx, &page, &label);
  EXPECT_EQ(Shown(label.window), u"kept");
}

TEST_F(ValueTextControlsTest, TwoLineButtonsJoinTheirLinesForTheirWindowText) {
  ControlRecord button = Row(u"BUTTON", BS_OWNERDRAW, 24, 500, 0);
  static const TwoLineCaptionRecord kCaption{kExtraTwoLineCaption, 372, 373, 0, 1};
  button.extraRecord = &kCaption.kind;
  EXPECT_EQ(InitTwoLineButton(ctx, &page, &button), 1);
  // The two caption strings are joined by one space, and the ampersand that marks the mnemonic
  // stays in the window text.
  EXPECT_EQ(Shown(button.window), u"Save as Ne&w Preset Save Preset");
}

// Counts the pixels of a colour inside a rectangle of the device context.
int CountPixels(HDC dc, const RECT& r, COLORREF colour) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += GetPixel(dc, x, y) == colour;
  return n;
}

TEST_F(ValueTextControlsTest, ADisabledTwoLineButtonIsDrawnEngraved) {
  ControlRecord button = Row(u"BUTTON", BS_OWNERDRAW, 24, 500, 0, {160, 60});
  static const TwoLineCaptionRecord kCaption{kExtraTwoLineCaption, 372, 373, 0, 1};
  button.extraRecord = &kCaption.kind;
  MEASUREITEMSTRUCT measure{};
  EXPECT_EQ(OwnerDrawnButtonMessage(ctx, &page, &button, WM_MEASUREITEM, 500, LPARAM(&measure)), 1);
  EXPECT_EQ(measure.itemWidth, 160u);
  EXPECT_EQ(measure.itemHeight, 60u);

  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  // The negative height puts row 0 at the top, and 32 bits a pixel keep colours exact, which
  // counting by equality depends on.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 160, -60, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP canvas = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, canvas);
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_BUTTON;
  item.CtlID = 500;
  item.itemAction = ODA_DRAWENTIRE;
  item.hwndItem = button.window;
  item.hDC = dc;
  item.rcItem = {0, 0, 160, 60};
  const RECT caption{61, 9, 151, 51};  // right of the picture's square, inside the margins
  const COLORREF grey = GetSysColor(COLOR_GRAYTEXT), white = RGB(255, 255, 255);
  EXPECT_EQ(OwnerDrawnButtonMessage(ctx, &page, &button, WM_DRAWITEM, 500, LPARAM(&item)), 1);
  EXPECT_EQ(CountPixels(dc, caption, white), 0) << "an enabled caption has no white copy";
  // Only the window is disabled; item.itemState stays zero, so the handler has to take the
  // disabled look from the window itself.
  EnableWindow(button.window, FALSE);
  EXPECT_EQ(OwnerDrawnButtonMessage(ctx, &page, &button, WM_DRAWITEM, 500, LPARAM(&item)), 1);
  EXPECT_GT(CountPixels(dc, caption, grey), 0);
  EXPECT_GT(CountPixels(dc, caption, white), 0) << "the white copy under it";
  // With no action bits set the message still counts as handled, so the result is 1.
  item.itemAction = 0;
  EXPECT_EQ(OwnerDrawnButtonMessage(ctx, &page, &button, WM_DRAWITEM, 500, LPARAM(&item)), 1) << "nothing to draw";
  // A bitmap cannot be deleted properly while it is selected into a DC, so the old one goes back
  // first.
  SelectObject(dc, old);
  DeleteObject(canvas);
  DeleteDC(dc);
}

TEST_F(ValueTextControlsTest, TheColourBalanceButtonsStepEachSliderWithinItsRange) {
  const uint16_t fields[] = {kField_zdmBrightness, kField_zdmContrast, kField_zdmSaturation};
  const uint16_t ids[] = {2273, 2275, 2277};
  RangeValue ranges[3] = {};
  OptionNode nodes[3] = {};
  ControlRecord rows[4] = {};
  for (int i = 0; i < 3; ++i) {
    // The ranges differ, -2 to 2, -3 to 3 and -4 to 4, so a limit taken from the wrong slider
    // would show.
    ranges[i].minimum = -2 - i;
    ranges[i].maximum = 2 + i;
    nodes[i].type = kUiNumeric;
    nodes[i].valueData = &ranges[i];
    rows[i].controlId = ids[i];
    rows[i].controlType = 84;
    rows[i].optionNode = &nodes[i];
    rows[i].field.entry = FindFieldDescriptor(ctx, fields[i]);
  }
  rows[3].controlId = 2502;
  rows[3].controlType = 21;
  rows[3].extraRecord = &kColorBalanceDown.kind;
  page.controls = rows;
  page.controlCount = 4;
  // The field keeps a signed byte: -2 is stored as 254, and the cast turns it back into -2.
  auto value = [&](int i) { return int8_t(GetOptionValue(ctx, fields[i])); };
  SetOptionValue(ctx, fields[0], uint8_t(-2));  // at its minimum
  SetOptionValue(ctx, fields[1], 0);
  SetOptionValue(ctx, fields[2], 3);
  // One press moves every slider that has room. The first is already at its minimum and stays,
  // which does not hold back the others or change the result.
  EXPECT_EQ(StepSpinGroup(ctx, &page, &rows[3]), 1);
  EXPECT_EQ(value(0), -2);
  EXPECT_EQ(value(1), -1);
  EXPECT_EQ(value(2), 2);
  // Six more steps would take the second slider from -1 to -7, but it stops at -3; the third goes
  // from 2 to exactly -4.
  for (int n = 0; n < 6; ++n) StepSpinGroup(ctx, &page, &rows[3]);
  EXPECT_EQ(value(1), -3);
  EXPECT_EQ(value(2), -4);

  // The attached record alone sets the direction, so the same button row now raises all three
  // sliders by one.
  rows[3].extraRecord = &kColorBalanceUp.kind;
  StepSpinGroup(ctx, &page, &rows[3]);
  EXPECT_EQ(value(0), -1);
  EXPECT_EQ(value(1), -2);
  EXPECT_EQ(value(2), -3);
}

}  // namespace

namespace {

namespace ui = zolp::ui;

// The three colour-balance sliders of the user-quality page.
constexpr uint16_t kBalanceSliders[] = {2273, 2275, 2277};

class ColourBalanceHoldTest : public UiSheetTest {
 protected:
  void SetUp() override {
    UiSheetTest::SetUp();
    ctx = SheetContext();
    ASSERT_TRUE(ctx);
    PageRecord* quality = FindPageById(ctx, 1038);
    ASSERT_TRUE(quality);
    for (int i = 0; i < 3; ++i) {
      sliders[i] = FindControlByControlId(ctx, quality, kBalanceSliders[i]);
      ASSERT_TRUE(sliders[i]) << kBalanceSliders[i];
      // The sample describes no colour balance: each slider gets a field and
      // a range here.
      const uint16_t fields[] = {kField_zdmBrightness, kField_zdmContrast, kField_zdmSaturation};
      if (!sliders[i]->field.entry) sliders[i]->field.entry = FindFieldDescriptor(ctx, fields[i]);
      if (!sliders[i]->optionNode) {
        ranges[i].minimum = -10 - i;
        ranges[i].maximum = 10;
        nodes[i].type = kUiNumeric;
        nodes[i].valueData = &ranges[i];
        sliders[i]->optionNode = &nodes[i];
      }
      // Read back through the node, so it is right for the page's own range as well as for one
      // supplied here.
      minimum[i] = LoadRecord<RangeValue>(LoadRecord<OptionNode>(sliders[i]->optionNode).valueData).minimum;
    }
  }
  // Each slider this far above its minimum; the first stays at it.
  void Start(int above) {
    // The step runs later, after Start has returned, so above is captured by value.
    ui::Check("start", [this, above] {
      for (int i = 0; i < 3; ++i) SetFieldChoice(ctx, sliders[i]->field.entry, uint32_t(minimum[i] + (i ? above : 0)));
    });
  }
  // The steps taken so far by the second slider.
  void Note() {
    ui::Check("note", [this] {
      // The distance above the minimum is recorded, so after Start(5) a value of 4 means one step
      // down.
      seen.push_back(int32_t(GetFieldChoice(ctx, sliders[1]->field.entry)) - minimum[1]);
      // Once the first slider has been seen off its minimum, this stays false for the rest of the
      // test.
      firstAtMinimum = firstAtMinimum && int32_t(GetFieldChoice(ctx, sliders[0]->field.entry)) == minimum[0];
    });
  }
  static void Wait(int tenths) {
    // Time moves in separate advances of 100 ms, one for each tick, so the ticks can be counted.
    for (int i = 0; i < tenths; ++i) ui::AdvanceClock(100);
  }
  static void Script(const std::string& text) {
    std::string error;
    EXPECT_TRUE(ui::AddScriptText(text, &error)) << error;
  }

  SettingsContext* ctx = nullptr;
  ControlRecord* sliders[3] = {};
  RangeValue ranges[3] = {};
  OptionNode nodes[3] = {};
  int32_t minimum[3] = {};
  std::vector<int32_t> seen;
  bool firstAtMinimum = true;
};

}  // namespace

TEST_F(ColourBalanceHoldTest, HeldDownItStepsOnceThenOncePerTickAfterThreeAndPausesOffTheButton) {
  // A press lasting 300 ms gives only the immediate step: 5 - 1 = 4.
  Start(5);
  Script("press 2502\n");
  Wait(3);
  Script("release\n");
  Wait(2);
  Note();  // under 400 ms: one step
  Start(5);
  Script("press 2502\n");
  // The press and three ticks make four steps, so 1 is noted.
  Wait(6);
  Script("release\n");
  Note();  // the press and the ticks 4, 5 and 6
  Start(5);
  Script("press 2502\n");
  // The press and tick 4 leave 3. The three ticks spent off the button change nothing, and the one
  // after the return makes it 2.
  Wait(4);
  Script("hover 10,10\n");
  Wait(3);
  Note();  // dragged off: no step
  Script("hover 2502\n");
  Wait(1);
  Script("release\n");
  Note();  // back on it: one more
  Start(5);
  // The space key goes to the focused window, so the button needs the focus before the key is
  // pressed.
  ui::Check("focus", [] { SetFocus(GetDlgItem(ui::CurrentSheetPage(), 2502)); });
  Script("key-down space\n");
  // The press and tick 4 take two steps, and the two ticks with the pointer elsewhere take two
  // more, so 1 is noted.
  Wait(4);
  Script("hover 10,10\n");
  Wait(2);
  Script("key-up space\n");
  Note();  // from the keyboard the pointer does not matter
  // Queued last, so that the sheet closes and RunSheet returns once the script has played.
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {1038});
  EXPECT_EQ(ui::StuckReport(), "");
  EXPECT_EQ(seen, (std::vector<int32_t>{4, 1, 3, 2, 1}));
  EXPECT_TRUE(firstAtMinimum) << "the first slider stops at its minimum";
}
