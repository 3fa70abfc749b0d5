// The watermark module on the real dialog templates: the stamp list and its
// buttons, the stamp dialogs' initialisation, the font combos and the margin
// dialog's layout.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "control_items.h"
#include "persistence/modules/general_module.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/context/feature_modules.h"
#include "settings/context/module_events.h"
#include "settings/context/option_helpers.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "sheets_fixture.h"
#include "ui64/modules/module_procedures.h"
#include "ui64/modules/stamp_lists.h"
#include "ui64/sheets/sub_dialogs.h"

namespace ui = zolp::ui;

namespace {


// Widens char by char, which is right for ASCII text only; a multi-byte character would come out
// as several wrong units.
std::u16string U16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

}  // namespace

// Calls the module's message, notify and command procedures directly on pages made from the real
// templates, without running a property sheet. The tests share one context per fixture, whose
// watermark fields serve both as the current settings and as the buffer through which stamps are
// loaded and saved.
class WatermarkModuleTest : public UiSheetTest {
 protected:
  void SetUp() override {
    UiSheetTest::SetUp();
    CreateDirectoryW(u"C:\\_zolp", nullptr);  // where the user-settings INI keeps the stamps
    ctx_ = SheetContext();
    ASSERT_NE(ctx_, nullptr);
    SetOptionValue(ctx_, kField_zdmLanguageID, 1);  // the "us" sections of the stamps
    host_ = CreateWindowExW(0, u"Static", u"host", WS_POPUP, 40, 30, 800, 600, nullptr, nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    // Destroying the host takes the windows under it along, so the page records drop their handles
    // first and none is left pointing at a dead window.
    for (PageRecord* p : shown_) p->window = nullptr;
    if (host_) DestroyWindow(host_);
    UiSheetTest::TearDown();
  }

  // Stamps 0 to n-1 as text stamps named "Stamp <i>"; a kind of 0 for stamp
  // `unreadable` (when given).
  void MakeStamps(int n, int unreadable = -1) {
    // Starting from zero lets the saves append in order, each at the index equal to the current
    // count. The loop writes through the context's own fields, so afterwards the settings hold the
    // last stamp made; tests that need other settings set them after this call.
    SetStampCount(ctx_, 0);
    for (int i = 0; i < n; ++i) {
      SetOptionValue(ctx_, kField_zdmWmKind, i == unreadable ? 0 : 1);
      SetFieldString(ctx_, FindFieldDescriptor(ctx_, kField_wdmWmCharName), U16("Stamp " + std::to_string(i)).c_str());
      // A fatal assertion here leaves only this helper; the calling test carries on with fewer
      // stamps.
      ASSERT_EQ(SaveStampByIndex(ctx_, i), 1);
    }
    ASSERT_EQ(GetStampCount(ctx_), n);
  }

  // The dialog made from its template with its controls bound to their windows.
  PageRecord* Show(WORD id) {
    // A null page is returned for the caller to assert on and is not recorded, since TearDown
    // dereferences every recorded page.
    PageRecord* page = ShowPage(ctx_, id, host_);
    if (!page) return nullptr;
    shown_.push_back(page);
    return page;
  }
  // An id of 0 sends the message with no control, which is how the tests address the dialog
  // itself.
  int Send(PageRecord* page, WORD id, UINT message, WPARAM wParam = 0) {
    ControlRecord* control = id ? FindControlByControlId(ctx_, page, id) : nullptr;
    return WatermarkModuleMessageProc(ctx_, page, control, message, wParam, 0, nullptr);
  }
  // Packs the control id into the low word and the notification code into the high word, as
  // Windows does for WM_COMMAND.
  int Command(PageRecord* page, WORD id, WORD code = BN_CLICKED) {
    return Send(page, id, WM_COMMAND, MAKEWPARAM(id, code));
  }
  // The state event 3 gives the button: -1 unsettled, else 1 disabled, 0 enabled.
  int ButtonState(PageRecord* page, WORD id) {
    FontControlEvent e{FindControlByControlId(ctx_, page, id), &page->pageId, nullptr, 0};
    uint16_t state = 0;
    e.state = &state;
    if (!WatermarkModuleNotify(ctx_, kModuleEventControlState, &e, nullptr)) return -1;
    EXPECT_EQ(e.out, 1);
    return (state & kControlDisabledBits) ? 1 : 0;
  }
  // CB_SETCURSEL sent by a program raises no CBN_SELCHANGE, so the notification is sent by hand.
  // Tests that send CB_SETCURSEL alone move the selection without loading the stamp or changing
  // the stored stamp number.
  void Select(PageRecord* page, int i) {
    SendDlgItemMessageW(page->window, kControl_EDIT_CHOICE_STAMP_TYPE, CB_SETCURSEL, WPARAM(i), 0);
    Command(page, kControl_EDIT_CHOICE_STAMP_TYPE, CBN_SELCHANGE);
  }
  HWND Item(PageRecord* page, WORD id) { return GetDlgItem(page->window, id); }
  std::u16string Field(uint16_t id) {
    WCHAR text[kTextBufferChars] = {};
    GetFieldString(ctx_, FindFieldDescriptor(ctx_, id), text);
    return text;
  }

  SettingsContext* ctx_ = nullptr;
  HWND host_ = nullptr;
  std::vector<PageRecord*> shown_;
};

TEST_F(WatermarkModuleTest, ListShowsEveryStampByItsKindAndKeepsTheSettings) {
  MakeStamps(7, 6);
  SetOptionValue(ctx_, kField_zdmWmID, 2);
  // This name belongs to no stored stamp. Listing reads the stamps through these same fields, so
  // finding "current" afterwards shows that the settings were put back.
  SetFieldString(ctx_, FindFieldDescriptor(ctx_, kField_wdmWmCharName), u"current");
  PageRecord* page = Show(kDialog_EDIT);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Send(page, kControl_EDIT_CHOICE_STAMP_TYPE, WM_INITDIALOG), 1);
  HWND list = Item(page, kControl_EDIT_CHOICE_STAMP_TYPE);
  std::vector<std::u16string> expected;
  for (int i = 0; i < 6; ++i) expected.push_back(U16("Stamp " + std::to_string(i)));
  // Stamp 6 was saved with kind 0, so it is listed by this text instead of its name and still
  // takes up its place.
  expected.push_back(u"read error");
  EXPECT_EQ(ComboItems(list), expected);
  EXPECT_EQ(SendMessageW(list, CB_GETCURSEL, 0, 0), 2);
  // The item data is the stamp's index, and the unreadable stamp carries its own as well.
  EXPECT_EQ(SendMessageW(list, CB_GETITEMDATA, 6, 0), 6);
  EXPECT_EQ(Field(kField_wdmWmCharName), u"current") << "the settings are back after listing";
  // A list that holds items is not filled again.
  EXPECT_EQ(Send(page, kControl_EDIT_CHOICE_STAMP_TYPE, WM_INITDIALOG), 1);
  EXPECT_EQ(ComboItems(list).size(), 7u);

  Select(page, 4);
  // Choosing an item does both: it stores the stamp number and loads that stamp over the "current"
  // settings.
  EXPECT_EQ(GetOptionValue(ctx_, kField_zdmWmID), 4u);
  EXPECT_EQ(Field(kField_wdmWmCharName), u"Stamp 4");
}

// Both rules are read from the combo box: the selected index decides for Delete, the number of
// items for the three New buttons. Stamps 0 to 4 are the fixed ones, so six stamps leave only
// index 5 open to deletion.
TEST_F(WatermarkModuleTest, DeleteIsOffForTheFixedStampsAndNewIsOffAtThirtyTwo) {
  MakeStamps(6);
  PageRecord* page = Show(kDialog_EDIT);
  ASSERT_NE(page, nullptr);
  Send(page, kControl_EDIT_CHOICE_STAMP_TYPE, WM_INITDIALOG);
  for (int i = 0; i < 5; ++i) {
    SendDlgItemMessageW(page->window, kControl_EDIT_CHOICE_STAMP_TYPE, CB_SETCURSEL, WPARAM(i), 0);
    EXPECT_EQ(ButtonState(page, kControl_EDIT_BUTTON_STAMP_DEL), 1) << "stamp " << i;
  }
  SendDlgItemMessageW(page->window, kControl_EDIT_CHOICE_STAMP_TYPE, CB_SETCURSEL, WPARAM(-1), 0);
  EXPECT_EQ(ButtonState(page, kControl_EDIT_BUTTON_STAMP_DEL), 1) << "no selection";
  SendDlgItemMessageW(page->window, kControl_EDIT_CHOICE_STAMP_TYPE, CB_SETCURSEL, 5, 0);
  EXPECT_EQ(ButtonState(page, kControl_EDIT_BUTTON_STAMP_DEL), -1) << "the framework decides for stamp 5";
  for (WORD id : {kControl_EDIT_BUTTON_CHARSTAMP, kControl_EDIT_BUTTON_IMAGESTAMP, kControl_EDIT_BUTTON_OVERLAY}) EXPECT_EQ(ButtonState(page, id), -1);
  EXPECT_EQ(ButtonState(page, kControl_EDIT_CHOICE_STAMP), -1) << "other controls are not answered";

  // Adds 25 items to the 6 listed, making 31, straight into the combo box. The file still holds
  // six stamps, so the limit reached by the next item is one on the list's item count.
  for (int i = 6; i < 31; ++i) SendDlgItemMessageW(page->window, kControl_EDIT_CHOICE_STAMP_TYPE, CB_ADDSTRING, 0, LPARAM(u"more"));
  for (WORD id : {kControl_EDIT_BUTTON_CHARSTAMP, kControl_EDIT_BUTTON_IMAGESTAMP, kControl_EDIT_BUTTON_OVERLAY}) EXPECT_EQ(ButtonState(page, id), -1) << "31 items";
  SendDlgItemMessageW(page->window, kControl_EDIT_CHOICE_STAMP_TYPE, CB_ADDSTRING, 0, LPARAM(u"last"));
  for (WORD id : {kControl_EDIT_BUTTON_CHARSTAMP, kControl_EDIT_BUTTON_IMAGESTAMP, kControl_EDIT_BUTTON_OVERLAY}) EXPECT_EQ(ButtonState(page, id), 1) << "32 items";
}

TEST_F(WatermarkModuleTest, DeletingTheSelectedLastStampSelectsStampZeroAndTurnsTheWatermarkOff) {
  MakeStamps(8);
  SetOptionValue(ctx_, kField_zdmFuncSelectWaterMark, 1);
  SetOptionValue(ctx_, kField_zdmWmID, 7);
  PageRecord* page = Show(kDialog_EDIT);
  ASSERT_NE(page, nullptr);
  Send(page, kControl_EDIT_CHOICE_STAMP_TYPE, WM_INITDIALOG);

  // A fixed stamp: a message, nothing deleted.
  ui::ResetDriver();
  SendDlgItemMessageW(page->window, kControl_EDIT_CHOICE_STAMP_TYPE, CB_SETCURSEL, 3, 0);
  // The command counts as handled even when the deletion is refused; only the message and the
  // unchanged count tell the outcome.
  EXPECT_EQ(Command(page, kControl_EDIT_BUTTON_STAMP_DEL), 1);
  ASSERT_EQ(ui::MessageBoxLog().size(), 1u);
  EXPECT_EQ(ui::MessageBoxLog()[0].text, u"The standard stamps cannot be deleted.");
  EXPECT_EQ(GetStampCount(ctx_), 8);

  // Cancelled: nothing changes.
  ui::ResetDriver();
  // The user's answer is queued before the command, because the box is asked and answered inside
  // the call.
  ui::AnswerMessageBox(IDCANCEL);
  SendDlgItemMessageW(page->window, kControl_EDIT_CHOICE_STAMP_TYPE, CB_SETCURSEL, 7, 0);
  EXPECT_EQ(Command(page, kControl_EDIT_BUTTON_STAMP_DEL), 1);
  EXPECT_EQ(GetStampCount(ctx_), 8);
  EXPECT_EQ(SendDlgItemMessageW(page->window, kControl_EDIT_CHOICE_STAMP_TYPE, CB_GETCOUNT, 0, 0), 8);

  ui::ResetDriver();
  ui::AnswerMessageBox(IDOK);
  // No selection is made again here: the cancelled attempt has to leave stamp 7 selected, and this
  // call deletes it.
  EXPECT_EQ(Command(page, kControl_EDIT_BUTTON_STAMP_DEL), 1);
  ASSERT_EQ(ui::MessageBoxLog().size(), 1u);
  EXPECT_EQ(GetStampCount(ctx_), 7);
  EXPECT_EQ(SendDlgItemMessageW(page->window, kControl_EDIT_CHOICE_STAMP_TYPE, CB_GETCOUNT, 0, 0), 7);
  EXPECT_EQ(SendDlgItemMessageW(page->window, kControl_EDIT_CHOICE_STAMP_TYPE, CB_GETCURSEL, 0, 0), 0);
  // Stamp 7 was also the current one, so its settings cannot stay in use: stamp 0 is loaded in its
  // place, the watermark setting goes off and the check box follows.
  EXPECT_EQ(GetOptionValue(ctx_, kField_zdmWmID), 0u);
  EXPECT_EQ(Field(kField_wdmWmCharName), u"Stamp 0");
  EXPECT_EQ(GetOptionValue(ctx_, kField_zdmFuncSelectWaterMark), 0u);
  EXPECT_EQ(IsDlgButtonChecked(page->window, kControl_EDIT_CHOICE_STAMP), 0u);

  // A middle stamp: the later ones move down, the items are renumbered.
  ui::ResetDriver();
  ui::AnswerMessageBox(IDOK);
  // Seven stamps, 0 to 6, are left, and 6 is current. Deleting stamp 5 leaves indexes 0 to 5, so
  // the stored number 6 no longer names an item and the list falls back to item 0.
  SetOptionValue(ctx_, kField_zdmWmID, 6);
  SendDlgItemMessageW(page->window, kControl_EDIT_CHOICE_STAMP_TYPE, CB_SETCURSEL, 5, 0);
  EXPECT_EQ(Command(page, kControl_EDIT_BUTTON_STAMP_DEL), 1);
  EXPECT_EQ(GetStampCount(ctx_), 6);
  const std::vector<std::u16string> left = {u"Stamp 0", u"Stamp 1", u"Stamp 2", u"Stamp 3", u"Stamp 4", u"Stamp 6"};
  EXPECT_EQ(ComboItems(Item(page, kControl_EDIT_CHOICE_STAMP_TYPE)), left);
  // "Stamp 6" was item 6 with data 6; it is now item 5, and its data has to follow or later
  // commands would act on the wrong index.
  EXPECT_EQ(SendDlgItemMessageW(page->window, kControl_EDIT_CHOICE_STAMP_TYPE, CB_GETITEMDATA, 5, 0), 5);
  EXPECT_EQ(SendDlgItemMessageW(page->window, kControl_EDIT_CHOICE_STAMP_TYPE, CB_GETCURSEL, 0, 0), 0) << "the choice 6 is past the end";
}

// Another sheet deletes or changes a stamp while this one's list shows them
// as they were: Delete removes the stamp shown only while the file still
// holds that very entry at its place, every value of it (two stamps may
// share a name); otherwise it says the list changed, shows the stamps as
// they are, and deletes nothing.
TEST_F(WatermarkModuleTest, DeleteChecksThatTheStampAtItsPlaceIsTheOneShown) {
  const std::vector<std::u16string> eight = {u"Stamp 0", u"Stamp 1", u"Stamp 2", u"Stamp 3",
                                             u"Stamp 4", u"Stamp 5", u"Stamp 6", u"Stamp 7"};
  const std::vector<std::u16string> twins = {u"Stamp 0", u"Stamp 1", u"Stamp 2", u"Stamp 3",
                                             u"Stamp 4", u"Twin",    u"Twin",    u"Stamp 7"};
  // What happens to the stored stamps between filling the list and pressing Delete. The test does
  // it with the stamp functions on the same context, so the combo box hears nothing of it.
  enum Elsewhere { kNothing, kDeleted, kTextChanged };
  struct Case {
    const char* what;
    std::vector<std::u16string> names;  // of the stamps stored, each with its own text
    Elsewhere elsewhere;                // what another sheet did to stamp `other`
    // Not used when the case is kNothing.
    int other;
    int selected;
    // Names expected both in storage and in the list once the command has run.
    std::vector<std::u16string> after;
    // Whether the notice of a changed list follows the question.
    bool told;
  } cases[] = {
      {"nothing changed", eight, kNothing, 0, 6,
       {u"Stamp 0", u"Stamp 1", u"Stamp 2", u"Stamp 3", u"Stamp 4", u"Stamp 5", u"Stamp 7"}, false},
      {"an earlier stamp went", eight, kDeleted, 5, 6,
       {u"Stamp 0", u"Stamp 1", u"Stamp 2", u"Stamp 3", u"Stamp 4", u"Stamp 6", u"Stamp 7"}, true},
      {"the last went", eight, kDeleted, 7, 7,
       {u"Stamp 0", u"Stamp 1", u"Stamp 2", u"Stamp 3", u"Stamp 4", u"Stamp 5", u"Stamp 6"}, true},
      {"the stamp went, its twin of the same name in its place", twins, kDeleted, 5, 5,
       {u"Stamp 0", u"Stamp 1", u"Stamp 2", u"Stamp 3", u"Stamp 4", u"Twin", u"Stamp 7"}, true},
      {"the stamp's text changed, its name kept", eight, kTextChanged, 6, 6, eight, true},
      {"twins, nothing changed", twins, kNothing, 0, 6,
       {u"Stamp 0", u"Stamp 1", u"Stamp 2", u"Stamp 3", u"Stamp 4", u"Twin", u"Stamp 7"}, false},
  };
  FieldEntry* name = FindFieldDescriptor(ctx_, kField_wdmWmCharName);
  FieldEntry* text = FindFieldDescriptor(ctx_, kField_wdmWmChar);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetStampCount(ctx_, 0);
    for (size_t i = 0; i < k.names.size(); ++i) {
      SetOptionValue(ctx_, kField_zdmWmKind, 1);
      SetFieldString(ctx_, name, k.names[i].c_str());
      // The text differs even where the names agree: the twins hold "Text 5" and "Text 6". When
      // the first one goes, the second moves to index 5, and only its text shows that it is not
      // the stamp listed there.
      SetFieldString(ctx_, text, U16("Text " + std::to_string(i)).c_str());
      ASSERT_EQ(SaveStampByIndex(ctx_, int(i)), 1);
    }
    PageRecord* page = Show(kDialog_EDIT);
    ASSERT_NE(page, nullptr);
    // A list that holds items is not filled again, so it is emptied first; otherwise a case could
    // go on showing the stamps of the one before.
    SendDlgItemMessageW(page->window, kControl_EDIT_CHOICE_STAMP_TYPE, CB_RESETCONTENT, 0, 0);
    Send(page, kControl_EDIT_CHOICE_STAMP_TYPE, WM_INITDIALOG);
    if (k.elsewhere == kDeleted) {
      // With stamp 5 gone and item 6 selected, the list still shows "Stamp 6" while index 6 now
      // holds "Stamp 7". Deleting by index alone would remove the wrong stamp.
      ASSERT_EQ(DeleteStampByIndex(ctx_, k.other), 1);
    } else if (k.elsewhere == kTextChanged) {
      // Loading first keeps the stamp's other values as stored, so the text is the only difference
      // the check can find.
      LoadStampByIndex(ctx_, k.other);
      SetFieldString(ctx_, text, u"Another text");
      ASSERT_EQ(SaveStampByIndex(ctx_, k.other), 1);
    }
    ui::ResetDriver();
    ui::AnswerMessageBox(IDOK);
    // The second answer is for the notice; it stays unused in the cases where nothing changed.
    ui::AnswerMessageBox(IDOK);
    SendDlgItemMessageW(page->window, kControl_EDIT_CHOICE_STAMP_TYPE, CB_SETCURSEL, WPARAM(k.selected), 0);
    EXPECT_EQ(Command(page, kControl_EDIT_BUTTON_STAMP_DEL), 1);
    std::vector<std::u16string> stored;
    // Reads the names back from storage and not from the list, so the two can be compared with the
    // expected result separately. Loading overwrites the current settings, which the checks below
    // no longer need.
    for (int i = 0; i < GetStampCount(ctx_); ++i) {
      LoadStampByIndex(ctx_, i);
      stored.push_back(Field(kField_wdmWmCharName));
    }
    EXPECT_EQ(stored, k.after);
    EXPECT_EQ(ComboItems(Item(page, kControl_EDIT_CHOICE_STAMP_TYPE)), k.after) << "the list shows the stamps as they are";
    // The question is asked in every case, so the comparison with the stored stamp shows up as a
    // second box after the user has agreed.
    EXPECT_EQ(ui::MessageBoxLog().size(), k.told ? 2u : 1u);
    // The size is tested again because a failed EXPECT does not stop the test, and index 1 may not
    // exist.
    if (k.told && ui::MessageBoxLog().size() == 2) {
      EXPECT_EQ(ui::MessageBoxLog()[1].text,
                u"The list was changed in another window meanwhile. Nothing was changed: the list now shows what is "
                u"stored.");
    }
  }
}

// Command 327 keeps the current watermark settings as the stamp chosen only
// while the file holds there the very stamp the list showed: not over the
// stamp that moved into its place, and a stamp deleted meanwhile is not made
// again past the list.
TEST_F(WatermarkModuleTest, TheSaveWatermarkCommandKeepsTheStampOnlyWhereTheListShowedIt) {
  struct Case {
    const char* what;
    int deleted;  // by another sheet after the list was filled; -1 none
    int chosen;
    std::vector<std::u16string> after;
  } cases[] = {
      {"nothing changed", -1, 6,
       {u"Stamp 0", u"Stamp 1", u"Stamp 2", u"Stamp 3", u"Stamp 4", u"Stamp 5", u"Kept", u"Stamp 7"}},
      {"an earlier stamp went", 5, 6, {u"Stamp 0", u"Stamp 1", u"Stamp 2", u"Stamp 3", u"Stamp 4", u"Stamp 6", u"Stamp 7"}},
      {"the stamp chosen went, the last", 7, 7,
       {u"Stamp 0", u"Stamp 1", u"Stamp 2", u"Stamp 3", u"Stamp 4", u"Stamp 5", u"Stamp 6"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    MakeStamps(8);
    PageRecord* page = Show(kDialog_EDIT);
    ASSERT_NE(page, nullptr);
    SendDlgItemMessageW(page->window, kControl_EDIT_CHOICE_STAMP_TYPE, CB_RESETCONTENT, 0, 0);
    Send(page, kControl_EDIT_CHOICE_STAMP_TYPE, WM_INITDIALOG);
    // Makes the chosen stamp current while list and storage still agree. The deletion has to come
    // after this, or the list would not be out of date.
    Select(page, k.chosen);
    if (k.deleted >= 0) {
      ASSERT_EQ(DeleteStampByIndex(ctx_, k.deleted), 1);
    }
    SetOptionValue(ctx_, kField_zdmFuncSelectWaterMark, 1);
    // The new name marks the save: "Kept" turns up among the stored stamps only if the command
    // wrote the settings there.
    SetFieldString(ctx_, FindFieldDescriptor(ctx_, kField_wdmWmCharName), u"Kept");
    // The result is 1 whether or not anything was stored, so only the stored names tell the cases
    // apart.
    EXPECT_EQ(WatermarkModuleSheetCommand(ctx_, kModuleCommandSaveWatermark, nullptr), 1);
    std::vector<std::u16string> stored;
    for (int i = 0; i < GetStampCount(ctx_); ++i) {
      LoadStampByIndex(ctx_, i);
      stored.push_back(Field(kField_wdmWmCharName));
    }
    // With 5 deleted and 6 chosen, index 6 holds "Stamp 7", which must not become "Kept". With 7
    // deleted and chosen, seven stamps remain, and a save at index 7 would append the deleted one
    // again.
    EXPECT_EQ(stored, k.after);
  }
}

// The list follows its own deletes: a second stamp deleted after the first
// is the one shown, without a word of a changed list.
TEST_F(WatermarkModuleTest, StampsDeletedOneAfterAnotherAreEachTheOneShown) {
  MakeStamps(9);
  PageRecord* page = Show(kDialog_EDIT);
  ASSERT_NE(page, nullptr);
  SendDlgItemMessageW(page->window, kControl_EDIT_CHOICE_STAMP_TYPE, CB_RESETCONTENT, 0, 0);
  Send(page, kControl_EDIT_CHOICE_STAMP_TYPE, WM_INITDIALOG);
  // The indexes refer to the list as it stands at each step: 5 removes "Stamp 5", then 6 removes
  // "Stamp 7", then 5 removes "Stamp 6". What the module remembers of the shown stamps must move
  // up together with the items, or the second deletion would report a changed list.
  for (int selected : {5, 6, 5}) {
    ui::ResetDriver();
    ui::AnswerMessageBox(IDOK);
    SendDlgItemMessageW(page->window, kControl_EDIT_CHOICE_STAMP_TYPE, CB_SETCURSEL, WPARAM(selected), 0);
    EXPECT_EQ(Command(page, kControl_EDIT_BUTTON_STAMP_DEL), 1);
    EXPECT_EQ(ui::MessageBoxLog().size(), 1u) << "the question only";
  }
  const std::vector<std::u16string> left = {u"Stamp 0", u"Stamp 1", u"Stamp 2", u"Stamp 3", u"Stamp 4", u"Stamp 8"};
  EXPECT_EQ(ComboItems(Item(page, kControl_EDIT_CHOICE_STAMP_TYPE)), left);
  EXPECT_EQ(GetStampCount(ctx_), 6);
}

TEST_F(WatermarkModuleTest, SwitchingTheWatermarkOnLoadsTheListedStamp) {
  MakeStamps(6);
  PageRecord* page = Show(kDialog_EDIT);
  ASSERT_NE(page, nullptr);
  Send(page, kControl_EDIT_CHOICE_STAMP_TYPE, WM_INITDIALOG);
  // Moves the selection without a notification, so stamp 5 is listed but not yet loaded when the
  // watermark is switched on.
  SendDlgItemMessageW(page->window, kControl_EDIT_CHOICE_STAMP_TYPE, CB_SETCURSEL, 5, 0);
  // An edit that was not saved; switching on has to replace it with the stored name.
  SetFieldString(ctx_, FindFieldDescriptor(ctx_, kField_wdmWmCharName), u"edited");
  // The box agrees with the setting: not taken.
  EXPECT_EQ(Command(page, kControl_EDIT_CHOICE_STAMP), 0);
  // Sets the box by hand because the command is sent without a real click, which would have
  // toggled it. The module compares the box with the setting and acts only when they differ.
  CheckDlgButton(page->window, kControl_EDIT_CHOICE_STAMP, BST_CHECKED);
  EXPECT_EQ(Command(page, kControl_EDIT_CHOICE_STAMP), 1);
  EXPECT_EQ(GetOptionValue(ctx_, kField_zdmWmID), 5u);
  EXPECT_EQ(Field(kField_wdmWmCharName), u"Stamp 5");
  EXPECT_EQ(GetOptionValue(ctx_, kField_zdmFuncSelectWaterMark), 1u);
}

TEST_F(WatermarkModuleTest, StampDialogInitialisationTakesTheUpdateFlags) {
  PageRecord* page = Show(kDialog_DIALOG_STAMP_CHAR);
  ASSERT_NE(page, nullptr);
  // Old values for everything the initialisation is to reset, so that a field left alone shows up
  // below.
  SetOptionValue(ctx_, kField_zdmWmKind, 2);
  SetFieldString(ctx_, FindFieldDescriptor(ctx_, kField_wdmWmCharName), u"old name");
  SetFieldString(ctx_, FindFieldDescriptor(ctx_, kField_wdmWmChar), u"old text");
  SetFieldString(ctx_, FindFieldDescriptor(ctx_, kField_wdmWmFontName), u"Courier New");
  ClearUpdateFlags(ctx_, 0xFFFFFFFF);
  // The flag in the high bits asks for a fresh text stamp. It is used once: the initialisation
  // clears it, so opening the dialog again does not empty the fields a second time.
  AddUpdateFlags(ctx_, 0x20000000 | 2330);
  EXPECT_EQ(Send(page, 0, WM_INITDIALOG), 0) << "the normal initialisation continues";
  EXPECT_EQ(GetUpdateFlags(ctx_) & 0x20000000, 0u);
  EXPECT_EQ(Field(kField_wdmWmCharName), u"");
  EXPECT_EQ(Field(kField_wdmWmChar), u"");
  LOGFONTW dialogFont{};
  HGDIOBJ shown = HGDIOBJ(SendMessageW(page->window, WM_GETFONT, 0, 0));
  // A dialog without a font of its own answers WM_GETFONT with null; the stock GUI font then gives
  // the face to compare with.
  GetObjectW(shown ? shown : GetStockObject(DEFAULT_GUI_FONT), sizeof dialogFont, &dialogFont);
  // Without this, two empty names would compare equal and the check on the font name would prove
  // nothing.
  ASSERT_NE(dialogFont.lfFaceName[0], 0);
  EXPECT_EQ(Field(kField_wdmWmFontName), std::u16string(dialogFont.lfFaceName));
  EXPECT_EQ(GetOptionValue(ctx_, kField_zdmWmKind), 1u);

  // This flag stands for editing an existing stamp: it changes the caption, and like the other it
  // is cleared once taken.
  AddUpdateFlags(ctx_, 0x2000000 | 5005);
  Send(page, 0, WM_INITDIALOG);
  WCHAR caption[64] = {};
  GetWindowTextW(page->window, caption, 64);
  EXPECT_EQ(std::u16string(caption), u"Edit Text Stamp");
  EXPECT_EQ(GetUpdateFlags(ctx_) & 0x2000000, 0u);
}

TEST_F(WatermarkModuleTest, FontCombosListTrueTypeFamiliesAndFallBackToTheDefaultFace) {
  PageRecord* page = Show(kDialog_DIALOG_ILLEGALCOPY_PROTECT);
  ASSERT_NE(page, nullptr);
  struct Case {
    const char16_t* stored;
    const char16_t* selected;
  } cases[] = {
      {u"Courier New", u"Courier New"},
      {u"courier new", u"Arial"},  // exact text only
      {u"No Such Face", u"Arial"},
      {u"", u"Arial"},
  };
  HWND combo = Item(page, 2948);
  for (const Case& c : cases) {
    SetFieldString(ctx_, FindFieldDescriptor(ctx_, kField_zdmCopyProtectFontName), c.stored);
    // Each initialisation selects again from the stored name, also when the combo box was already
    // filled by an earlier case.
    EXPECT_EQ(Send(page, 2948, WM_INITDIALOG), 1);
    const auto items = ComboItems(combo);
    for (const auto& face : items) {
      EXPECT_NE(face[0], u'@') << "vertical faces are left out";
      EXPECT_NE(face, u"System") << "raster families are left out";
    }
    EXPECT_EQ(items.size(), ComboItems(combo).size());
    EXPECT_EQ(ComboText(combo, int(SendMessageW(combo, CB_GETCURSEL, 0, 0))), c.selected);
    // The fallback is written to the setting as well: after "No Such Face" the field itself holds
    // "Arial", so dialog and setting agree without a choice by the user.
    EXPECT_EQ(Field(kField_zdmCopyProtectFontName), c.selected);
  }
  // Choosing an item stores its face; the default button brings the default face back.
  const auto items = ComboItems(combo);
  // The position depends on the fonts installed, so it is searched for by name; -1 means not found
  // and stops the test below.
  int serif = -1;
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i] == u"Times New Roman") serif = int(i);
  ASSERT_GE(serif, 0);
  SendMessageW(combo, CB_SETCURSEL, WPARAM(serif), 0);
  EXPECT_EQ(Command(page, 2948, CBN_SELCHANGE), 1);
  EXPECT_EQ(Field(kField_zdmCopyProtectFontName), u"Times New Roman");
  // The button has to change both the stored name and the selection, which stood on Times New
  // Roman.
  EXPECT_EQ(Command(page, 2973), 1);
  EXPECT_EQ(Field(kField_zdmCopyProtectFontName), u"Arial");
  EXPECT_EQ(ComboText(combo, int(SendMessageW(combo, CB_GETCURSEL, 0, 0))), u"Arial");
  // A command of another control is not taken.
  EXPECT_EQ(Send(page, 2948, WM_COMMAND, MAKEWPARAM(2973, BN_CLICKED)), 0);
}

TEST_F(WatermarkModuleTest, MarginDialogCollapsesItsExtraControlsAndShrinks) {
  PageRecord* page = Show(kDialog_DIALOG_MARGIN);
  ASSERT_NE(page, nullptr);
  HWND dialog = page->window;
  // Gives a control's rectangle relative to the dialog's client area. The initialisation moves the
  // dialog, so screen coordinates from before and after could not be compared.
  auto client = [&](int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(dialog, id), &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
  };
  ASSERT_NE(GetDlgItem(dialog, 3199), nullptr);
  ASSERT_NE(GetDlgItem(dialog, IDOK), nullptr);
  RECT anchorScreen{}, okScreen{}, before{};
  // Sizes and positions are taken before WM_INITDIALOG, since that message moves the very windows
  // being measured.
  GetWindowRect(GetDlgItem(dialog, 3199), &anchorScreen);
  GetWindowRect(GetDlgItem(dialog, IDOK), &okScreen);
  GetWindowRect(dialog, &before);
  const RECT anchor = client(3199), okBefore = client(IDOK);

  EXPECT_EQ(Send(page, 0, WM_INITDIALOG), 0);
  for (int id : {3181, 3195, 3209}) {
    if (!GetDlgItem(dialog, id)) continue;
    const RECT r = client(id);
    EXPECT_EQ(r.left, anchor.left);
    EXPECT_EQ(r.top, anchor.top);
    // The controls are shrunk to one pixel at the anchor's corner, so they no longer reach into
    // the space the dialog gives up.
    EXPECT_EQ(r.right - r.left, 1);
    EXPECT_EQ(r.bottom - r.top, 1);
  }
  const RECT ok = client(IDOK);
  // Only the vertical position of the button changes: it moves up to the anchor's row and keeps
  // its left edge and width.
  EXPECT_EQ(ok.top, anchor.top);
  EXPECT_EQ(ok.left, okBefore.left);
  EXPECT_EQ(ok.right - ok.left, okBefore.right - okBefore.left);
  RECT after{}, parent{};
  GetWindowRect(dialog, &after);
  GetWindowRect(host_, &parent);
  EXPECT_EQ(after.left, parent.left);
  // The dialog is aligned with its parent's left edge and lies one OK button's height below the
  // parent's top.
  EXPECT_EQ(after.top, parent.top + (okScreen.bottom - okScreen.top));
  // The height lost is the gap between the anchor's bottom and the old top of OK. If the anchor
  // ended at 200 and OK began at 260, the dialog would become 60 pixels shorter.
  EXPECT_EQ(after.bottom - after.top, (before.bottom - before.top) - (okScreen.top - anchorScreen.bottom));
}

TEST_F(WatermarkModuleTest, ACancelledStampDialogLeavesTheListAndTheSlots) {
  MakeStamps(6, 5);
  PageRecord* page = Show(kDialog_EDIT);
  ASSERT_NE(page, nullptr);
  Send(page, kControl_EDIT_CHOICE_STAMP_TYPE, WM_INITDIALOG);
  // A selection other than 0 is needed, so that a list that was refilled or reset after the cancel
  // would show a different item.
  Select(page, 2);
  const auto before = ComboItems(Item(page, kControl_EDIT_CHOICE_STAMP_TYPE));
  for (WORD id : {kControl_EDIT_BUTTON_CHARSTAMP, kControl_EDIT_BUTTON_IMAGESTAMP, kControl_EDIT_BUTTON_OVERLAY, kControl_EDIT_BUTTON_STAMP}) {
    // Every command starts without flags, so none left by the previous dialog can influence the
    // next one.
    ClearUpdateFlags(ctx_, 0xFFFFFFFF);
    EXPECT_EQ(Command(page, id), 1) << id;
    EXPECT_EQ(ComboItems(Item(page, kControl_EDIT_CHOICE_STAMP_TYPE)), before) << id;
    EXPECT_EQ(SendDlgItemMessageW(page->window, kControl_EDIT_CHOICE_STAMP_TYPE, CB_GETCURSEL, 0, 0), 2) << id;
    EXPECT_EQ(GetStampCount(ctx_), 6) << id;
  }
  // Editing a stamp that cannot be read opens nothing.
  ClearUpdateFlags(ctx_, 0xFFFFFFFF);
  // Stamp 5 was saved with kind 0. The flags were cleared before the selection, so neither
  // choosing it nor the edit command may raise one; their staying zero is the sign that no dialog
  // was prepared.
  Select(page, 5);
  Command(page, kControl_EDIT_BUTTON_STAMP);
  EXPECT_EQ(GetUpdateFlags(ctx_), 0u);
}

namespace {

// Runs a real sheet, unlike the fixture above. Steps are queued first and played while RunSheet is
// active, so code written before that call runs in the middle of it.
class SampleWatermarkDialogs : public SampleSheetTest {};

}  // namespace

// A script's click on an edit of the text stamp dialog puts the keyboard focus
// in it, as a person's click does, so that the text typed next lands there.
TEST_F(SampleWatermarkDialogs, AClickOnAnEditTakesTheFocusAndTheTypedText) {
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  struct Case {
    WORD edit;
    // The third case returns to the first edit and starts with a space, so its text must be added
    // to "Weekly" without replacing it.
    const char* typed;
  } cases[] = {{2310, "Weekly"}, {2312, "DRAFT"}, {2310, " Report"}};
  // Filled by a queued step and compared after the sheet has closed, so they have to outlive
  // RunSheet.
  std::u16string name, text;
  ui::AddStep("open the text stamp dialog", [&] { OpenSubDialog(ctx, 4, kDialog_DIALOG_STAMP_CHAR, ui::CurrentSheetPage()); });
  // Emptying both edits first makes the final contents exactly what the script typed. An ASSERT
  // inside a step leaves only that step, not the test.
  ui::Check("the name and the text emptied", [&] {
    HWND dialog = ui::FindDialogByTemplate(kDialog_DIALOG_STAMP_CHAR);
    ASSERT_TRUE(dialog);
    SetDlgItemTextW(dialog, 2310, u"");
    SetDlgItemTextW(dialog, 2312, u"");
  });
  for (const Case& c : cases) {
    std::string error;
    ASSERT_TRUE(ui::AddScriptText("click " + std::to_string(c.edit) + "\ntype " + c.typed + "\n", &error)) << error;
    // The step runs long after this pass of the loop, so the case is captured by value; a
    // reference to the loop variable would no longer be valid.
    ui::Check("focus after the click on " + std::to_string(c.edit), [&, c] {
      HWND dialog = ui::FindDialogByTemplate(kDialog_DIALOG_STAMP_CHAR);
      ASSERT_TRUE(dialog);
      EXPECT_EQ(GetFocus(), GetDlgItem(dialog, c.edit)) << c.edit;
    });
  }
  // The texts are copied while the dialog is still open, since the next step cancels it and its
  // edits go with it.
  ui::Check("what was typed", [&] {
    HWND dialog = ui::FindDialogByTemplate(kDialog_DIALOG_STAMP_CHAR);
    ASSERT_TRUE(dialog);
    WCHAR buffer[64] = {};
    GetDlgItemTextW(dialog, 2310, buffer, 64);
    name = buffer;
    GetDlgItemTextW(dialog, 2312, buffer, 64);
    text = buffer;
  });
  // The inner dialog is closed before the sheet's own button is pressed, in the order a user would
  // have to follow.
  ui::Click(IDCANCEL);
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {kDialog_EDIT}, true);
  // Checked before the texts, so that a run that stopped half-way is reported as such and not just
  // as missing text.
  EXPECT_EQ(ui::StuckReport(), "");
  // The typed text goes where the caret was put: at the end of the name.
  EXPECT_EQ(name, u"Weekly Report");
  EXPECT_EQ(text, u"DRAFT");
}

// The margin dialog of the sample printer shows the size of the header and
// footer texts, names the four edges a binding margin can be on and stores the
// one chosen, and writes the range under each margin edit in the chosen unit.
TEST_F(SampleWatermarkDialogs, TheMarginDialogNamesItsEdgesAndShowsItsSizeAndRanges) {
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  auto text = [](HWND dialog, int id) {
    WCHAR buffer[64] = {};
    GetDlgItemTextW(dialog, id, buffer, 64);
    return std::u16string(buffer);
  };
  // Unit 0 gives millimetres and 1 inches, the same span in both since 25.4 mm is one inch. The
  // value stored is not the position in the list: "Left" is the first item but stores 3, and
  // "Top", the third, stores 1.
  struct Case {
    uint64_t unit;
    const char* edge;
    uint64_t value;
    const char16_t* range;
  } cases[] = {{0, "Bottom", 4, u"(0 to 25.4 mm)"}, {1, "Right", 2, u"(0.00 to 1.00 in.)"}, {0, "Top", 1, u"(0 to 25.4 mm)"}, {1, "Left", 3, u"(0.00 to 1.00 in.)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edge);
    // Set before the dialog opens, because the range texts are expected in this unit as soon as it
    // is shown.
    SetOptionValue(ctx, kField_zdmDspUnit, c.unit);
    std::vector<std::u16string> edges, ranges;
    std::u16string size;
    ui::AddStep("open the margin dialog", [&] { OpenSubDialog(ctx, 4, kDialog_DIALOG_MARGIN, ui::CurrentSheetPage()); });
    std::string error;
    // Picks the edge by its text, so the step does not depend on the order of the items, which is
    // checked separately below.
    ASSERT_TRUE(ui::AddScriptText(std::string("combo 4034 text ") + c.edge + "\n", &error)) << error;
    ui::Check("what the dialog shows", [&] {
      HWND dialog = ui::FindDialogByTemplate(kDialog_DIALOG_MARGIN);
      ASSERT_TRUE(dialog);
      edges = ComboItems(GetDlgItem(dialog, 4034));
      size = text(dialog, 2649);
      // Only visible labels are collected, so a hidden one makes the list shorter and fails the
      // comparison with four equal ranges.
      for (int id : {4038, 4042, 4049, 4053})
        if (IsWindowVisible(GetDlgItem(dialog, id))) ranges.push_back(text(dialog, id));
    });
    // OK in the margin dialog stores the edge in the context. The sheet is cancelled afterwards,
    // and the option read below still has to hold the chosen edge.
    ui::Click(IDOK);
    ui::PressSheetButton(PSBTN_CANCEL);
    RunSheet(ctx, {kDialog_EDIT}, true);
    EXPECT_EQ(ui::StuckReport(), "");
    // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
    // commas inside the braces.
    EXPECT_EQ(edges, (std::vector<std::u16string>{u"Left", u"Right", u"Top", u"Bottom"}));
    EXPECT_EQ(GetOptionValue(ctx, kField_zdmShiftDir), c.value);
    EXPECT_EQ(size, u"10pt");
    EXPECT_EQ(ranges, std::vector<std::u16string>(4, c.range));
  }
}
