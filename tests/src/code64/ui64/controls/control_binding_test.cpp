// Binding the control rows of a context to fields and options, and the
// dispatch of a control's events to the option modules and its type.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "description/option_model/option_model_access.h"
#include "description/option_model/option_model_helpers.h"
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/context/feature_modules.h"
#include "settings/context/option_helpers.h"
#include "ui64/controls/control_activation.h"
#include "ui64/controls/control_binding.h"
#include "ui64/controls/control_dispatch.h"
#include "ui64/controls/control_window_procedure.h"
#include "ui64/services/control_lookups.h"
#include "ui_fixture.h"

namespace {

// The two radio buttons of one group, both bound to kField_dmOrientation.
constexpr uint16_t kOrientationRadio1 = 2026, kOrientationRadio2 = 2027;

class ControlBindingTest : public UiPrinterTest {
 protected:
  // Binds with no page given. The result is null when no context could be made, so tests check it
  // before use. Tests that must change rows before binding call Context and BindControls
  // themselves.
  SettingsContext* Bound() {
    SettingsContext* c = Context(Open());
    if (c) BindControls(c, nullptr);
    return c;
  }
  static PageRecord* Page(SettingsContext* c, uint16_t id = kDialog_PRESET) { return FindPageById(c, id); }
  // Control ids are looked up within one page, so a test that means another page's control has to
  // name that page.
  static ControlRecord* Row(SettingsContext* c, uint16_t controlId, uint16_t page = kDialog_PRESET) {
    return FindControlByControlId(c, Page(c, page), controlId);
  }
  // Reads the field's bytes in place up to the first zero, which shows what is really stored after
  // conversion and cutting. The field has to exist, as the lookup is not checked.
  static std::string Ansi(SettingsContext* c, uint16_t field) {
    return reinterpret_cast<const char*>(GetFieldAddress(c, FindFieldDescriptor(c, field)));
  }
};

TEST_F(ControlBindingTest, EveryRowGetsItsFieldAndARadioGroupSharesOne) {
  SettingsContext* c = Bound();
  ASSERT_NE(c, nullptr);
  ControlRecord* first = Row(c, kOrientationRadio1);
  ControlRecord* second = Row(c, kOrientationRadio2);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->controlType, 41);
  EXPECT_EQ(second->controlType, 41);
  // Pointers are compared, not values: the row refers to the context's own descriptor, and both
  // buttons refer to the same one.
  EXPECT_EQ(first->field.entry, FindFieldDescriptor(c, kField_dmOrientation));
  EXPECT_EQ(second->field.entry, first->field.entry);
  EXPECT_EQ(first->secondControlId, kOrientationRadio1);
  EXPECT_EQ(second->secondControlId, kOrientationRadio2);

  ControlRecord* media = Row(c, kControl_PRESET_CHOICE_MEDIATYPE);
  EXPECT_EQ(media->field.entry, FindFieldDescriptor(c, kField_zdmMediaType));
  EXPECT_NE(media->optionNode, nullptr);
  EXPECT_EQ(media->optionNode, FindItemOptionNode(c, media->symbolId));

  // The interface has started, without that counting as a change; the work
  // area holds the button face and its brushes.
  FieldEntry* start = nullptr;
  EXPECT_EQ(GetOptionChoice(c, kField_wdmUIStart, &start), 1u);
  // The start flag was set to 1 by the binding, yet none of its change bits is on.
  EXPECT_EQ(start->state & kFieldChangeBits, 0u);
  EXPECT_EQ(c->workArea->buttonFaceColour, GetSysColor(COLOR_BTNFACE));
  EXPECT_NE(c->workArea->buttonFaceBrush, nullptr);
  EXPECT_NE(c->workArea->whiteBrush, nullptr);
  EXPECT_NE(c->workArea->chapterCache, nullptr);
}

TEST_F(ControlBindingTest, ASpinControlShowsTheOptionOfTheEditItSteps) {
  // The context is left unbound here because the links below have to be in place before the one
  // binding that takes effect.
  SettingsContext* c = Context(Open());
  ASSERT_NE(c, nullptr);
  ControlRecord* spin = Row(c, kControl_PRESET_SPIN_COPIES);
  ASSERT_NE(spin, nullptr);
  const OptionNode* editOption = FindItemOptionNode(c, Row(c, kControl_PRESET_EDIT_COPIES)->symbolId);
  ASSERT_NE(editOption, nullptr);
  ASSERT_EQ(FindItemOptionNode(c, spin->symbolId), nullptr) << "the spin's own item has no option";
  ASSERT_EQ(spin->controlType, 23);
  // The spin has no option of its own, so after binding any option it shows can only have come
  // through this link.
  spin->linkedId = int16_t(kControl_PRESET_EDIT_COPIES);
  // The spin of another page links to an id no control there has.
  ControlRecord* other = Row(c, 2238, 1002);
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(other->controlType, 23);
  other->linkedId = 9999;

  BindControls(c, nullptr);
  EXPECT_EQ(spin->optionNode, editOption);
  // When the linked id finds no control, the row keeps what its own item gives.
  EXPECT_EQ(other->optionNode, FindItemOptionNode(c, other->symbolId));
}

TEST_F(ControlBindingTest, ABoundContextIsNotBoundAgain) {
  SettingsContext* c = Bound();
  ASSERT_NE(c, nullptr);
  ControlRecord* media = Row(c, kControl_PRESET_CHOICE_MEDIATYPE);
  // Cleared as markers: a second binding would fill the field and the id again, so finding them
  // still empty proves that nothing ran.
  media->field.entry = nullptr;
  media->secondControlId = 0;
  SettingsRecord* newest = c->workArea->undo[0];

  // Tried both with a page and without one, since a page argument must not bring the binding back
  // either.
  BindControls(c, Page(c));
  BindControls(c, nullptr);
  EXPECT_EQ(media->field.entry, nullptr);
  EXPECT_EQ(media->secondControlId, 0);
  EXPECT_EQ(c->workArea->undo[0], newest) << "no further undo level";
}

TEST_F(ControlBindingTest, WithoutADescriptionBindingRepeatsAtEveryCall) {
  SettingsContext* c = Context(Open());
  ASSERT_NE(c, nullptr);
  DescriptionBlock* model = c->optionModel;
  // Taking the model away stands for a printer without a description. The pointer is kept and put
  // back at the end, so the fixture tears down a whole context.
  c->optionModel = nullptr;
  BindControls(c, nullptr);
  ControlRecord* media = Row(c, kControl_PRESET_CHOICE_MEDIATYPE);
  // Every row of every page is checked, because no option can be found without a model.
  for (int p = 0; p < TableCount(c->pages); ++p) {
    const PageRecord& page = static_cast<PageRecord*>(c->pages->rows)[p];
    for (int i = 0; i < page.controlCount; ++i) ASSERT_EQ(page.controls[i].optionNode, nullptr);
  }
  ASSERT_NE(media->field.entry, nullptr);
  // Fields are bound even without a model. Clearing this one and seeing it return shows that the
  // second call did the work again, unlike in ABoundContextIsNotBoundAgain.
  media->field.entry = nullptr;
  BindControls(c, nullptr);
  EXPECT_EQ(media->field.entry, FindFieldDescriptor(c, kField_zdmMediaType));
  c->optionModel = model;
}

TEST_F(ControlBindingTest, TheSelectedPresetsNameAndCommentFitTheirFields) {
  // The stored value is the preset's index (choice 119 + index); -1 is no
  // preset (choice 118), and an index past the sixteen is no preset either.
  struct Case {
    int64_t value;
    bool loaded;
  } cases[] = {{3, true}, {0, true}, {-1, false}, {20, false}};
  for (const Case& k : cases) {
    // Each case needs a fresh context, since one that is bound already would skip the loading.
    SettingsContext* c = Context(Open());
    ASSERT_NE(c, nullptr);
    CreateDirectoryW(u"C:\\_zolp", nullptr);  // the user-settings INI's folder
    const std::u16string longName(1100, u'N');
    // Values outside 0 to 15 write their texts under preset 0. If binding took -1 or 20 for the
    // first preset, the "kept" texts would be overwritten and the case would fail.
    const int index = k.value >= 0 && k.value < 16 ? int(k.value) : 0;
    WCHAR key[64];
    // The last argument of FormatPresetKey picks the entry: 1 for the name, 2 for the comment.
    WriteIniString(GetSettingsSectionName(c), FormatPresetKey(key, index, 1), longName.c_str(), GetUserSettingsIniPath(c));
    WriteIniString(GetSettingsSectionName(c), FormatPresetKey(key, index, 2), u"short", GetUserSettingsIniPath(c));
    SetText(c, kField_wdmPresetName, u"kept");
    SetText(c, kField_wdmPresetComment, u"kept too");
    SetOptionValue(c, kField_zdmPresetNo, uint64_t(k.value));

    BindControls(c, nullptr);
    if (k.loaded) {
      // The name field holds 37 bytes, so 36 of the 1100 characters and the closing zero fit. An
      // uncut copy would run into the comment, which is why that is checked too.
      EXPECT_EQ(Ansi(c, kField_wdmPresetName), std::string(36, 'N')) << k.value << ": cut to 37 bytes with the end";
      EXPECT_EQ(Ansi(c, kField_wdmPresetComment), "short") << k.value << ": the comment beside it is whole";
    } else {
      EXPECT_EQ(Ansi(c, kField_wdmPresetName), "kept") << k.value;
      EXPECT_EQ(Ansi(c, kField_wdmPresetComment), "kept too") << k.value;
    }
  }
}

TEST_F(ControlBindingTest, AWatermarkBeyondTheStoredStampsIsSwitchedOff) {
  SettingsContext* c = Context(Open());
  ASSERT_NE(c, nullptr);
  // With no stamps stored any id is out of range, so the 5 set below cannot be valid.
  ASSERT_EQ(GetStampCount(c), 0);
  SetOptionValue(c, kField_zdmFuncSelectWaterMark, 1);
  SetOptionValue(c, kField_zdmWmKind, 1);
  SetOptionValue(c, kField_zdmWmID, 5);
  BindControls(c, nullptr);
  EXPECT_EQ(GetOptionValue(c, kField_zdmFuncSelectWaterMark), 0u);
  EXPECT_EQ(GetOptionValue(c, kField_zdmWmID), 0u);
  // Binding itself rewrote this field, so its change bits would be on unless they were cleared
  // afterwards.
  FieldEntry* mark = FindFieldDescriptor(c, kField_zdmFuncSelectWaterMark);
  EXPECT_EQ(mark->state & kFieldChangeBits, 0u) << "binding leaves no field changed";
}

// ---- The next available choice.

TEST_F(ControlBindingTest, ThePictureClickMovesToTheNextValueAndWraps) {
  SettingsContext* c = Bound();
  ASSERT_NE(c, nullptr);
  ControlRecord* media = Row(c, kControl_PRESET_CHOICE_MEDIATYPE);
  const OptionNode* node = media->optionNode;
  ASSERT_NE(node, nullptr);
  std::vector<uint16_t> choices;
  // Passing null starts the walk, and each value then leads to the next until null comes back. The
  // choices are therefore in the order in which the click steps through them.
  for (const OptionValue* v = GetNextValueOfListOption(node, nullptr); v; v = GetNextValueOfListOption(node, v))
    choices.push_back(GetValueChoiceId(node, v, nullptr));
  ASSERT_EQ(choices.size(), 3u);

  SetControlChoice(c, media, choices[0]);
  EXPECT_EQ(SelectNextAvailableChoice(c, Page(c), media, WM_LBUTTONDOWN, 0, 0), 1);
  EXPECT_EQ(GetControlChoice(c, media), choices[1]);
  SetControlChoice(c, media, choices[2]);
  EXPECT_EQ(SelectNextAvailableChoice(c, Page(c), media, WM_LBUTTONDOWN, 0, 0), 1);
  EXPECT_EQ(GetControlChoice(c, media), choices[0]) << "past the last value the first is taken";

  // A current value that the option does not offer: nothing happens.
  FieldEntry* copies = FindFieldDescriptor(c, kField_dmCopies);
  // The row now points at the copies field but still has the media type's option, so its current
  // value of 999 matches none of the option's values.
  SetFieldValue(c, copies, 999);
  media->field.entry = copies;
  EXPECT_EQ(SelectNextAvailableChoice(c, Page(c), media, WM_LBUTTONDOWN, 0, 0), 0);
  EXPECT_EQ(GetFieldValue(c, copies), 999u);
  // A row without an option has nothing to step through and also answers 0.
  media->optionNode = nullptr;
  EXPECT_EQ(SelectNextAvailableChoice(c, Page(c), media, WM_LBUTTONDOWN, 0, 0), 0);
}

// ---- Dispatch to the modules and the control types.

struct Recorder {
  // The default answerTo is no message that these tests send, so a fresh recorder counts calls but
  // takes none of them.
  int calls = 0;
  UINT lastMessage = 0;
  UINT answerTo = 0xFFFFFFFF;
};
// Global because a module handler is a plain function without a fixture to reach. SetUp resets it
// for each test.
Recorder g_modules;

// Returning 1 claims the message, which keeps it from the control's type; 0 lets it pass on.
int RecordingModule(SettingsContext*, void*, void*, UINT message, WPARAM, LPARAM, void*) {
  ++g_modules.calls;
  g_modules.lastMessage = message;
  return message == g_modules.answerTo ? 1 : 0;
}

int g_selection = -1;
// Stands in for a combo box with three items whose data are 10, 20 and 30. It notes the index
// selected and leaves everything else to the default procedure.
LRESULT CALLBACK ComboProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case CB_GETCOUNT: return 3;
    case CB_GETITEMDATA: return LRESULT((wp + 1) * 10);
    case CB_SETCURSEL: g_selection = int(wp); return LRESULT(wp);
    default: return DefWindowProcW(w, m, wp, lp);
  }
}

class ControlDispatchTest : public ControlBindingTest {
 protected:
  void SetUp() override {
    ControlBindingTest::SetUp();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = ComboProc;
    wc.lpszClassName = u"ZolpTestCombo";
    RegisterClassExW(&wc);
    pageWindow_ = CreateWindowExW(0, u"#32770", u"", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr, nullptr, nullptr);
    g_modules = Recorder{};
    g_selection = -1;
  }
  void TearDown() override {
    // Destroying the page also destroys its child windows. This has to come first, because a
    // window class cannot be unregistered while windows of it exist.
    DestroyWindow(pageWindow_);
    UnregisterClassW(u"ZolpTestCombo", nullptr);
    ControlBindingTest::TearDown();
  }
  // A bound context whose first module records every control message.
  SettingsContext* WithRecordingModule() {
    SettingsContext* c = Bound();
    if (!c) return nullptr;
    ModuleList* list = c->workArea->modules;
    // The handlers of all modules are removed before the recorder takes the first place, so the
    // counts are exact and no real module can claim a message.
    for (int i = 0; i < list->count; ++i) list->rows[i].windowMessage = nullptr;
    list->rows[0].windowMessage = RecordingModule;
    // Gives the page a real window, the one RepaintPosted watches.
    Page(c)->window = pageWindow_;
    return c;
  }
  // Children are placed relative to the page window and use the recording class, so their original
  // procedure is ComboProc.
  HWND Child(int id, int x, int y, int cx, int cy) {
    return CreateWindowExW(0, u"ZolpTestCombo", u"", WS_CHILD | WS_VISIBLE, x, y, cx, cy, pageWindow_,
                           reinterpret_cast<HMENU>(intptr_t(id)), nullptr, nullptr);
  }
  // The page's row of that control id, given a type and a window.
  ControlRecord* Placed(SettingsContext* c, uint16_t controlId, uint16_t type, int y) {
    // The row is used without a check, so the id has to exist on the preset page. The caller's
    // type replaces the row's own and decides which handlers the dispatch picks.
    ControlRecord* row = Row(c, controlId);
    row->controlType = type;
    row->window = Child(controlId, 0, y, 100, 20);
    return row;
  }
  // Whether a WM_PAINT was posted to the page; the queue is emptied.
  bool RepaintPosted() {
    bool posted = false;
    MSG msg;
    // Goes on after a hit until the queue is empty, so that a repaint from one step is not counted
    // in the next.
    while (PeekMessageW(&msg, pageWindow_, 0, 0, PM_REMOVE))
      if (msg.message == WM_PAINT) posted = true;
    return posted;
  }
  HWND pageWindow_ = nullptr;
};

TEST_F(ControlDispatchTest, AttachingSubclassesOnceUnlessAModuleTakesTheControl) {
  SettingsContext* c = WithRecordingModule();
  ASSERT_NE(c, nullptr);
  ControlRecord* radio = Placed(c, kOrientationRadio1, 41, 0);

  EXPECT_EQ(AttachControl(c, Page(c), radio), 0) << "radio buttons have no init handler";
  EXPECT_EQ(g_modules.lastMessage, UINT(WM_INITDIALOG));
  EXPECT_EQ(radio->savedWindowProc, ComboProc);
  EXPECT_EQ(GetWindowLongPtrW(radio->window, GWLP_WNDPROC), LONG_PTR(ControlSubclassProc));
  // The row is stored with the window, where the subclass procedure can get from a window handle
  // back to its control.
  EXPECT_EQ(GetWindowLongPtrW(radio->window, GWLP_USERDATA), LONG_PTR(radio));
  // Saving the procedure again would store ControlSubclassProc as its own predecessor, and passing
  // a message on would then call itself without end.
  AttachControl(c, Page(c), radio);
  EXPECT_EQ(radio->savedWindowProc, ComboProc) << "a second attach keeps the first saved procedure";

  ControlRecord* other = Placed(c, kOrientationRadio2, 41, 20);
  // Now the module claims the init message, so the control keeps its procedure and nothing is
  // saved.
  g_modules.answerTo = WM_INITDIALOG;
  EXPECT_EQ(AttachControl(c, Page(c), other), 0);
  EXPECT_EQ(other->savedWindowProc, nullptr);
  EXPECT_EQ(GetWindowLongPtrW(other->window, GWLP_WNDPROC), LONG_PTR(ComboProc));
}

TEST_F(ControlDispatchTest, HiddenControlsAndTheRightClickOnThePresetListGetNothing) {
  SettingsContext* c = WithRecordingModule();
  ASSERT_NE(c, nullptr);
  ControlRecord* presets = Row(c, kControl_PRESET_ICONLIST);
  ControlRecord* media = Row(c, kControl_PRESET_CHOICE_MEDIATYPE);
  // The recorder would answer this message, so a result of 0 below means that it was never asked.
  g_modules.answerTo = WM_RBUTTONDOWN;
  // Empties the queue of messages left from creating the context and windows, so later checks see
  // only what the dispatch posted.
  RepaintPosted();

  EXPECT_EQ(HandleControlMessage(c, Page(c), presets, WM_RBUTTONDOWN, 0, 0), 0);
  EXPECT_EQ(g_modules.calls, 0);
  media->state = 1;
  EXPECT_EQ(HandleControlMessage(c, Page(c), media, WM_RBUTTONDOWN, 0, 0), 0);
  EXPECT_EQ(g_modules.calls, 0) << "hidden";
  EXPECT_FALSE(RepaintPosted());

  media->state = kControlDisabledBits;  // greyed, not hidden
  EXPECT_EQ(HandleControlMessage(c, Page(c), media, WM_RBUTTONDOWN, 0, 0), 1);
  EXPECT_EQ(g_modules.calls, 1);
  EXPECT_TRUE(RepaintPosted());
  EXPECT_EQ(HandleControlMessage(c, Page(c), presets, WM_LBUTTONUP, 0, 0), 0) << "no module and no type answers";
  g_modules.answerTo = WM_DRAWITEM;
  EXPECT_EQ(HandleControlMessage(c, Page(c), media, WM_DRAWITEM, 0, 0), 1);
  EXPECT_FALSE(RepaintPosted()) << "owner drawing is not followed by a repaint";
}

TEST_F(ControlDispatchTest, CommandsReachTheTypeOnlyForTheirOwnControlId) {
  SettingsContext* c = WithRecordingModule();
  ASSERT_NE(c, nullptr);
  ControlRecord* media = Row(c, kControl_PRESET_CHOICE_MEDIATYPE);
  g_modules.answerTo = WM_COMMAND;
  RepaintPosted();
  EXPECT_EQ(HandleControlCommand(c, Page(c), media, kControl_PRESET_CHOICE_MEDIATYPE, 0), 1);
  EXPECT_TRUE(RepaintPosted());
  // WM_COMMAND no longer matches, so the module passes it on. The id 4242 is not the row's own, so
  // the type does not act on it and no repaint follows.
  g_modules.answerTo = 0;
  EXPECT_EQ(HandleControlCommand(c, Page(c), media, 4242, 0), 0);
  EXPECT_FALSE(RepaintPosted());
  media->controlType = 0xFFFF;  // no such type: nothing happens
  EXPECT_EQ(HandleControlCommand(c, Page(c), media, kControl_PRESET_CHOICE_MEDIATYPE, 0), 0);
  // The modules hear about an update as WM_PAINT even though the row's type is unknown.
  UpdateControl(c, Page(c), media);
  EXPECT_EQ(g_modules.lastMessage, UINT(WM_PAINT));
}

TEST_F(ControlDispatchTest, AComboItemIsChosenByItsDataOrTheCountComesBack) {
  SettingsContext* c = WithRecordingModule();
  ASSERT_NE(c, nullptr);
  Placed(c, kControl_PRESET_CHOICE_MEDIATYPE, 43, 0);
  // The items carry 10, 20 and 30, so the search runs to its end and returns the count, 3, without
  // selecting anything.
  EXPECT_EQ(SelectComboItemByData(c, Page(c), kControl_PRESET_CHOICE_MEDIATYPE, 25), 3) << "no item carries 25";
  EXPECT_EQ(g_selection, -1);
  // 20 belongs to item 1, which is selected. The result is then the command handler's 0, so it is
  // not the index of the item.
  EXPECT_EQ(SelectComboItemByData(c, Page(c), kControl_PRESET_CHOICE_MEDIATYPE, 20), 0) << "the command handler's answer";
  EXPECT_EQ(g_selection, 1);
  EXPECT_EQ(SelectComboItemByData(c, Page(c), 4242, 20), 0) << "no such control";
}

TEST_F(ControlDispatchTest, TheHitTestTakesTheLastVisibleControlUnderThePoint) {
  // Rows and page are built by hand, without a context, since the hit test needs only the windows
  // and states.
  ControlRecord rows[3] = {};
  PageRecord page{};
  page.controls = rows;
  page.controlCount = 3;
  // The first child covers 10 to 110 and the second 50 to 150 in both directions, so they overlap
  // from 50 to 110.
  rows[0].window = Child(1, 10, 10, 100, 100);
  rows[1].window = Child(2, 50, 50, 100, 100);
  // A row without a window has no rectangle and has to be passed over, even though it is last and
  // would be preferred.
  rows[2].window = nullptr;
  RECT first, second;
  GetWindowRect(rows[0].window, &first);
  GetWindowRect(rows[1].window, &second);

  EXPECT_EQ(FindControlAtPoint(&page, second.left, second.top), &rows[1]) << "the later of two";
  EXPECT_EQ(FindControlAtPoint(&page, first.left, first.top), &rows[0]) << "left and top are inside";
  // x is 150 here, which is also beyond the first child's right edge at 110, so no other control
  // can answer.
  EXPECT_EQ(FindControlAtPoint(&page, second.right, second.top), nullptr) << "the right edge is outside";
  EXPECT_EQ(FindControlAtPoint(&page, first.left, first.bottom - 1), &rows[0]);
  EXPECT_EQ(FindControlAtPoint(&page, first.left, first.bottom), nullptr) << "the bottom edge is outside";
  // With the second control hidden, the same point at its corner falls through to the first one
  // beneath it.
  rows[1].state = 2;
  EXPECT_EQ(FindControlAtPoint(&page, second.left, second.top), &rows[0]) << "hidden controls are skipped";
  EXPECT_EQ(FindControlAtPoint(nullptr, first.left, first.top), nullptr);
}

TEST(ControlHelpers, ExtraRecordsByKindAndParameterWords) {
  // The first word is the record's kind, so this one is found as 3 and not as 4.
  const uint16_t slider[] = {3, 1, 10, 6162};
  ControlRecord row{};
  EXPECT_EQ(GetControlExtraRecord(&row, 3), nullptr);
  row.extraRecord = slider;
  EXPECT_EQ(GetControlExtraRecord(&row, 3), slider);
  EXPECT_EQ(GetControlExtraRecord(&row, 4), nullptr);
  EXPECT_EQ(GetHighWord(0x12345678u), 0x1234);
  // Only bits 16 to 31 count; the set bits above them in a 64-bit parameter are dropped.
  EXPECT_EQ(GetHighWord(0xFFFFFFFFABCD0000ull), 0xABCD);
  int x = 0;
  // The two calls differ only in the second argument, so it is the match with the pointer that
  // decides.
  EXPECT_EQ(ParamEquals(7, LPARAM(&x), &x), 1);
  EXPECT_EQ(ParamEquals(7, 0, &x), 0);
}

}  // namespace
