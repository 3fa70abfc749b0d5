// What a person can act on at once: on the sample printer's sheets a control
// that would change nothing now is greyed, and comes back as soon as the
// choice it depends on is made; a greyed choice is not chosen through its
// picture either.
#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <string>
#include <vector>
#include "settings/catalogue/dialog_ids.h"
#include "sheets_fixture.h"
#include "ui64/services/control_lookups.h"
#include "ui64/sheets/sub_dialogs.h"
#include "windows/window_driver.h"

namespace ui = zolp::ui;

using GreyedControlsTest = SampleSheetTest;

namespace {

// The Layout page's pages put together on a sheet: the switch, the kind with
// its label, the page borders and the order of the pages.
constexpr int kNup = 2082, kNupKind = 2083, kNupBorders = 2617, kNupOrder = 2085;
// The user code page: whether a code is asked for, and the code with its label.
constexpr int kCodeAsked = 4001, kCodeLabel = 4002, kCode = 4003;
// The Basic page's Scaling frame: its method, and the scales with their
// labels.
// The scale dialog's length and width with their spins.
constexpr int kLength = 2419, kLengthSpin = 4004, kWidth = 2421, kWidthSpin = 4008;
// The bypass tray's orientation dialog: whether the driver tells the
// orientation, the two choices and their pictures.
constexpr int kTellOrientation = 4001, kPortrait = 2840, kLandscape = 2841, kPortraitPicture = 4003,
              kLandscapePicture = 4004;
// The copy protection's background pattern: its box, and the type it prints
// in with the type's label.
constexpr int kCopyProtection = 4017, kBackgroundPattern = 4013, kPatternTypeLabel = 4014, kPatternType = 2941;
// The margin dialog's header and footer items: the date, the page number and
// the text, each a box with its position and form and their labels.
constexpr int kMargins = 1024, kDate = 4008, kPageNumber = 4013, kText = 4018;
const std::vector<int> kDateWays = {4009, 2653, 4011, 2655}, kPageWays = {4014, 2658, 4016, 2660},
                       kTextWays = {4019, 2663, 2664, 2665};
// The Layout page's two-sided switch, and its binding edges with their label.
constexpr int kDuplex = 2086;
const std::vector<int> kBindingEdges = {kControl_EDIT_STATIC_DUPLEX, kControl_EDIT_CHOICE_DUPLEX_TYPE};
// The Layout page's margin switch, and its boxes with their labels.
constexpr int kMarginOn = 2602;
const std::vector<int> kMarginBoxes = {4002, 2470, 2603, 2604, 2605, 2606};
// The Finishing page's staple and punch switches, and where each goes with
// its label.
constexpr int kStaple = 2099, kPunch = 2101;
const std::vector<int> kStapleWhere = {2715, 2100}, kPunchWhere = {2719, 2102};
// The Advanced page's authentication and its secure network mode, and the
// network key with its label and help; the authentication dialog's own
// switch, and its user and password with their labels and help.
constexpr int kAuthentication = 2985, kSecureNetwork = 2986, kAuthenticationBox = 4000;
const std::vector<int> kNetworkKey = {4003, 2988, 4005}, kAuthenticationEntries = {4002, 3003, 4004, 4005, 3006, 4007};
std::vector<int> Joined(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

}  // namespace

// Each case takes its steps on the Basic, User Code, Layout, Finishing or
// Advanced page (or in a dialog opened from the Basic page, whose changes its
// Cancel drops) and then looks at which controls act;
// the cases run in order, so each starts from what the one before chose.
TEST_F(GreyedControlsTest, AControlIsGreyedWhileItWouldChangeNothing) {
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  struct Case {
    const char* what;
    int where;  // a page of the sheet, or a dialog opened from the Basic page for the case
    const char* steps;
    std::vector<int> acting, greyed;
  } cases[] = {
      {"no scaling", kDialog_BASIC, "", {}, {kControl_BASIC_CHOICE_SCALE_TYPE, kControl_BASIC_STATIC_SCALE, kControl_BASIC_EDIT_SCALE, kControl_BASIC_SPIN_SCALE, kControl_BASIC_STATIC_SCALE_V, kControl_BASIC_EDIT_SCALE_V, kControl_BASIC_STATIC_SCALE_H, kControl_BASIC_EDIT_SCALE_H}},
      {"the scale dialog without scaling", 1018, "", {}, {kLength, kLengthSpin, kWidth, kWidthSpin}},
      {"a zoom", kDialog_BASIC, "combo 2069 data 1\ncombo 2070 data 7181\n", {kControl_BASIC_CHOICE_SCALE_TYPE, kControl_BASIC_STATIC_SCALE, kControl_BASIC_EDIT_SCALE, kControl_BASIC_SPIN_SCALE}, {kControl_BASIC_STATIC_SCALE_V, kControl_BASIC_EDIT_SCALE_V, kControl_BASIC_STATIC_SCALE_H, kControl_BASIC_EDIT_SCALE_H}},
      {"width and length each by its own", kDialog_BASIC, "combo 2070 data 7183\n", {kControl_BASIC_CHOICE_SCALE_TYPE, kControl_BASIC_STATIC_SCALE_V, kControl_BASIC_EDIT_SCALE_V, kControl_BASIC_STATIC_SCALE_H, kControl_BASIC_EDIT_SCALE_H}, {kControl_BASIC_STATIC_SCALE, kControl_BASIC_EDIT_SCALE, kControl_BASIC_SPIN_SCALE}},
      {"the scale dialog for width and length", 1018, "", {kLength, kLengthSpin, kWidth, kWidthSpin}, {}},
      {"fit to the paper", kDialog_BASIC, "combo 2070 data 7182\n", {kControl_BASIC_CHOICE_SCALE_TYPE}, {kControl_BASIC_STATIC_SCALE, kControl_BASIC_EDIT_SCALE, kControl_BASIC_SPIN_SCALE, kControl_BASIC_STATIC_SCALE_V, kControl_BASIC_EDIT_SCALE_V, kControl_BASIC_STATIC_SCALE_H, kControl_BASIC_EDIT_SCALE_H}},
      {"scaling off again", kDialog_BASIC, "combo 2069 data 7185\n", {}, {kControl_BASIC_CHOICE_SCALE_TYPE, kControl_BASIC_STATIC_SCALE, kControl_BASIC_EDIT_SCALE, kControl_BASIC_SPIN_SCALE, kControl_BASIC_STATIC_SCALE_V, kControl_BASIC_EDIT_SCALE_V, kControl_BASIC_STATIC_SCALE_H, kControl_BASIC_EDIT_SCALE_H}},
      {"the orientation is not told", 4013, "", {kTellOrientation}, {kPortrait, kLandscape, kPortraitPicture, kLandscapePicture}},
      {"the orientation is told", 4013, "click 4001\n", {kTellOrientation, kPortrait, kLandscape, kPortraitPicture, kLandscapePicture}, {}},
      {"no background pattern", kCopyProtection, "", {kBackgroundPattern}, {kPatternTypeLabel, kPatternType}},
      {"a background pattern", kCopyProtection, "click 4013\n", {kBackgroundPattern, kPatternTypeLabel, kPatternType}, {}},
      {"no header or footer item", kMargins, "", {kDate, kPageNumber, kText}, Joined({kDateWays, kPageWays, kTextWays})},
      {"the date printed", kMargins, "click 4008\n", Joined({{kDate, kPageNumber, kText}, kDateWays}),
       Joined({kPageWays, kTextWays})},
      {"the page number printed", kMargins, "click 4013\n", Joined({kPageWays}), Joined({kDateWays, kTextWays})},
      {"the text printed", kMargins, "click 4018\n", Joined({kTextWays}), Joined({kDateWays, kPageWays})},
      {"pages not put together", kDialog_EDIT, "", {kNup}, {kControl_EDIT_STATIC_NUP, kNupKind, kNupBorders, kNupOrder}},
      {"pages put together", kDialog_EDIT, "click 2082\n", {kNup, kControl_EDIT_STATIC_NUP, kNupKind, kNupBorders, kNupOrder}, {}},
      {"one-sided", kDialog_EDIT, "", {kDuplex}, kBindingEdges},
      {"two-sided", kDialog_EDIT, "click 2086\n", Joined({{kDuplex}, kBindingEdges}), {}},
      {"one-sided again", kDialog_EDIT, "click 2086\n", {kDuplex}, kBindingEdges},
      {"no user code asked for", kDialog_USER_CODE, "", {kCodeAsked}, {kCodeLabel, kCode}},
      {"a user code asked for", kDialog_USER_CODE, "combo 4001 data 7586\n", {kCodeAsked, kCodeLabel, kCode}, {}},
      {"no margin", kDialog_EDIT, "", {kMarginOn}, kMarginBoxes},
      {"a margin", kDialog_EDIT, "click 2602\n", Joined({{kMarginOn}, kMarginBoxes}), {}},
      {"neither stapled nor punched", kDialog_FINISH, "", {kStaple, kPunch}, Joined({kStapleWhere, kPunchWhere})},
      {"stapled", kDialog_FINISH, "click 2099\n", Joined({{kStaple, kPunch}, kStapleWhere}), kPunchWhere},
      {"stapled and punched", kDialog_FINISH, "click 2101\n", Joined({kStapleWhere, kPunchWhere}), {}},
      {"no longer stapled", kDialog_FINISH, "click 2099\n", kPunchWhere, kStapleWhere},
      {"no authentication", kDialog_ADVANCED, "", {kAuthentication}, Joined({{kSecureNetwork}, kNetworkKey})},
      {"the authentication dialog without it", kDialog_DIALOG_AUTHENTICATION, "", {kAuthenticationBox}, kAuthenticationEntries},
      {"the authentication dialog with it ticked there", kDialog_DIALOG_AUTHENTICATION, "click 4000\n", Joined({{kAuthenticationBox}, kAuthenticationEntries}), {}},
      {"authentication", kDialog_ADVANCED, "click 2985\n", {kAuthentication, kSecureNetwork}, kNetworkKey},
      {"the authentication dialog with it", kDialog_DIALOG_AUTHENTICATION, "", Joined({{kAuthenticationBox}, kAuthenticationEntries}), {}},
      {"authentication in the secure network mode", kDialog_ADVANCED, "click 2986\n", Joined({{kAuthentication, kSecureNetwork}, kNetworkKey}), {}},
      {"authentication off again", kDialog_ADVANCED, "click 2985\n", {kAuthentication}, Joined({{kSecureNetwork}, kNetworkKey})},
  };
  const int pages[] = {kDialog_BASIC, kDialog_USER_CODE, kDialog_EDIT, kDialog_FINISH, kDialog_ADVANCED};
  std::vector<std::map<int, bool>> enabled(std::size(cases));  // by control, as each case left it
  std::string error;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const auto page = std::find(std::begin(pages), std::end(pages), c.where);
    const bool onPage = page != std::end(pages);
    ui::SelectSheetPage(int(onPage ? page - std::begin(pages) : 0));
    if (!onPage) OpenDialog(ctx, c.where);
    ASSERT_TRUE(ui::AddScriptText(c.steps, &error)) << error;
    ui::Check(c.what, [&enabled, &c, i, onPage] {
      ui::PaintPending();
      HWND window = onPage ? ui::CurrentSheetPage() : ui::FindDialogByTemplate(c.where);
      for (const std::vector<int>* ids : {&c.acting, &c.greyed})
        for (int id : *ids) {
          HWND control = window ? GetDlgItem(window, id) : nullptr;
          enabled[i][id] = control && IsWindowVisible(control) && IsWindowEnabled(control);
        }
    });
    if (!onPage) CloseDialog(c.where);
  }
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {kDialog_BASIC, kDialog_USER_CODE, kDialog_EDIT, kDialog_FINISH, kDialog_ADVANCED});
  EXPECT_EQ(ui::StuckReport(), "");
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    for (int id : cases[i].acting) EXPECT_TRUE(enabled[i][id]) << "control " << id << " should act";
    for (int id : cases[i].greyed) EXPECT_FALSE(enabled[i][id]) << "control " << id << " should be greyed";
  }
}

// A click on the picture of a greyed choice chooses nothing; once the
// choice acts, the same click chooses it.
TEST_F(GreyedControlsTest, APictureOfAGreyedChoiceDoesNotChooseIt) {
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  uint32_t whileGreyed = 0, whileActing = 0;
  auto chosen = [ctx](uint32_t* out) {
    PageRecord* page = FindPageById(ctx, 4013);
    const ControlRecord* radio = FindControlByControlId(ctx, page, uint16_t(kPortrait));
    *out = radio ? GetControlChoice(ctx, radio) : 0;
  };
  OpenDialog(ctx, 4013);
  ui::MouseClickOn(kLandscapePicture);
  ui::Check("greyed", [&] { chosen(&whileGreyed); });
  ui::Click(kTellOrientation);
  ui::MouseClickOn(kLandscapePicture);
  ui::Check("acting", [&] { chosen(&whileActing); });
  ui::Click(IDCANCEL);
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {1001});
  EXPECT_EQ(ui::StuckReport(), "");
  EXPECT_EQ(whileGreyed, uint32_t(kPortrait));
  EXPECT_EQ(whileActing, uint32_t(kLandscape));
}

// The information icon beside a greyed control goes with the grey: once
// scaling is on, nothing of it is drawn where it stood.
TEST_F(GreyedControlsTest, TheInformationIconGoesWithTheGrey) {
  constexpr uint32_t kIconBlue = 0x0046A0;
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  RECT where{};  // the icon, in the page's client area
  int blueWhileGreyed = 0, blueOnceActing = -1;
  auto blueIn = [](const RECT& r) {
    zolp::RgbPicture picture;
    ui::CaptureWindow(ui::CurrentSheetPage(), picture);
    int n = 0;
    for (int y = std::max(0, int(r.top)); y < std::min(picture.height, int(r.bottom)); ++y)
      for (int x = std::max(0, int(r.left)); x < std::min(picture.width, int(r.right)); ++x)
        n += picture.At(x, y) == kIconBlue;
    return n;
  };
  ui::SelectSheetPage(1);
  ui::Check("scaling off", [&] {
    ui::PaintPending();
    HWND page = ui::CurrentSheetPage();
    HWND box = GetDlgItem(page, kControl_BASIC_CHOICE_CENTERING);
    const LONG_PTR record = GetWindowLongPtrW(box, GWLP_USERDATA);
    for (HWND c = GetWindow(page, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
      if (c != box && GetWindowLongPtrW(c, GWLP_USERDATA) == record) {
        GetWindowRect(c, &where);
        MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&where), 2);
      }
    blueWhileGreyed = blueIn(where);
  });
  std::string error;
  ASSERT_TRUE(ui::AddScriptText("combo 2069 data 1\n", &error)) << error;
  ui::Check("scaling on", [&] {
    ui::PaintPending();
    blueOnceActing = blueIn(where);
  });
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {1001, 1002});
  EXPECT_EQ(ui::StuckReport(), "");
  EXPECT_GT(blueWhileGreyed, 0) << "the icon is drawn beside the greyed box";
  EXPECT_EQ(blueOnceActing, 0) << "the icon is gone";
}
