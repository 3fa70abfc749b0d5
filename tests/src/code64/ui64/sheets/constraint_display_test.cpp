// The constraints on the pages: a changed value judged by the sample's rules
// (the box, the answer that keeps or takes the change back, the numeric edit
// that asks afterwards, the follow-up dialog's guard), and the page refresh
// (the preset choice, hidden and disabled controls, information icons).
#include <gtest/gtest.h>
#include <algorithm>
#include "description/block/description_block.h"
#include "persistence/system/resource_strings.h"
#include "settings/context/option_helpers.h"
#include "settings/fields/field_access.h"
#include "sheets_fixture.h"
#include "ui64/controls/value_application.h"
#include "ui64/services/constraint_state.h"
#include "ui64/services/control_lookups.h"
#include "ui64/sheets/page_refresh.h"

namespace ui = zolp::ui;

namespace {

// Drives the constraint code on real property sheets and checks both what it returns and what the
// user would see. Steps and answers are queued with the window driver first and run while
// RunSheet, or a modal dialog, pumps messages; the expectations after it then read the message-box
// log. Since the queued lambdas capture locals by reference, those locals must live until the
// sheet has closed. Two tests need no sheet and call the rule message or the page refresh directly
// on a context.
constexpr DWORD kInfoIconStyle = 0x5081000E;

// An unknown name is reported but does not stop the test; the 0 returned merely avoids reading a
// null entry.
uint32_t ChoiceOf(const char* valueName) {
  const ValueNameEntry* v = FindValueByName(valueName);
  EXPECT_TRUE(v) << valueName;
  return v ? v->choiceId : 0;
}

// The information icon of the control: a child of the page that points to the
// control record and is not the control's own window.
HWND InfoIconOf(HWND page, const ControlRecord* control) {
  for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (child != control->window && GetWindowLongPtrW(child, GWLP_USERDATA) == LONG_PTR(control)) return child;
  return nullptr;
}

}  // namespace

class ConstraintDisplayTest : public UiSheetTest {
 protected:
  // Loads the expected text through the same context as the code under test, so the comparison
  // does not depend on the wording or the language.
  std::u16string Resource(SettingsContext* ctx, UINT id) {
    WCHAR text[kTextBufferChars] = {};
    LoadResourceString(ctx, id, text, kTextBufferChars, 0);
    return text;
  }
};

TEST_F(ConstraintDisplayTest, RuleAnswersKeepOrTakeBackTheChange) {
  struct Case {
    const char* name;
    WORD pageId;
    int pageIndex;  // in the sheet of pages 1001, 1003 and 1004
    WORD controlId;
    const char* value;  // the value chosen, or null for the number
    uint32_t number;
    int answer;  // the user's answer to the rule's box
    int result;  // of ApplyControlValue
    bool kept;
    UINT textId;
    UINT style;
  } cases[] = {
      {"Cancel takes short-edge binding back", 1003, 1, 2087, "IDS_DUPLEX_SHORTEDGE_PORTRAIT", 0, IDCANCEL, 1, false,
       18000, MB_OKCANCEL | MB_ICONEXCLAMATION},
      {"OK keeps short-edge binding", 1003, 1, 2087, "IDS_DUPLEX_SHORTEDGE_PORTRAIT", 0, IDOK, 0, true, 18000,
       MB_OKCANCEL | MB_ICONEXCLAMATION},
      {"an information rule keeps the top punch", 1004, 2, 2102, "IDS_PUNCH_TOP", 0, IDOK, 0, true, 18002,
       MB_OK | MB_ICONINFORMATION},
      // The box comes once the edit is done; its answer no longer changes the number.
      {"a numeric edit asks afterwards", 1001, 0, 2016, nullptr, 350, IDCANCEL, 0, true, 18014,
       MB_OKCANCEL | MB_ICONEXCLAMATION},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs an empty queue and log, because the check below expects exactly one message
    // box. The new context keeps the previous case's choice from carrying over.
    ui::ResetDriver();
    SettingsContext* ctx = SheetContext();
    ASSERT_TRUE(ctx);
    PageRecord* page = FindPageById(ctx, c.pageId);
    ControlRecord* control = FindControlByControlId(ctx, page, c.controlId);
    ASSERT_TRUE(control && control->optionNode);
    const uint32_t before = GetControlChoice(ctx, control);
    const uint32_t value = c.value ? ChoiceOf(c.value) : c.number;
    // If both were equal, a change that was kept could not be told from one that was taken back.
    ASSERT_NE(before, value);
    // Neither 0 nor 1, so a step that never ran cannot pass for a result.
    int result = -1;
    ui::SelectSheetPage(c.pageIndex);
    ui::AddStep("choose the value", [&] {
      // For a list choice the rule's box opens inside this call, so the user's answer decides the
      // result: 1 when the change is taken back, 0 when it stays. A number returns 0 at once and
      // leaves a posted message behind.
      result = ApplyControlValue(ctx, page, control, value, 1);
      MSG waiting{};
      // PM_NOREMOVE leaves the message in the queue; taking it out would keep the page from ever
      // showing the box that the log check expects.
      bool posted = PeekMessageW(&waiting, page->window, kRuleMessage, kRuleMessage, PM_NOREMOVE);
      EXPECT_EQ(posted, c.value == nullptr);
      if (posted) {
        EXPECT_EQ(waiting.wParam, WPARAM(c.controlId));
        // The edit has only asked for its box so far; it appears when the page handles the posted
        // message, after this step.
        EXPECT_TRUE(ui::MessageBoxLog().empty());
      }
    });
    ui::AnswerMessageBox(c.answer);
    ui::Check("the choice", [&] {
      EXPECT_EQ(result, c.result);
      EXPECT_EQ(GetControlChoice(ctx, control), c.kept ? value : before);
    });
    ui::PressSheetButton(PSBTN_CANCEL);
    RunSheet(ctx, {1001, 1003, 1004});
    EXPECT_EQ(ui::StuckReport(), "");
    ASSERT_EQ(ui::MessageBoxLog().size(), 1u);
    const ui::MessageBoxRecord& box = ui::MessageBoxLog()[0];
    EXPECT_EQ(box.text, Resource(ctx, c.textId));
    EXPECT_FALSE(box.text.empty());
    EXPECT_EQ(box.caption, kPrinter);
    EXPECT_EQ(box.style, c.style);
  }
}

TEST_F(ConstraintDisplayTest, AMessageWithoutARowShowsNothing) {
  SettingsContext* ctx = SheetContext();
  ASSERT_TRUE(ctx);
  AlertRecord alert{};
  // The buttons are filled in to show that they alone open nothing: without a text row the result
  // is 0 and no box appears.
  alert.messageSymbolId = 1;  // no message row has it
  alert.buttons = MB_OKCANCEL;
  EXPECT_EQ(ShowRuleMessage(ctx, &alert, nullptr), 0);
  EXPECT_TRUE(ui::MessageBoxLog().empty());
}

TEST_F(ConstraintDisplayTest, TheFollowUpDialogOfAnOptionOpensOnceUntilADialogEnds) {
  SettingsContext* ctx = SheetContext();
  ASSERT_TRUE(ctx);
  PageRecord* page = FindPageById(ctx, 1004);
  ControlRecord* sort = FindControlByControlId(ctx, page, 2709);
  ControlRecord* punch = FindControlByControlId(ctx, page, 2102);
  ASSERT_TRUE(sort && sort->optionNode && punch && punch->optionNode);
  // Sorting on names the sort dialog; off names none.
  SetControlChoice(ctx, sort, 0);
  EXPECT_EQ(OpenRuleDialog(ctx, page, sort->optionNode, 0), 0);
  SetControlChoice(ctx, sort, 1);
  // Queued now, but it runs inside the modal loop of the OpenRuleDialog call further down. That
  // call blocks until the dialog ends, so its checks and the click on OK must be queued before it.
  ui::Check("the sort dialog is open", [&] {
    EXPECT_TRUE(ui::ModalWindow());
    EXPECT_EQ(ctx->workArea->dialogs.ruleDialogOption, sort->optionNode);
    // The same option again while its dialog is open: none.
    EXPECT_EQ(OpenRuleDialog(ctx, page, sort->optionNode, 0), 0);
    // Applying the value again takes the same path as a user's second click; the guard has to stop
    // that one too, or a second dialog would open on top of the first.
    EXPECT_EQ(ApplyControlValue(ctx, page, sort, 1, 1), 0);
    // Messages that end no dialog leave the guard.
    NMHDR changing{nullptr, 0, UINT(PSN_SETACTIVE)};
    ResetRuleDialogGuard(ctx, WM_NOTIFY, 0, LPARAM(&changing), 0);
    ResetRuleDialogGuard(ctx, WM_COMMAND, MAKEWPARAM(2709, BN_CLICKED), 0, 0);
    // Still 0 after both messages, which shows that neither activating a page nor clicking a
    // control released the guard.
    EXPECT_EQ(OpenRuleDialog(ctx, page, sort->optionNode, 0), 0);
  });
  // OK ends the dialog and the guard.
  ui::Click(IDOK);
  // Returns 1 once the dialog has been shown and closed, as opposed to the 0 of a call that opened
  // none.
  EXPECT_EQ(OpenRuleDialog(ctx, page, sort->optionNode, 0), 1);
  EXPECT_EQ(ctx->workArea->dialogs.ruleDialogGuard, 0u);
  ui::Click(IDOK);
  // The same option opens its dialog a second time, so the guard lasts only as long as the dialog.
  EXPECT_EQ(OpenRuleDialog(ctx, page, sort->optionNode, 0), 1);
  EXPECT_EQ(ui::StuckReport(), "");
  // A rule follow-up without a condition that holds shows nothing.
  EXPECT_EQ(RunRuleFollowUp(ctx, page, punch->optionNode), 0);
  EXPECT_TRUE(ui::MessageBoxLog().empty());
}

TEST_F(ConstraintDisplayTest, ThePresetChoiceFallsToChangedOnlyForFieldsThatCount) {
  SettingsContext* ctx = SheetContext();
  ASSERT_TRUE(ctx);
  // The comment's field is taken from its control on page 1007, and its id is used in the table
  // below.
  const FieldEntry* comment =
      FindControlByControlId(ctx, FindPageById(ctx, 1007), 2146)->field.entry;
  ASSERT_TRUE(comment);
  // Each case starts at preset 120 and marks one field as changed; 118 means the preset fell to
  // "changed". The copies, for example, give 118 on page 1001 in mode 0, but leave 120 on pages
  // 1007 and 1032, or on the same page in mode 1.
  struct Case {
    const char* name;
    uint16_t pageId;
    uint16_t fieldId;
    uint64_t uiMode;  // zdmPresentUIMode
    uint32_t expected;
  } cases[] = {
      {"the preset name", 1001, kField_wdmPresetName, 0, 120},
      {"the mode switch", 1001, kField_zdmUIModeChange, 0, 120},
      {"the log code", 1001, kField_zdmLogCode, 0, 120},
      {"the chapter count", 1001, kField_wdmChapterNum, 0, 120},
      {"the preset comment", 1001, uint16_t(comment->id), 0, 120},
      {"the copies", 1001, kField_dmCopies, 0, 118},
      {"the orientation on another page", 1004, kField_dmOrientation, 0, 118},
      {"the copies on the maintenance page", 1007, kField_dmCopies, 0, 120},
      {"the copies on the save-preset dialog", 1032, kField_dmCopies, 0, 120},
      {"the copies in the other mode", 1001, kField_dmCopies, 1, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetOptionChoice(ctx, kField_zdmPresetNo, 120);
    SetOptionValue(ctx, kField_zdmPresentUIMode, c.uiMode);
    // This follows the two setters so that no mark of theirs remains and the field marked next is
    // the only changed one.
    ClearFieldChanges(ctx);
    FindFieldDescriptor(ctx, c.fieldId)->state |= 1;
    RefreshPage(ctx, FindPageById(ctx, c.pageId), 0);
    EXPECT_EQ(GetOptionChoice(ctx, kField_zdmPresetNo), c.expected);
    // The refresh uses up the change marks in every case, also where the preset stays at 120;
    // otherwise an old mark could count at a later refresh.
    EXPECT_EQ(AnyFieldChanged(ctx), 0);
  }
}

TEST_F(ConstraintDisplayTest, RefreshSetsStatesAndInformationIcons) {
  SettingsContext* ctx = SheetContext();
  ASSERT_TRUE(ctx);
  ui::Check("a label disabled for a stated reason gets its icon", [&] {
    PageRecord* page = FindPageById(ctx, 1001);
    ControlRecord* label = FindControlByControlId(ctx, page, 2013);
    // Without an option node, no option decides this label's state, so the bits set by hand below
    // are what the refresh acts on.
    ASSERT_TRUE(label && label->window && !label->optionNode);
    const RECT r = ChildRect(page->window, label->window);
    label->infoStringId = 2004;
    // The icon is 20 pixels high. A control of 14 pixels gets it aligned at the bottom: top + 14 -
    // 20, so 6 pixels above the control's top. At 20 both rules give the same place, and 21 checks
    // the taller side.
    struct Height {
      int pixels;
      LONG top;  // of the icon: the control's top when taller than 20, else bottom - 20
    } heights[] = {{21, r.top}, {20, r.top}, {14, r.top + 14 - 20}};
    for (const Height& h : heights) {
      SCOPED_TRACE(h.pixels);
      MoveWindow(label->window, r.left, r.top, r.right - r.left, h.pixels, FALSE);
      label->state = 0x4;  // disabled bits, as a module leaves them
      // Window and state disagree on purpose: the window is enabled while the state says disabled,
      // so the disabled window seen afterwards is the refresh's doing.
      EnableWindow(label->window, TRUE);
      RefreshPage(ctx, page, 1);
      EXPECT_FALSE(IsWindowEnabled(label->window));
      HWND icon = InfoIconOf(page->window, label);
      ASSERT_TRUE(icon);
      const RECT i = ChildRect(page->window, icon);
      EXPECT_EQ(i.left, std::max<LONG>(0, r.left - 20));
      // Near the page's edge the computed place can be negative and is held at 0: a 14-pixel
      // control at top 3 would give -3.
      EXPECT_EQ(i.top, std::max<LONG>(0, h.top));
      EXPECT_EQ(i.right - i.left, 20);
      EXPECT_EQ(i.bottom - i.top, 20);
      EXPECT_EQ(DWORD(GetWindowLongPtrW(icon, GWL_STYLE)), kInfoIconStyle);
      // GetDlgItem finds a child by its id, so an icon with the control's id could be returned in
      // place of the control.
      EXPECT_NE(GetDlgCtrlID(icon), label->controlId);
      EXPECT_EQ(GetWindow(label->window, GW_HWNDNEXT), icon);  // right behind the control
      // Enabled again: the icon goes.
      label->state = 0;
      // The second refresh must remove the icon, or the next height would find the old one at its
      // old place.
      RefreshPage(ctx, page, 1);
      EXPECT_TRUE(IsWindowEnabled(label->window));
      EXPECT_FALSE(InfoIconOf(page->window, label));
    }
    // Started without permission from the spooler: the texts are dropped for good.
    SetOptionValue(ctx, kField_zdmOSKind, 1);
    SetOptionValue(ctx, kField_zdmNoPermission, 1);
    SetOptionValue(ctx, kField_zdmCallSrc, 1);
    // The second text and its switch field are filled in as well, so that the checks below can
    // show the refresh clearing all three members, not just the first text.
    label->altInfoStringId = 6000;
    label->switchField = kField_zdmCallSrc;
    label->state = 0x4;
    EnableWindow(label->window, TRUE);
    RefreshPage(ctx, page, 1);
    EXPECT_FALSE(IsWindowEnabled(label->window));
    EXPECT_FALSE(InfoIconOf(page->window, label));
    EXPECT_EQ(label->infoStringId, 0);
    EXPECT_EQ(label->altInfoStringId, 0);
    EXPECT_EQ(label->switchField, 0);
    // The context is shared with the next step on page 1004, which must not run under the missing
    // permission.
    SetOptionValue(ctx, kField_zdmNoPermission, 0);
    label->state = 0;
  });
  ui::SelectSheetPage(1);
  ui::Check("a control hidden by its option is disabled and has no icon", [&] {
    PageRecord* page = FindPageById(ctx, 1004);
    ControlRecord* staple = FindControlBySymbolName(ctx, page, "ZPD_IDC_FINISH_CHOICE_STAPLE_TYPE");
    ASSERT_TRUE(staple && staple->window && staple->optionNode);
    ASSERT_EQ(IsOptionChoiceDisabled(ctx, staple->optionNode, staple->controlId), 1);  // no tandem unit
    // A reason text is set even so: the missing icon below then comes from the control being
    // hidden, not from a lack of text.
    staple->infoStringId = 6002;
    RefreshPage(ctx, page, 1);
    // The 0x4 used above for a disabled control, together with 0x1. Here the refresh derived both
    // from the option; the test set no state itself.
    EXPECT_EQ(staple->state, 0x5);
    EXPECT_FALSE(IsWindowVisible(staple->window));
    EXPECT_FALSE(IsWindowEnabled(staple->window));
    EXPECT_FALSE(InfoIconOf(page->window, staple));
  });
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {1001, 1004});
  EXPECT_EQ(ui::StuckReport(), "");
}

TEST_F(ConstraintDisplayTest, TheIconShowsItsTextOnAClick) {
  SettingsContext* ctx = SheetContext();
  ASSERT_TRUE(ctx);
  ControlRecord* label = nullptr;
  ui::Check("an icon", [&] {
    PageRecord* page = FindPageById(ctx, 1001);
    label = FindControlByControlId(ctx, page, 2013);
    label->infoStringId = 6002;
    label->state = 0x4;
    EnableWindow(label->window, TRUE);
    RefreshPage(ctx, page, 1);
    HWND icon = InfoIconOf(page->window, label);
    ASSERT_TRUE(icon);
    POINT centre = ui::ScreenCentre(icon);
    // HTTRANSPARENT would hand the mouse to the page underneath, and the icon would never receive
    // a click.
    EXPECT_EQ(SendMessageW(icon, WM_NCHITTEST, 0, MAKELPARAM(centre.x, centre.y)), HTCLIENT);
    // The button comes up over the icon.
    PostMessageW(icon, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  });
  ui::AnswerMessageBox(IDOK);
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {1001});
  EXPECT_EQ(ui::StuckReport(), "");
  ASSERT_EQ(ui::MessageBoxLog().size(), 1u);
  EXPECT_EQ(ui::MessageBoxLog()[0].text, Resource(ctx, 6002));
  EXPECT_EQ(ui::MessageBoxLog()[0].caption, kPrinter);
  EXPECT_EQ(ui::MessageBoxLog()[0].style, UINT(MB_ICONINFORMATION));
}
