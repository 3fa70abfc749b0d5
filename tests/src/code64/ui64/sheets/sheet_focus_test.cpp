// The sample printer's sheets as a person moves the focus: a name check that
// refuses to let the focus go shows its message once and keeps the focus,
// Enter presses the button that has the focus, the focus comes back to the
// control that had it when a dialog, a nested sheet or a message box closes,
// Tab stops only where a person can see, and Alt+F4 closes as Cancel.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "settings/catalogue/dialog_ids.h"
#include "sheets_fixture.h"
#include "windows/window_driver.h"

namespace ui = zolp::ui;

namespace {

void Script(const std::string& text) {
  std::string error;
  ASSERT_TRUE(ui::AddScriptText(text, &error)) << error;
}

// A step that puts the focus on a control of the page shown, as Tab would.
void FocusOn(int controlId) {
  ui::AddStep("focus on " + std::to_string(controlId),
              [controlId] { SetFocus(GetDlgItem(ui::CurrentSheetPage(), controlId)); });
}

HWND ControlOfModal(int controlId) { return GetDlgItem(ui::ModalWindow(), controlId); }

}  // namespace

// The sample printer with the presets its package brings.
class SheetFocusTest : public SampleSheetTest {
 protected:
  void SetUp() override {
    SampleSheetTest::SetUp();
    InstallSamplePackage(kSample);
  }
};

// Preset Maintenance, a preset of the user's chosen and its name erased: the
// name box refuses to let the focus go, whichever way the person leaves it.
// The message comes once, the dialog stays, and the focus is back in the name
// box, where the name typed next is kept.
TEST_F(SheetFocusTest, AnErasedPresetNameIsRefusedOnceAndKeepsTheFocus) {
  const struct {
    const char* name;
    const char* leave;
  } cases[] = {
      {"a click on the comment", "click 2146"},
      {"Tab", "key tab"},
      {"a click on Close", "mouse left 8"},
      {"Close pressed", "click 8"},
      {"Alt+F4", "key alt+f4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui::ResetDriver();
    Script("click 2002\nlist 2139 data 120\nclick 2145\nkey home\nkey shift+end\nkey delete\n" + std::string(c.leave) +
           "\nanswer ok\n");
    auto stayed = std::make_shared<bool>(false), focused = std::make_shared<bool>(false);
    auto boxes = std::make_shared<size_t>(0);
    ui::Check("after the message", [=] {
      *stayed = ui::ModalWindow() == ui::FindDialogByTemplate(kDialog_MAINTENANCE);
      *focused = GetFocus() == ControlOfModal(kControl_MAINTENANCE_EDIT_PRESETNAME);
      *boxes = ui::MessageBoxLog().size();
    });
    Script("type Duplex Book\nmouse left 8\n");
    auto named = std::make_shared<std::u16string>();
    ui::Check("the preset chosen", [named] {
      *named = ControlText(ui::CurrentSheetPage(), kControl_PRESET_EDIT_PRESETNAME);
    });
    ui::PressSheetButton(PSBTN_CANCEL);
    EXPECT_EQ(RunDocumentSheet(), 0);
    EXPECT_EQ(ui::StuckReport(), "");
    EXPECT_EQ(ui::StepsLeft(), 0u);
    EXPECT_TRUE(*stayed);
    EXPECT_TRUE(*focused);
    EXPECT_EQ(*boxes, 1u);
    EXPECT_EQ(ui::MessageBoxLog().size(), 1u) << "the typed name closes the dialog without a word";
    EXPECT_EQ(*named, u"Duplex Book");
  }
}

// Enter on a focused push button presses that button, as Space does; the
// sheet is not closed by it. About opens its dialog; Restore Defaults takes
// back the landscape chosen before, which the OK at the end returns.
TEST_F(SheetFocusTest, EnterPressesTheFocusedButton) {
  const struct {
    const char* name;
    int page;
    int button;
    bool opensAbout;
  } cases[] = {
      {"About on Favorites", 0, kControl_PRESET_BUTTON_VERSION, true},
      {"About on Basic", 1, kControl_BASIC_BUTTON_VERSION, true},
      {"Restore Defaults on Basic", 1, kControl_BASIC_BUTTON_DEFAULT, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui::ResetDriver();
    ui::SelectSheetPage(c.page);
    Script("click 2027\n");
    FocusOn(c.button);
    ui::PressKey(VK_RETURN);
    auto about = std::make_shared<bool>(false);
    ui::Check("after Enter", [about] { *about = ui::ModalWindow() == ui::FindDialogByTemplate(kDialog_DIALOG_VERSION); });
    if (c.opensAbout) ui::PressKey(VK_ESCAPE);
    ui::PressSheetButton(PSBTN_OK);
    DEVMODEW returned{};
    EXPECT_EQ(RunDocumentSheet(&returned), 1);
    EXPECT_EQ(ui::StuckReport(), "");
    EXPECT_EQ(ui::StepsLeft(), 0u) << "Enter closed the sheet";
    EXPECT_EQ(*about, c.opensAbout);
    EXPECT_EQ(returned.dmOrientation, c.opensAbout ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT);
  }
}

// A dialog or a nested sheet opened by Space from its button, then closed
// (by Enter on its OK, by Escape, by Alt+F4): the button has the focus again,
// so Space opens it again. After a message box, the list that asked has it.
TEST_F(SheetFocusTest, TheFocusComesBackWhenADialogClosesAndSpaceOpensItAgain) {
  const struct {
    const char* name;
    int page;
    int button;
    UINT closeKey;
    unsigned held;
  } cases[] = {
      {"About closed by Enter", 0, kControl_PRESET_BUTTON_VERSION, VK_RETURN, ui::kNoKeys},
      {"About closed by Escape", 1, kControl_BASIC_BUTTON_VERSION, VK_ESCAPE, ui::kNoKeys},
      {"About closed by Alt+F4", 1, kControl_BASIC_BUTTON_VERSION, VK_F4, ui::kAlt},
      {"Margins closed by Escape", 2, kControl_FINISH_BUTTON_MARGIN, VK_ESCAPE, ui::kNoKeys},
      {"Detailed Settings closed by Escape", 0, kControl_PRESET_BUTTON_CHANGE, VK_ESCAPE, ui::kNoKeys},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui::ResetDriver();
    auto sheet = std::make_shared<HWND>();
    auto opened = std::make_shared<std::vector<bool>>();
    auto back = std::make_shared<bool>(false);
    auto isOpen = [sheet, opened] {
      HWND modal = ui::ModalWindow();
      opened->push_back(modal && modal != *sheet);
    };
    ui::SelectSheetPage(c.page);
    ui::Check("the sheet", [sheet] { *sheet = ui::ModalWindow(); });
    FocusOn(c.button);
    ui::PressKey(VK_SPACE);
    ui::Check("opened", isOpen);
    ui::PressKeys(c.closeKey, c.held);
    ui::Check("the focus", [back, c] { *back = GetFocus() == GetDlgItem(ui::CurrentSheetPage(), c.button); });
    ui::PressKey(VK_SPACE);
    ui::Check("opened again", isOpen);
    ui::PressKey(VK_ESCAPE);
    ui::PressSheetButton(PSBTN_CANCEL);
    EXPECT_EQ(RunDocumentSheet(), 0);
    EXPECT_EQ(ui::StuckReport(), "");
    EXPECT_EQ(ui::StepsLeft(), 0u);
    EXPECT_EQ(*opened, (std::vector<bool>{true, true}));
    EXPECT_TRUE(*back);
  }

  ui::ResetDriver();
  auto onList = std::make_shared<bool>(false);
  Script("combo 2007 text Bypass Tray\nanswer ok\n");
  ui::Check("the focus", [onList] { *onList = GetFocus() == GetDlgItem(ui::CurrentSheetPage(), kControl_PRESET_CHOICE_SOURCETRAY); });
  ui::PressSheetButton(PSBTN_CANCEL);
  EXPECT_EQ(RunDocumentSheet(), 0);
  EXPECT_EQ(ui::StuckReport(), "");
  EXPECT_EQ(ui::MessageBoxLog().size(), 1u);
  EXPECT_TRUE(*onList) << "after the bypass tray's reminder";
}

// Tab round the Margins dialog: every stop is shown, enabled and larger than
// the 1 x 1 pixel the dialog collapses the controls it does not use to, and
// the round comes back to where it began.
TEST_F(SheetFocusTest, TabInTheMarginsDialogMeetsOnlyControlsAPersonSees) {
  constexpr int kPresses = 60;
  auto met = std::make_shared<std::vector<HWND>>();
  auto look = [met] { met->push_back(GetFocus()); };
  ui::SelectSheetPage(2);
  Script("click 2607\n");
  ui::Check("the first stop", look);
  for (int i = 0; i < kPresses; ++i) {
    ui::PressKey(VK_TAB);
    ui::Check("the stop", look);
  }
  auto judged = std::make_shared<std::vector<std::string>>();
  ui::Check("each stop as it looks", [met, judged] {
    for (HWND stop : *met) {
      RECT r{};
      GetWindowRect(stop, &r);
      if (!stop || !IsWindowVisible(stop) || !IsWindowEnabled(stop) || r.right - r.left <= 1 || r.bottom - r.top <= 1)
        judged->push_back(std::to_string(GetDlgCtrlID(stop)));
    }
  });
  ui::PressKey(VK_ESCAPE);
  ui::PressSheetButton(PSBTN_CANCEL);
  EXPECT_EQ(RunDocumentSheet(), 0);
  EXPECT_EQ(ui::StuckReport(), "");
  ASSERT_EQ(met->size(), size_t(kPresses + 1));
  EXPECT_EQ(*judged, std::vector<std::string>{}) << "stops a person cannot see";
  size_t round = 0;
  for (size_t i = 1; i < met->size() && !round; ++i)
    if ((*met)[i] == met->front()) round = i;
  EXPECT_GT(round, 10u) << "the round comes back to its first stop";
  for (size_t i = round; i < met->size(); ++i) EXPECT_EQ((*met)[i], (*met)[i - round]);
}

// Alt+F4 closes the sheet as Cancel, and a dialog as its Cancel: the change
// made in the Margins dialog is kept by its OK and dropped by Alt+F4. (The
// preset maintenance dialog, which has no Cancel, closes as its Close: above.)
TEST_F(SheetFocusTest, AltF4ClosesAsCancel) {
  ui::PressSheetButton(PSBTN_OK);
  std::vector<BYTE> untouched;
  ASSERT_EQ(RunDocumentSheet(nullptr, &untouched), 1);
  const struct {
    const char* name;
    const char* script;
    LONG result;
    bool kept;
  } cases[] = {
      {"the sheet", "combo 2017 text A4\nkey alt+f4\n", 0, false},
      {"the Margins dialog's OK", "page 2\nclick 2607\nclick 4008\nclick 1\nok\n", 1, true},
      {"the Margins dialog by Alt+F4", "page 2\nclick 2607\nclick 4008\nkey alt+f4\nok\n", 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui::ResetDriver();
    Script(c.script);
    std::vector<BYTE> returned;
    EXPECT_EQ(RunDocumentSheet(nullptr, &returned), c.result);
    EXPECT_EQ(ui::StuckReport(), "");
    EXPECT_EQ(ui::StepsLeft(), 0u);
    if (c.result) {
      EXPECT_EQ(returned != untouched, c.kept);
    }
  }
}
