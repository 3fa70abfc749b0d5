// The sample printer's sheets as a person uses them: every control shown
// enabled does what it shows, a dialog opens with what it shows and takes
// it back untouched, a question's answer shows on every list it changes,
// and the sample's rules say what its words do. Each case runs on a sheet
// of its own, from the sheet's first page or from a dialog opened on it.
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>
#include "settings/catalogue/dialog_ids.h"
#include "sheets_fixture.h"
#include "ui64/sheets/sub_dialogs.h"
#include "windows/window_driver.h"

namespace ui = zolp::ui;

// The sample printer with its whole package, as the demo installs it: its
// stamps and chapter limits come from the model list.
class ControlsDoWhatTheyShowTest : public SampleSheetTest {
 protected:
  void SetUp() override {
    UiSheetTest::SetUp();
    AddSamplePackage(kSample);
  }
};

namespace {

// The Favorites page's scales.
const std::vector<int> kFavoritesPageScales = {kControl_PRESET_EDIT_SCALE, kControl_PRESET_EDIT_SCALE_V,
                                          kControl_PRESET_EDIT_SCALE_H};
// The choice of the binding along the long edge of an upright page.
constexpr uint32_t kBindingLongEdgeUpright = 3201;

const char kBypassTrayReminder[] = "Load the paper in the bypass tray before printing.";
const char kFilmTwoSidedQuestion[] = "Film cannot be printed on both sides. Do you want to print on plain paper instead?";

std::string ShownAsAscii(const std::u16string& text) { return std::string(text.begin(), text.end()); }

std::string WindowTextOf(HWND control) {
  WCHAR text[128] = {};
  GetWindowTextW(control, text, 128);
  return ShownAsAscii(text);
}

// What a case found: each listed control as acting, greyed or hidden, the
// texts, the list's selected item, the focus, whether the dialog is open.
struct SeenInCase {
  std::vector<std::pair<int, std::string>> states, texts;
  uint32_t selected = 0;
  int focus = 0;
  bool dialogOpen = false;
};

std::string ActingStateOf(HWND control) {
  if (!control || !IsWindowVisible(control)) return "hidden";
  return IsWindowEnabled(control) ? "acting" : "greyed";
}

}  // namespace

TEST_F(ControlsDoWhatTheyShowTest, EachControlShownDoesWhatItShows) {
  struct Case {
    const char* what;
    int dialog;  // opened from the first page before the steps; 0: the sheet's pages
    const char* steps;
    std::vector<int> acting, greyed, hidden;
    std::vector<std::pair<int, std::string>> texts;
    int list = 0;  // a list whose selected item's data is `selected`
    uint32_t selected = 0;
    int focus = 0;  // the control that has the focus, when not 0
    const char* after = "";  // steps once the case has looked
    std::vector<std::string> messages;
  } cases[] = {
      {"the Favorites scales while scaling is off", 0, "", {}, kFavoritesPageScales, {kControl_PRESET_BUTTON_INIT}, {},
       0, 0, 0, "", {}},
      {"the Favorites scale for a zoom", 0, "page 1\ncombo 2069 data 1\npage 0\n", {kControl_PRESET_EDIT_SCALE},
       {kControl_PRESET_EDIT_SCALE_V, kControl_PRESET_EDIT_SCALE_H}, {}, {}, 0, 0, 0, "", {}},
      {"the Favorites scales across and down", 0, "page 1\ncombo 2069 data 1\ncombo 2070 data 7183\npage 0\n",
       {kControl_PRESET_EDIT_SCALE_V, kControl_PRESET_EDIT_SCALE_H}, {kControl_PRESET_EDIT_SCALE}, {}, {}, 0, 0, 0, "",
       {}},
      {"a built-in stamp", 0, "page 2\n", {kControl_EDIT_BUTTON_STAMP}, {kControl_EDIT_BUTTON_STAMP_DEL}, {}, {}, 0, 0,
       0, "", {}},
      {"the stamp dialog opened on the chosen stamp and taken untouched", 0, "page 2\nclick 2090\n", {}, {}, {},
       {{kControl_STAMP_CHAR_EDIT_NAME, "CONFIDENTIAL"}, {kControl_STAMP_CHAR_CHOICE_FONT, "Arial"},
        {kControl_STAMP_CHAR_EDIT_SIZE, "60pt"}},
       0, 0, 0, "click 1022 1\n", {}},
      {"the user's own stamp", 0,
       "page 2\nclick 2091\nclick 1022 2310\ntype Draft copy\nclick 1022 2312\ntype DRAFT\nclick 1022 1\n",
       {kControl_EDIT_BUTTON_STAMP, kControl_EDIT_BUTTON_STAMP_DEL}, {}, {}, {}, 0, 0, 0, "", {}},
      {"the chapter list empty", kDialog_DIALOG_CHAPTER, "", {kControl_CHAPTER_BUTTON_ADD},
       {kControl_CHAPTER_BUTTON_DELLALL}, {}, {}, 0, 0, 0, "", {}},
      {"a chapter listed", kDialog_DIALOG_CHAPTER, "click 1044 2776\ntype 3\nclick 1044 2792\n",
       {kControl_CHAPTER_BUTTON_DELLALL}, {}, {}, {}, 0, 0, 0, "", {}},
      {"an emptied preset name", kDialog_DIALOG_SAVE_PRESET,
       "click 1032 2452\nkey home\nkey shift+end\nkey delete\nclick 1032 1\nanswer ok\n", {}, {}, {},
       {{kControl_SAVE_PRESET_EDIT_PRESETNAME, ""}}, 0, 0, kControl_SAVE_PRESET_EDIT_PRESETNAME, "",
       {"Enter a name for the preset."}},
      {"the binding edge after the film question", 0, "page 1\ncombo 2064 data 7151\npage 2\nclick 2086\nanswer ok\n",
       {kControl_EDIT_CHOICE_DUPLEX_TYPE}, {}, {}, {}, kControl_EDIT_CHOICE_DUPLEX_TYPE, kBindingLongEdgeUpright, 0, "",
       {kFilmTwoSidedQuestion}},
      {"the bypass tray on Favorites", 0, "combo 2007 data 4\nanswer ok\n", {}, {}, {}, {}, 0, 0, 0, "",
       {kBypassTrayReminder}},
      {"the bypass tray on Basic", 0, "page 1\ncombo 2007 data 4\nanswer ok\n", {}, {}, {}, {}, 0, 0, 0, "",
       {kBypassTrayReminder}},
  };
  // Each case's findings outlive its sheet: a step of a case that stuck may
  // still run on the next one's.
  std::vector<SeenInCase> found(std::size(cases));
  for (size_t n = 0; n < std::size(cases); ++n) {
    const Case& c = cases[n];
    SCOPED_TRACE(c.what);
    // A case starts with no step, message or report of the one before.
    ui::ResetDriver();
    // Opened as the page's button opens it.
    if (c.dialog)
      ui::AddStep("open the dialog", [&c] { OpenSubDialog(ShownContext(), 4, uint16_t(c.dialog), ui::CurrentSheetPage()); });
    std::string error;
    ASSERT_TRUE(ui::AddScriptText(c.steps, &error)) << error;
    SeenInCase& seen = found[n];
    ui::Check(c.what, [&seen, &c] {
      ui::PaintPending();
      HWND window = c.dialog ? ui::FindDialogByTemplate(c.dialog) : ui::CurrentSheetPage();
      seen.dialogOpen = c.dialog && window;
      for (const std::vector<int>* ids : {&c.acting, &c.greyed, &c.hidden})
        for (int id : *ids) seen.states.emplace_back(id, ActingStateOf(window ? GetDlgItem(window, id) : nullptr));
      // The stamp dialog is a dialog of its own in front of the page.
      for (const auto& [id, text] : c.texts) {
        HWND front = ui::ModalWindow();
        HWND control = front ? GetDlgItem(front, id) : nullptr;
        seen.texts.emplace_back(id, control ? WindowTextOf(control) : "(none)");
      }
      if (HWND list = c.list && window ? GetDlgItem(window, c.list) : nullptr) {
        const LRESULT i = SendMessageW(list, LB_GETCURSEL, 0, 0);
        seen.selected = i >= 0 ? uint32_t(SendMessageW(list, LB_GETITEMDATA, WPARAM(i), 0)) : 0;
      }
      if (HWND focus = GetFocus()) seen.focus = GetDlgCtrlID(focus);
    });
    ASSERT_TRUE(ui::AddScriptText(c.after, &error)) << error;
    // Cancelled in this step, before the sheet's Cancel: a step that only
    // queued the click would leave the dialog in front of the sheet's button.
    if (c.dialog) ui::AddStep("close the dialog", [&c] {
        if (HWND dialog = ui::FindDialogByTemplate(c.dialog)) SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
      });
    ui::PressSheetButton(PSBTN_CANCEL);
    RunDocumentSheet();
    EXPECT_EQ(ui::StuckReport(), "");

    std::vector<std::pair<int, std::string>> states;
    for (const auto& [ids, state] :
         {std::pair{&c.acting, "acting"}, std::pair{&c.greyed, "greyed"}, std::pair{&c.hidden, "hidden"}})
      for (int id : *ids) states.emplace_back(id, state);
    EXPECT_EQ(seen.states, states);
    EXPECT_EQ(seen.texts, c.texts);
    if (c.list) {
      EXPECT_EQ(seen.selected, c.selected);
    }
    if (c.focus) {
      EXPECT_EQ(seen.focus, c.focus);
      EXPECT_TRUE(seen.dialogOpen) << "the dialog stays open for a correction";
    }
    std::vector<std::string> messages;
    for (const ui::MessageBoxRecord& box : ui::MessageBoxLog()) messages.push_back(ShownAsAscii(box.text));
    EXPECT_EQ(messages, c.messages);
  }
}
