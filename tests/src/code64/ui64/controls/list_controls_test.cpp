// Lists and combos of the pages: the items made from the values the sample
// printer offers, greyed values, refusals, the pages a choice counts on, the
// 16-bit comparison, and page 1002 painted with a greyed tray.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "persistence/modules/module_table.h"
#include "persistence/system/resource_strings.h"
#include "settings/catalogue/control_extra_records.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/context/feature_modules.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "sheets_fixture.h"
#include "ui64/controls/list_controls.h"
#include "ui64/controls/picture_drawing.h"
#include "ui64/modules/module_procedures.h"
#include "ui64/services/control_lookups.h"
#include "ui64/services/control_messages.h"
#include "ui64/sheets/page_procedure.h"

namespace ui = zolp::ui;

namespace {

// Choice ids of the sample's trays (the combos' item data; the field's value
// map turns them into the stored trays 7, 1, 3, 11 and 4) and its media values.
constexpr uint32_t kAuto = 7140, kTray1 = 2, kTray2 = 3, kLct = 7, kManual = 4;
// The medium is the lever for the tray tests: film takes the bypass tray out of the list, while
// glossy keeps tray 2 listed but hidden, which gives the tests their greyed value.
constexpr uint32_t kStandard = 1, kFilm = 2, kGlossy = 3;
// The combos of the two pages: trays, output trays and colour.
constexpr uint16_t kTrayCombo = 2007;
// CBS_HASSTRINGS makes the owner-drawn combo keep its item texts apart from the item data, so
// ItemText can read the text and ItemData the choice id of the same item.
constexpr DWORD kOwnerDrawnCombo = CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;

// Gives the catalogue's control records windows of their own without running a sheet, so that the
// tests can call the fill, update, command and draw functions directly and read the result back
// from the window and the field. Place has to come first, because those functions work on the
// record's window.
class ListControlsTest : public UiSheetTest {
 protected:
  // Destroying a page window destroys its child controls with it, so the page windows are the only
  // ones that need remembering.
  void TearDown() override {
    for (HWND w : pageWindows_) DestroyWindow(w);
    UiSheetTest::TearDown();
  }

  // The control of the page, given a window of `className` on a page window;
  // the page is the one shown.
  ControlRecord* Place(SettingsContext* ctx, uint16_t pageId, uint16_t controlId, const char16_t* className,
                       DWORD style) {
    // A page or control that is not in the catalogue gives null before any window is made; the
    // tests assert on that.
    PageRecord* page = FindPageById(ctx, pageId);
    ControlRecord* control = page ? FindControlByControlId(ctx, page, controlId) : nullptr;
    if (!control) return nullptr;
    // One hidden window of the system's dialog class serves each page and is shared by the
    // controls placed on it later.
    if (!page->window) {
      page->window = CreateWindowExW(0, u"#32770", u"", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr, nullptr, nullptr);
      pageWindows_.push_back(page->window);
    }
    // For a child window the menu argument is the control id. Placing the same control again
    // points its record at the new window; the old one stays a child of the page until TearDown.
    control->window = CreateWindowExW(0, className, u"", WS_CHILD | WS_VISIBLE | style, 10, 10, 150, 120,
                                      page->window, HMENU(UINT_PTR(controlId)), nullptr, nullptr);
    // Choices count only on the current page, so the last control placed decides which page that
    // is. A test that places controls on two pages ends up on the second one's.
    ctx->currentPageId = pageId;
    return control;
  }
  // The combo comes back empty; InitComboControl has to fill it before anything can be selected in
  // it.
  ControlRecord* Combo(SettingsContext* ctx, uint16_t pageId, uint16_t controlId) {
    return Place(ctx, pageId, controlId, u"ComboBox", kOwnerDrawnCombo);
  }
  // The first page's tray combo, filled.
  ControlRecord* FirstPageTrays(SettingsContext* ctx) {
    ControlRecord* trays = Combo(ctx, 1001, kTrayCombo);
    if (trays) InitComboControl(ctx, FindPageById(ctx, 1001), trays);
    return trays;
  }

  static std::vector<uint32_t> ItemData(HWND combo) {
    std::vector<uint32_t> data;
    for (LRESULT i = 0, n = SendMessageW(combo, CB_GETCOUNT, 0, 0); i < n; ++i)
      data.push_back(uint32_t(SendMessageW(combo, CB_GETITEMDATA, WPARAM(i), 0)));
    return data;
  }
  // CB_GETLBTEXT takes no buffer length, so the buffer has to be large enough for the longest
  // item. An index outside the list leaves the text empty.
  static std::u16string ItemText(HWND combo, int index) {
    WCHAR text[kTextBufferChars] = {};
    SendMessageW(combo, CB_GETLBTEXT, WPARAM(index), LPARAM(text));
    return text;
  }
  // 0 stands for no selection, which cannot be mistaken for a tray because none of the tray choice
  // ids is 0.
  static uint32_t Selected(HWND combo) {
    LRESULT i = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    return i == CB_ERR ? 0 : uint32_t(SendMessageW(combo, CB_GETITEMDATA, WPARAM(i), 0));
  }
  // CB_SETCURSEL sends no CBN_SELCHANGE, so this moves the selection without running any handler.
  // If no item has the data, the selection stays where it was.
  static void Select(HWND combo, uint32_t data) {
    for (LRESULT i = 0, n = SendMessageW(combo, CB_GETCOUNT, 0, 0); i < n; ++i)
      if (uint32_t(SendMessageW(combo, CB_GETITEMDATA, WPARAM(i), 0)) == data) SendMessageW(combo, CB_SETCURSEL, i, 0);
  }
  // Does what a user's pick amounts to: it moves the selection and then hands over the
  // notification the combo would have sent, with its code in the high word of wParam. The
  // handler's answer is returned.
  static int Choose(SettingsContext* ctx, uint16_t pageId, ControlRecord* control, uint32_t data) {
    Select(control->window, data);
    return HandleComboCommand(ctx, FindPageById(ctx, pageId), control, WPARAM(CBN_SELCHANGE) << 16,
                              LPARAM(control->window));
  }
  // Takes the value as the field stores it, whereas Tray below reads the choice id that the value
  // maps to.
  static void SetMedia(SettingsContext* ctx, uint32_t media) { SetOptionValue(ctx, kField_zdmMediaType, media); }
  static uint32_t Tray(SettingsContext* ctx) { return GetOptionChoice(ctx, kField_dmDefaultSource); }

  // The colours an item of the combo is painted with, in a bitmap of its own.
  static std::vector<COLORREF> DrawnColours(SettingsContext* ctx, uint16_t pageId, ControlRecord* control,
                                            uint32_t data, UINT state = 0) {
    HWND combo = control->window;
    int index = -1;
    for (LRESULT i = 0, n = SendMessageW(combo, CB_GETCOUNT, 0, 0); i < n; ++i)
      if (uint32_t(SendMessageW(combo, CB_GETITEMDATA, WPARAM(i), 0)) == data) index = int(i);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // The bitmap is made for the screen's DC, since a new memory DC holds a monochrome bitmap and
    // one compatible with it would lose the colours under test.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 150, 18);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    // The same structure the system passes with WM_DRAWITEM, with the choice id as item data, so
    // the item is painted without the combo being visible.
    DRAWITEMSTRUCT item{ODT_COMBOBOX, control->controlId, UINT(index), ODA_DRAWENTIRE, state, combo, dc,
                        RECT{0, 0, 150, 18}, ULONG_PTR(data)};
    EXPECT_EQ(DrawComboItem(ctx, FindPageById(ctx, pageId), control, WM_DRAWITEM, control->controlId,
                            LPARAM(&item)),
              1);
    std::vector<COLORREF> colours;
    for (int y = 0; y < 18; ++y)
      for (int x = 0; x < 150; ++x) colours.push_back(GetPixel(dc, x, y));
    // A bitmap cannot be deleted while it is selected into a DC, so the previous one goes back
    // first. The pixels have to be read before this.
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return colours;
  }
  // Looks for the exact colour, so a blended pixel at the edge of smoothed text does not count as
  // a match.
  static bool Has(const std::vector<COLORREF>& colours, COLORREF c) {
    return std::find(colours.begin(), colours.end(), c) != colours.end();
  }

 private:
  std::vector<HWND> pageWindows_;
};

TEST_F(ListControlsTest, ItemsAreTheOfferedValuesInOrderWithTheirTexts) {
  SettingsContext* ctx = SheetContext();
  ASSERT_TRUE(ctx);
  ControlRecord* trays = Combo(ctx, 1001, kTrayCombo);
  ASSERT_TRUE(trays && trays->optionNode);
  struct Case {
    const char* name;
    uint32_t media;
    std::vector<uint32_t> items;
  } cases[] = {
      {"plain paper: every tray", kStandard, {kAuto, kTray1, kTray2, kLct, kManual}},
      {"film: the bypass tray is disabled and not listed", kFilm, {kAuto, kTray1, kTray2, kLct}},
      {"glossy: tray 2 is hidden and stays listed", kGlossy, {kAuto, kTray1, kTray2, kLct, kManual}},
  };
  // The same combo is filled again for each medium, so this also checks that a refill drops the
  // old items: film follows plain paper's five items and must leave four, not nine.
  for (const Case& c : cases) {
    SetMedia(ctx, c.media);
    InitComboControl(ctx, FindPageById(ctx, 1001), trays);
    EXPECT_EQ(ItemData(trays->window), c.items) << c.name;
    EXPECT_EQ(Selected(trays->window), kAuto) << c.name;
  }
  EXPECT_EQ(ItemText(trays->window, 1), u"Tray 1");
  EXPECT_EQ(ItemText(trays->window, 4), u"Bypass Tray");

  // The owner-drawn list of the same values: empty texts, choice ids as data.
  ControlRecord* list = Place(ctx, 1002, kTrayCombo, u"ListBox", LBS_OWNERDRAWFIXED | LBS_HASSTRINGS);
  ASSERT_TRUE(list);
  // The tray is set before the list is filled, so that the fill has to find it: the order is
  // automatic, tray 1, tray 2, LCT, which puts kLct at index 3. Glossy is still set from the last
  // case, hence five items.
  SetOptionChoice(ctx, kField_dmDefaultSource, kLct);
  InitOwnerDrawnList(ctx, FindPageById(ctx, 1002), list);
  ASSERT_EQ(SendMessageW(list->window, LB_GETCOUNT, 0, 0), 5);
  EXPECT_EQ(SendMessageW(list->window, LB_GETITEMDATA, 3, 0), LRESULT(kLct));
  EXPECT_EQ(SendMessageW(list->window, LB_GETTEXTLEN, 3, 0), 0);
  EXPECT_EQ(SendMessageW(list->window, LB_GETCURSEL, 0, 0), 3);
}

TEST_F(ListControlsTest, AHiddenValueIsGreyedOnlyWhereTheListShowsGreyedValues) {
  SettingsContext* ctx = SheetContext();
  ASSERT_TRUE(ctx);
  SetMedia(ctx, kGlossy);
  ControlRecord* greyed = Combo(ctx, 1001, kTrayCombo);  // with its display record
  ControlRecord* plain = Combo(ctx, 1002, kTrayCombo);
  ASSERT_TRUE(greyed && plain);
  // The two combos show the same field and differ here in the display record; the asserts make
  // sure that a difference in the drawing can be put down to it.
  ASSERT_NE(GetControlExtraRecord(greyed, kExtraListDisplay), nullptr);
  ASSERT_EQ(GetControlExtraRecord(plain, kExtraListDisplay), nullptr);
  InitComboControl(ctx, FindPageById(ctx, 1001), greyed);
  InitComboControl(ctx, FindPageById(ctx, 1002), plain);
  const COLORREF grey = GetSysColor(COLOR_GRAYTEXT), text = GetSysColor(COLOR_MENUTEXT);
  // With a colour scheme that uses one colour for both, the checks below could not tell greyed
  // from ordinary.
  ASSERT_NE(grey, text);

  std::vector<COLORREF> hidden = DrawnColours(ctx, 1001, greyed, kTray2);
  EXPECT_TRUE(Has(hidden, grey));
  EXPECT_FALSE(Has(hidden, text));
  EXPECT_FALSE(Has(hidden, kPictureKeyColour));
  std::vector<COLORREF> ordinary = DrawnColours(ctx, 1001, greyed, kTray1);
  EXPECT_TRUE(Has(ordinary, text));
  EXPECT_FALSE(Has(ordinary, grey));
  std::vector<COLORREF> inPlainCombo = DrawnColours(ctx, 1002, plain, kTray2);
  EXPECT_TRUE(Has(inPlainCombo, text));
  EXPECT_FALSE(Has(inPlainCombo, grey));
  // A selected item is drawn in the highlight colours.
  std::vector<COLORREF> selected = DrawnColours(ctx, 1002, plain, kTray1, ODS_SELECTED);
  EXPECT_TRUE(Has(selected, GetSysColor(COLOR_HIGHLIGHT)));
  EXPECT_TRUE(Has(selected, GetSysColor(COLOR_HIGHLIGHTTEXT)));
}

TEST_F(ListControlsTest, AGreyedValueIsRefusedOnlyWithAnInformationText) {
  SettingsContext* ctx = SheetContext();
  ASSERT_TRUE(ctx);
  SetMedia(ctx, kGlossy);
  ControlRecord* trays = FirstPageTrays(ctx);
  ASSERT_TRUE(trays);

  // No catalogue combo has an information text: the greyed value is taken.
  EXPECT_EQ(trays->infoStringId, 0);
  EXPECT_EQ(Choose(ctx, 1001, trays, kTray2), 1);
  EXPECT_EQ(Tray(ctx), kTray2);
  // The flag serves as the trace of the event: it is set after a real change and stays clear when
  // the choice is ignored or repeats the current value.
  EXPECT_NE(trays->runtimeFlags & kControlSkipListReinit, 0u) << "event 67 reached the job-type row";
  EXPECT_TRUE(ui::MessageBoxLog().empty());

  // With one it is refused, said why, and the old item is selected again.
  SetOptionChoice(ctx, kField_dmDefaultSource, kTray1);
  // Setting the field directly does not move the combo's selection, so the window is brought in
  // line before the next choice.
  UpdateComboControl(ctx, FindPageById(ctx, 1001), trays);
  trays->infoStringId = 10024;
  // The answer has to be ready beforehand, because the box is raised inside the call to Choose.
  ui::AnswerMessageBox(IDOK);
  // A refusal answers 1 just as an accepted choice does, so only the field, the selection and the
  // message log tell the two apart.
  EXPECT_EQ(Choose(ctx, 1001, trays, kTray2), 1);
  EXPECT_EQ(Tray(ctx), kTray1);
  EXPECT_EQ(Selected(trays->window), kTray1);
  ASSERT_EQ(ui::MessageBoxLog().size(), 1u);
  const ui::MessageBoxRecord& box = ui::MessageBoxLog()[0];
  WCHAR expected[kTextBufferChars] = {};
  // The expected text is loaded from the same resource, so the test does not depend on its wording
  // or language.
  LoadResourceString(ctx, 10024, expected, kTextBufferChars, 1);
  EXPECT_EQ(box.text, expected);
  EXPECT_EQ(box.caption, u"Information");
  EXPECT_EQ(box.style, UINT(MB_ICONINFORMATION));
  EXPECT_EQ(box.owner, trays->window);

  // A value that is not greyed is taken as usual.
  EXPECT_EQ(Choose(ctx, 1001, trays, kLct), 1);
  EXPECT_EQ(Tray(ctx), kLct);
  EXPECT_EQ(ui::MessageBoxLog().size(), 1u);
}

TEST_F(ListControlsTest, AChoiceCountsOnlyOnThePageShown) {
  SettingsContext* ctx = SheetContext();
  ASSERT_TRUE(ctx);
  ControlRecord* trays = FirstPageTrays(ctx);
  ASSERT_TRUE(trays);
  // The combo belongs to page 1001, but page 1002 now counts as shown, so the handler must answer
  // 0 and leave the field alone.
  ctx->currentPageId = 1002;
  EXPECT_EQ(Choose(ctx, 1001, trays, kLct), 0);
  EXPECT_EQ(Tray(ctx), kAuto);
  EXPECT_EQ(trays->runtimeFlags & kControlSkipListReinit, 0u);

  // The current value again runs the rules without a change or event 67.
  ctx->currentPageId = 1001;
  EXPECT_EQ(Choose(ctx, 1001, trays, kAuto), 1);
  EXPECT_EQ(Tray(ctx), kAuto);
  EXPECT_EQ(trays->runtimeFlags & kControlSkipListReinit, 0u);

  // Dropping the list down with the second to fourth item selected posts 32773.
  for (uint32_t selected : {kAuto, kTray1, kManual, kLct}) {
    Select(trays->window, selected);
    EXPECT_EQ(HandleComboCommand(ctx, FindPageById(ctx, 1001), trays, WPARAM(CBN_DROPDOWN) << 16, 0), 0);
    MSG posted{};
    const bool expected = selected == kTray1 || selected == kLct;
    // WM_APP + 5 is 32768 + 5 = 32773. Peeking with PM_REMOVE takes the message out, so one
    // round's message cannot be counted in the next. Of the selections tried, tray 1 is at index 1
    // and LCT at index 3; automatic at 0 and the bypass tray at 4 post nothing.
    EXPECT_EQ(PeekMessageW(&posted, trays->window, WM_APP + 5, WM_APP + 5, PM_REMOVE) != 0, expected) << selected;
  }
}

TEST_F(ListControlsTest, SixteenBitFieldsCompareTheirLowWordInCombos) {
  SettingsContext* ctx = SheetContext();
  ASSERT_TRUE(ctx);
  struct Case {
    const char* name;
    uint16_t controlId;
    uint16_t fieldId;
    uint64_t raw;
    std::vector<uint32_t> items;  // the choices of the two values
  } cases[] = {
      {"unsigned 16-bit output tray 65535", kControl_PRESET_CHOICE_OUTPUT, kField_zdmOutputTrayID, 65535, {339, 7170}},
      {"signed 16-bit colour -1", kControl_PRESET_CHOICE_COLOR, kField_dmColor, uint64_t(-1), {7160, 7161}},
  };
  for (const Case& c : cases) {
    ControlRecord* combo = Combo(ctx, 1001, c.controlId);
    ASSERT_TRUE(combo) << c.name;
    InitComboControl(ctx, FindPageById(ctx, 1001), combo);
    EXPECT_EQ(ItemData(combo->window), c.items) << c.name;
    LRESULT extra = SendMessageW(combo->window, CB_ADDSTRING, 0, LPARAM(u"all bits"));
    // The item's data is 0x0000FFFF. The colour value -1 is 0xFFFFFFFF in 32 bits, so the two are
    // equal only when the low words are compared; the unsigned 65535 matches either way.
    SendMessageW(combo->window, CB_SETITEMDATA, WPARAM(extra), 65535);
    SetOptionValue(ctx, c.fieldId, c.raw);
    UpdateComboControl(ctx, FindPageById(ctx, 1001), combo);
    EXPECT_EQ(SendMessageW(combo->window, CB_GETCURSEL, 0, 0), extra) << c.name;
  }
  // A list box compares all 32 bits: -1 is not 65535.
  ControlRecord* list = Place(ctx, 1001, kControl_PRESET_CHOICE_COLOR, u"ListBox", 0);
  ASSERT_TRUE(list);
  InitListBox(ctx, FindPageById(ctx, 1001), list);
  LRESULT extra = SendMessageW(list->window, LB_ADDSTRING, 0, LPARAM(u"all bits"));
  SendMessageW(list->window, LB_SETITEMDATA, WPARAM(extra), 65535);
  // Something is selected first, so that LB_ERR below shows that the update cleared the selection
  // and not that there never was one. The colour field still holds -1 from the last case.
  SendMessageW(list->window, LB_SETCURSEL, 0, 0);
  UpdateListBox(ctx, FindPageById(ctx, 1001), list);
  EXPECT_EQ(SendMessageW(list->window, LB_GETCURSEL, 0, 0), LB_ERR);
}

TEST_F(ListControlsTest, AnOwnerDrawnComboFollowsOnlyAChangedSetting) {
  SettingsContext* ctx = SheetContext();
  ASSERT_TRUE(ctx);
  ControlRecord* trays = FirstPageTrays(ctx);
  ASSERT_TRUE(trays);
  FieldEntry* field = trays->field.entry;
  SetOptionChoice(ctx, kField_dmDefaultSource, kLct);
  // With both low bits of the state cleared the setting counts as unchanged, so the combo keeps
  // showing automatic although the field already holds LCT. Setting the lowest bit alone is enough
  // to make it follow.
  field->state &= ~uint64_t(3);
  UpdateOwnerDrawnCombo(ctx, FindPageById(ctx, 1001), trays);
  EXPECT_EQ(Selected(trays->window), kAuto);
  field->state |= 1;
  UpdateOwnerDrawnCombo(ctx, FindPageById(ctx, 1001), trays);
  EXPECT_EQ(Selected(trays->window), kLct);
  // A value the list does not hold leaves the selection.
  SetOptionValue(ctx, kField_dmDefaultSource, 256);
  // Marked as changed again, since otherwise the update could skip the field and the kept
  // selection would prove nothing about an unlisted value.
  field->state |= 1;
  UpdateOwnerDrawnCombo(ctx, FindPageById(ctx, 1001), trays);
  EXPECT_EQ(Selected(trays->window), kLct);
}

TEST_F(ListControlsTest, TheModuleTableOfThePagesAnswersWhatItsRowsAnswer) {
  SettingsContext* ctx = SheetContext();
  ASSERT_TRUE(ctx);
  int count = 0;
  const FeatureModule* rows = GetFeatureModuleTable(&count);
  ASSERT_EQ(count, 10);
  // Compared with the table by index, so the order here must be the order of the table's rows.
  const ModuleWindowProc windows[10] = {PresetModuleMessageProc, WatermarkModuleMessageProc,
                                        ColorProfileModuleMessageProc, CustomPaperModuleMessageProc,
                                        ChapterModuleMessageProc, InputTrayMessageProc,
                                        FontSubstitutionMessageProc, SummaryMessageProc,
                                        LockModuleMessageProc, JobModuleMessageProc};
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(rows[i].windowMessage, windows[i]) << i;
    EXPECT_EQ(rows[i].privateSize, i == kModuleChapters ? 8 : 0) << i;
    // The context has rows of its own in its work area, and they must carry the same procedures as
    // the shared table.
    EXPECT_EQ(ctx->workArea->modules->rows[i].windowMessage, windows[i]) << i;
  }
  EXPECT_EQ(rows[kModulePresets].notify, &PresetModuleNotify);
  EXPECT_EQ(rows[kModuleInputTrays].command, &ModuleCommandNone);
  EXPECT_EQ(rows[kModuleSettingsSummary].notify, &ModuleNotifyNone);
  // No module answers OK on page 1001: the framework's own handling runs.
  EXPECT_EQ(DispatchControlMessageToModules(ctx, FindPageById(ctx, 1001), nullptr, WM_COMMAND, IDOK, 0), 0);
  // The job-type row answers the common row's commands and events, and its own.
  SetOptionValue(ctx, kField_zdmAjstPosVer, 0);
  EXPECT_EQ(JobModuleCommand(ctx, 329, nullptr), 1);
  EXPECT_EQ(JobModuleCommand(ctx, 250, nullptr), 1);
  EXPECT_EQ(JobModuleCommand(ctx, 328, nullptr), 0);
}

// Page 1002 in a sheet, its tray combo showing a greyed value with its marker:
// the picture's key colour is drawn as the background, never as itself. The
// marker is whatever picture 7005 the resource bundle holds.
TEST_F(ListControlsTest, ThePageShowsAGreyedTrayWithoutTheKeyColour) {
  SettingsContext* ctx = SheetContext();
  ASSERT_TRUE(ctx);
  SetMedia(ctx, kGlossy);
  SetOptionChoice(ctx, kField_dmDefaultSource, kTray2);
  // The basic page's tray list shows greyed values as the first page's does.
  ControlRecord* trays = FindControlByControlId(ctx, FindPageById(ctx, 1002), kTrayCombo);
  ASSERT_TRUE(trays);
  // The catalogue gives this combo no display record, so without this line tray 2 would be drawn
  // as ordinary text and no grey would be found.
  trays->extraRecord = &kGreyedValuesCombo.kind;

  zolp::RgbPicture shown;
  HWND comboShown = nullptr;
  RECT comboRect{};
  const std::string path = rootPath("page-1002.png");
  std::string error;
  bool saved = false;
  // The step is only queued here and runs while RunSheet shows the page, so the variables it fills
  // must live until then and are checked after RunSheet returns.
  ui::Check("capture the basic page", [&] {
    HWND page = ui::CurrentSheetPage();
    ui::PaintPending();
    comboShown = GetDlgItem(page, kTrayCombo);
    GetWindowRect(comboShown, &comboRect);
    RECT pageRect{};
    GetWindowRect(GetParent(page), &pageRect);
    // The capture is of the sheet, the page's parent, so the combo's screen rectangle is moved to
    // the sheet's top left corner to match the picture's coordinates.
    comboRect = {comboRect.left - pageRect.left, comboRect.top - pageRect.top, comboRect.right - pageRect.left,
                 comboRect.bottom - pageRect.top};
    saved = ui::CaptureWindow(GetParent(page), shown) && ui::CapturePng(GetParent(page), path, &error);
  });
  ui::PressSheetButton(PSBTN_CANCEL);

  RunSheet(ctx, {1002});
  EXPECT_EQ(ui::StuckReport(), "");
  ASSERT_TRUE(saved) << error;
  ASSERT_TRUE(comboShown);
  EXPECT_EQ(Tray(ctx), kTray2);

  const uint32_t key = 0xCC0033, grey = GetSysColor(COLOR_GRAYTEXT);
  // A COLORREF keeps red in the low byte, the captured picture in the high one, so red and blue
  // change places: 0x332211 becomes 0x112233.
  const uint32_t greyRgb = ((grey & 0xFF) << 16) | (grey & 0xFF00) | ((grey >> 16) & 0xFF);
  bool keyFound = false, greyInCombo = false;
  for (LONG y = 0; y < shown.height; ++y)
    for (LONG x = 0; x < shown.width; ++x) {
      const uint32_t pixel = shown.At(x, y) & 0xFFFFFF;
      keyFound |= pixel == key;
      // The key colour is looked for in the whole sheet, but grey counts only inside the combo,
      // because other parts of the sheet may be grey for their own reasons.
      greyInCombo |= pixel == greyRgb && x >= comboRect.left && x < comboRect.right && y >= comboRect.top &&
                     y < comboRect.bottom;
    }
  EXPECT_FALSE(keyFound) << path;
  EXPECT_TRUE(greyInCombo) << "the tray is drawn greyed: " << path;
}

}  // namespace
