// The settings summaries: which lines the inclusion rules let through, their
// occurrence counts, the line breaks and the cut at the end of the room, the
// special lines, and the edits without lines.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "persistence/system/resource_strings.h"
#include "settings/catalogue/control_extra_records.h"
#include "settings/context/feature_modules.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "sheets_fixture.h"
#include "text/utf.h"
#include "ui64/modules/module_procedures.h"
#include "ui64/modules/presets_module.h"
#include "ui64/modules/settings_summary.h"
#include "ui64/services/control_messages.h"
#include "ui64/services/value_texts.h"

namespace {

// Symbols of settings the lines below show.
constexpr uint16_t kSymbolStampType = 220;         // ZPD_IDC_EDIT_CHOICE_STAMP_TYPE
constexpr uint16_t kSymbolCharPosition = 636;      // ZPD_IDC_STAMP_CHAR_CHOICE_POSITION
constexpr uint16_t kSymbolCharPage = 640;          // ZPD_IDC_STAMP_CHAR_CHOICE_PAGE
constexpr uint16_t kSymbolImagePage = 641;         // ZPD_IDC_STAMP_IMAGE_CHOICE_PAGE
constexpr uint16_t kSymbolOverlayPage = 642;       // ZPD_IDC_OVERLAY_CHOICE_PAGE
constexpr uint16_t kSymbolCoverMedia = 388;        // ZPD_IDC_COVER_CHOICE_MEDIATYPE
constexpr uint16_t kSymbolUserCode = 281;          // ZPD_IDC_VERSION_EDIT_USERCODE
constexpr uint16_t kSymbolDriverVersion = 719;     // ZPD_IDC_VERSION_EDIT_DRIVER_VERSION
constexpr uint16_t kSymbolSystemVersion = 872;     // ZPD_IDC_VERSION_EDIT_SYSTEM
constexpr uint16_t kSymbolEmulationVersion = 873;  // ZPD_IDC_VERSION_EDIT_ZOLP
// A line without rules, to follow the line under test.
constexpr uint16_t kPlainLabel = 1202;

// The tests share one settings context and one summary list. EditWith hangs list_ and items_ on
// the control's record, so both have to live as long as the test, and a second call replaces the
// lines of the first.
class SettingsSummaryTest : public UiSheetTest {
 protected:
  // The base fixture is set up first, because the context is taken from it. A failed assertion
  // here keeps the test body from running, so the tests can use ctx_ unchecked.
  void SetUp() override {
    UiSheetTest::SetUp();
    ctx_ = SheetContext();
    ASSERT_NE(ctx_, nullptr);
  }

  // A multi-line edit standing for the control's window.
  ControlRecord* Edit(uint16_t pageId, uint16_t controlId, DWORD style = ES_MULTILINE) {
    // An unknown page or control is reported as a failure and comes back as null. Callers
    // therefore assert on the result before they use its window.
    PageRecord* page = FindPageById(ctx_, pageId);
    ControlRecord* control = page ? FindControlByControlId(ctx_, page, controlId) : nullptr;
    EXPECT_NE(control, nullptr) << pageId << "/" << controlId;
    if (!control) return nullptr;
    // WS_POPUP lets the edit exist without a parent, and without WS_VISIBLE it stays off the
    // screen. ES_MULTILINE is the default style because a single-line edit does not get its stored
    // line breaks converted.
    control->window = CreateWindowExW(0, u"Edit", u"", WS_POPUP | style, 0, 0, 300, 200, nullptr, nullptr,
                                      nullptr, nullptr);
    return control;
  }
  // The status dialog's edit showing the given lines.
  ControlRecord* EditWith(const std::vector<SummaryItem>& items) {
    // The items are copied into the fixture because list_ keeps a bare pointer to them, and the
    // argument is usually a temporary of the caller.
    items_ = items;
    // The count is stored in 16 bits, which limits a list to 65535 lines; the longest one here has
    // 2000.
    list_ = {kExtraListDisplay, uint16_t(items_.size()), 0, items_.data()};
    ControlRecord* control = Edit(1020, 2248);
    // This puts the test's list in place of the one the page's own record carries. Tests that call
    // Edit directly get the page's own lines instead.
    if (control) control->extraRecord = &list_.kind;
    return control;
  }
  std::u16string Build(ControlRecord* control, uint16_t pageId = 1020) {
    // The default page is 1020, the page of the edit that EditWith returns. Tests on other dialogs
    // have to pass the same page id they gave to Edit.
    BuildSettingsSummary(ctx_, FindPageById(ctx_, pageId), control);
    return Text(control);
  }
  static std::u16string Text(const ControlRecord* control) {
    // The buffer is larger than the summary's room of 10240 characters, so a cut seen in the
    // result comes from the summary and not from reading it back. Being zeroed, it gives an empty
    // string if nothing is read.
    std::vector<WCHAR> text(20000, 0);
    GetWindowTextW(control->window, text.data(), int(text.size()));
    return text.data();
  }
  std::u16string String(UINT id) {
    WCHAR text[1025] = {};
    LoadResourceString(ctx_, id, text, 1025, 1);
    return text;
  }
  std::u16string Value(uint16_t symbol) {
    WCHAR text[1025] = {};
    // The expected text is asked of the formatter rather than spelled out. Tests built on Line
    // thus check which setting a line shows and where it stands; the wording itself is checked by
    // the sample printer tests further down.
    FormatOptionValueText(ctx_, symbol, text, 1025);
    return text;
  }
  // A line as the summary writes it: the label, then the setting's text.
  std::u16string Line(UINT label, uint16_t symbol = 0) { return String(label) + (symbol ? Value(symbol) : u""); }
  void SetBySymbol(uint16_t symbol, uint64_t value) {
    FieldEntry* field = FindFieldBySymbolId(ctx_, symbol);
    // In a helper, a failed ASSERT leaves only the helper. The test is marked as failed but
    // carries on with the setting unchanged.
    ASSERT_NE(field, nullptr) << symbol;
    SetFieldValue(ctx_, field, value);
  }
  void SetText(uint16_t fieldId, const char16_t* text) {
    FieldEntry* field = FindFieldDescriptor(ctx_, fieldId);
    ASSERT_NE(field, nullptr) << fieldId;
    SetFieldString(ctx_, field, text);
  }
  void Watermark(uint32_t kind) {
    // The kind counts only while this switch is on, so the helper sets both. A test can then turn
    // the switch off and leave the kind as it was.
    SetOptionValue(ctx_, kField_zdmFuncSelectWaterMark, 1);
    SetOptionValue(ctx_, kField_zdmWmKind, kind);
  }

  // SetUp fills this with the default context; the sample printer tests replace it with that
  // printer's own before they look up an edit.
  SettingsContext* ctx_ = nullptr;
  std::vector<SummaryItem> items_;
  SummaryItemList list_{};
};

TEST_F(SettingsSummaryTest, EachOccurrenceOfAWatermarkLabelFollowsItsOwnKind) {
  // Label 1021 stands here twice and 1033 three times, interleaved on purpose: an occurrence is
  // counted per label, not by its place in the list. Kind 1 should pick the first and second
  // items, kind 2 the third and fourth, kind 3 the fifth.
  ControlRecord* edit = EditWith({{1021, 0, kSymbolStampType},
                                  {1033, 0, kSymbolCharPage},
                                  {1021, 0, kSymbolCharPosition},
                                  {1033, 0, kSymbolImagePage},
                                  {1033, 0, kSymbolOverlayPage}});
  ASSERT_NE(edit, nullptr);
  // Each setting gets a value of its own, so that a line which took its text from another
  // occurrence's setting can be told apart.
  SetBySymbol(kSymbolCharPage, 11);
  SetBySymbol(kSymbolImagePage, 12);
  SetBySymbol(kSymbolOverlayPage, 13);
  SetBySymbol(kSymbolCharPosition, 14);
  // Kind 1 shows the first occurrences, kind 2 the second ones, kind 3 only
  // the third page line.
  Watermark(1);
  // The text ends with a line break because more items follow the last shown one, although they
  // are left out. With kind 3 the last item of the list is itself shown, so no break follows it.
  EXPECT_EQ(Build(edit), Line(1021, kSymbolStampType) + u"\r\n" + Line(1033, kSymbolCharPage) + u"\r\n");
  Watermark(2);
  EXPECT_EQ(Build(edit), Line(1021, kSymbolCharPosition) + u"\r\n" + Line(1033, kSymbolImagePage) + u"\r\n");
  Watermark(3);
  EXPECT_EQ(Build(edit), Line(1033, kSymbolOverlayPage));
  // Only the switch changes here; the kind is still 3, which shows that the switch alone removes
  // the lines.
  SetOptionValue(ctx_, kField_zdmFuncSelectWaterMark, 0);
  EXPECT_EQ(Build(edit), u"") << "no watermark, no watermark lines";
}

TEST_F(SettingsSummaryTest, KindTwoInThePresetListShowsOnlyTheImageLines) {
  // Edit is used without EditWith, so the dialog's own list is under test, with the occurrences in
  // the order it really has.
  ControlRecord* edit = Edit(1007, 2148);
  ASSERT_NE(edit, nullptr);
  Watermark(2);
  const std::u16string text = Build(edit, 1007);
  // Counts a label only where it directly follows a line break, so the same words inside a value
  // do not count. The very first line of the summary has no break before it and would not be
  // counted either.
  auto count = [&](const std::u16string& label) {
    size_t n = 0;
    for (size_t at = text.find(u"\r\n" + label); at != std::u16string::npos; at = text.find(u"\r\n" + label, at + 1))
      ++n;
    return n;
  };
  // Exactly one of each is expected: none would mean the image line was lost, two that another
  // kind's occurrence got through as well.
  for (UINT label : {1021u, 1030u, 1031u, 1032u, 1033u, 1034u}) EXPECT_EQ(count(String(label)), 1u) << label;
  EXPECT_EQ(count(String(1022)), 0u) << "the text watermark's lines stay out";
  // The count alone cannot tell which occurrence was shown; the value of the image page setting
  // behind the label does.
  EXPECT_NE(text.find(Line(1033, kSymbolImagePage)), std::u16string::npos);
}

TEST_F(SettingsSummaryTest, TheTextEndsWithALineBreakOnlyWhenItsLastLineIsLeftOut) {
  // Label 1022 belongs to the text watermark, so kind 1 shows it and kind 2 leaves it out. The
  // break behind the plain line is written because an item follows in the list, before it is known
  // whether that item will show.
  ControlRecord* edit = EditWith({{kPlainLabel, 0, 0}, {1022, 0, 0}});
  ASSERT_NE(edit, nullptr);
  Watermark(1);
  EXPECT_EQ(Build(edit), Line(kPlainLabel) + u"\r\n" + Line(1022));
  Watermark(2);
  EXPECT_EQ(Build(edit), Line(kPlainLabel) + u"\r\n");
}

TEST_F(SettingsSummaryTest, TheRulesOfOtherLabels) {
  // Each case lists the fields its rule looks at. The context is not reset between cases and
  // earlier values stay in force, so a new case has to set every field it depends on, even to 0.
  struct Case {
    const char* what;
    uint16_t label, valueSymbol;
    std::vector<std::pair<uint16_t, uint32_t>> settings;
    bool shown;
  } cases[] = {
      {"field equals a value", 1008, 0, {{kField_zdmScaleType, 1}}, true},
      {"field differs", 1008, 0, {{kField_zdmScaleType, 3}}, false},
      {"a value of 0 wanted", 13123, 0, {{kField_zdmFuncSelectPanelPriority, 0}}, true},
      {"two fields and the system kind", 1104, 0, {{kField_zdmColorMatching, 1}, {kField_zdmICMType, 0}, {kField_zdmOSKind, 2}}, true},
      {"second field differs", 1104, 0, {{kField_zdmColorMatching, 1}, {kField_zdmICMType, 1}, {kField_zdmOSKind, 2}}, false},
      {"system kind not listed", 1104, 0, {{kField_zdmColorMatching, 1}, {kField_zdmICMType, 0}, {kField_zdmOSKind, 1}}, false},
      {"margin shift direction", 1047, 0, {{kField_zdmFuncSelectMargin, 1}, {kField_zdmShiftDir, 3}}, true},
      {"other shift direction", 1047, 0, {{kField_zdmFuncSelectMargin, 1}, {kField_zdmShiftDir, 2}}, false},
      {"shift without margin", 1047, 0, {{kField_zdmFuncSelectMargin, 0}, {kField_zdmShiftDir, 1}}, false},
      {"NT 4.0 only", 1057, 0, {{kField_zdmOSKind, 1}}, true},
      {"not on 2000", 1057, 0, {{kField_zdmOSKind, 2}}, false},
      {"sheet media while the cover is off", 1145, kSymbolCoverMedia, {{kField_zdmFuncSelectCover, 0}}, false},
      {"sheet media while the cover is on", 1145, kSymbolCoverMedia, {{kField_zdmFuncSelectCover, 1}}, true},
      {"job merge without the binding application", 13420, 0, {}, false},
  };
  for (const Case& c : cases) {
    // The plain line behind the tested one makes both outcomes exact. For label 1008, scale type 1
    // gives two lines with a break between them, and scale type 3 gives the plain line alone, with
    // no empty line in front.
    ControlRecord* edit = EditWith({{c.label, 0, c.valueSymbol}, {kPlainLabel, 0, 0}});
    ASSERT_NE(edit, nullptr);
    for (const auto& [field, value] : c.settings) SetOptionValue(ctx_, field, value);
    const std::u16string shown = Line(c.label, c.valueSymbol) + u"\r\n" + Line(kPlainLabel);
    EXPECT_EQ(Build(edit), c.shown ? shown : Line(kPlainLabel)) << c.what;
  }
}

TEST_F(SettingsSummaryTest, JobMergeShowsWithTheBindingApplicationInstalled) {
  HKEY key = nullptr;
  // Label 13420 depends on an installed application and not on a setting, so the registry has to
  // hold the key before the summary is built. The last case of the rules test covers the same
  // label without it.
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\KESTO\\TaskBlend\\Liaset", 0, nullptr, 0, KEY_WRITE,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  DWORD count = 1;
  // A REG_DWORD value is four bytes, which is the size of the DWORD passed here. The count of 1
  // stands for an installed application.
  RegSetValueExW(key, u"INSTALL_COUNT", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count);
  RegCloseKey(key);
  ControlRecord* edit = EditWith({{13420, 0, 0}});
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(Build(edit), Line(13420));
}

TEST_F(SettingsSummaryTest, TheRegionNamesTheRegionalLabel) {
  // The list names 13440 in both halves of the test. In the second half the summary has to write
  // label 13628 in its place, at the same position and with the plain line still behind it.
  ControlRecord* edit = EditWith({{13440, 0, 0}, {kPlainLabel, 0, 0}});
  ASSERT_NE(edit, nullptr);
  SetOptionValue(ctx_, kField_zdmHiddenFunc16, 0);
  SetOptionValue(ctx_, kField_zdmDriverType, 0);
  EXPECT_EQ(Build(edit), Line(13440) + u"\r\n" + Line(kPlainLabel));
  // Driver type 1 together with locale 1 brings in the other label; with driver type 0 above, the
  // label was written as listed.
  SetOptionValue(ctx_, kField_zdmDriverType, 1);
  SetOptionValue(ctx_, kField_zdmLocaleID, 1);
  EXPECT_EQ(Build(edit), Line(13628) + u"\r\n" + Line(kPlainLabel));
}

TEST_F(SettingsSummaryTest, InstalledOptionsAreListedUnderTheirLabel) {
  ControlRecord* edit = EditWith({{13442, 0, 0}, {kPlainLabel, 0, 0}});
  ASSERT_NE(edit, nullptr);
  // The options are set by choice, not by stored value, unlike most settings in these tests.
  SetOptionChoice(ctx_, kField_zdmSourceOptionTypeDuplex, 1);
  SetOptionChoice(ctx_, kField_zdmOutputOptionTypeHDD, 1);
  const std::u16string withBoth = Build(edit);
  // A single item can grow into several lines: here the label, then strings 146 and 145 for the
  // two options, each closed by its own break. The usual break between items must not be added on
  // top, or an empty line would appear before the plain one.
  EXPECT_EQ(withBoth, Line(13442) + u"\r\n" + String(146) + u"\r\n" + String(145) + u"\r\n" + Line(kPlainLabel))
      << "in table order, each on its own line, and no further break";
  SetOptionChoice(ctx_, kField_zdmSourceOptionTypeDuplex, 0);
  SetOptionChoice(ctx_, kField_zdmOutputOptionTypeHDD, 0);
  // With no option installed the label still stands, followed by just the ordinary break.
  EXPECT_EQ(Build(edit), Line(13442) + u"\r\n" + Line(kPlainLabel));
}

// The scaling switch of the scale line, whose value map keeps choice 1 for on.
TEST_F(SettingsSummaryTest, ASwitchShowsItsOwnTextWhileOff) {
  FieldEntry* switchField = FindFieldDescriptor(ctx_, kField_zdmFuncSelectScale);
  ASSERT_NE(switchField, nullptr);
  const uint16_t switchSymbol = uint16_t(switchField->symbolId);
  // The item's second member names a switch and its third the value. While the switch is on the
  // line shows the value's text, while it is off the switch's own.
  ControlRecord* edit = EditWith({{kPlainLabel, switchSymbol, kSymbolCharPage}});
  ASSERT_NE(edit, nullptr);
  SetBySymbol(kSymbolCharPage, 7);
  // The switch is set by choice because its value map decides which stored value means on; choice
  // 1 is on whatever number lies behind it.
  SetFieldChoice(ctx_, switchField, 1);
  EXPECT_EQ(Build(edit), Line(kPlainLabel, kSymbolCharPage));
  SetFieldChoice(ctx_, switchField, 0);
  EXPECT_EQ(Build(edit), Line(kPlainLabel, switchSymbol));
}

TEST_F(SettingsSummaryTest, AnEmptyVersionOrUserCodeLeavesAnEmptyLine) {
  ControlRecord* edit = Edit(4027, 3086);
  ASSERT_NE(edit, nullptr);
  SetText(kField_zdmSystemVersion, u"1.20");
  SetText(kField_zdmEmulationVersion, u"");
  SetText(kField_zdmUserCode, u"");
  // The expected lines up to the system version follow the dialog's own list. They stay the same
  // in both halves of the test, so only the last two items differ.
  const std::u16string head = Line(13331) + u"\r\n" + Line(13332, kSymbolDriverVersion) + u"\r\n" +
                              Line(kPlainLabel) + u"\r\n" + Line(13001) + u"\r\n" + Line(13002) + u"\r\n" +
                              Line(kPlainLabel) + u"\r\n" + Line(kPlainLabel) + u"\r\n" +
                              Line(13333, kSymbolSystemVersion) + u"\r\n";
  // An empty setting drops its label too and leaves only a break. The user code ends the list and
  // has no break behind it when filled, as the second expectation shows, yet it leaves one when
  // empty; hence two breaks here against one there.
  EXPECT_EQ(Build(edit, 4027), head + u"\r\n" + u"\r\n");
  SetText(kField_zdmEmulationVersion, u"5.0");
  SetText(kField_zdmUserCode, u"1234");
  EXPECT_EQ(Build(edit, 4027), head + Line(13334, kSymbolEmulationVersion) + u"\r\n" + Line(13335, kSymbolUserCode));
}

TEST_F(SettingsSummaryTest, ALongSummaryIsCutWithAMarkBeforeTheRoomRunsOut) {
  // The list has to be long enough to reach the cut. With 2000 items that takes lines of at least
  // five characters, the break included, since lines are added up to a length of 9984.
  ControlRecord* edit = EditWith(std::vector<SummaryItem>(2000, {1112, 0, 0}));
  ASSERT_NE(edit, nullptr);
  const std::u16string line = Line(1112) + u"\r\n";
  // A line of two characters would be a bare break, meaning the label's string was not found.
  ASSERT_GT(line.size(), 2u);
  // This repeats the summary's own rule: a further line is written while at least 256 of the 10240
  // characters are left. Lines of 20 characters would stop after 500 of them, at length 10000 with
  // 240 left, and the mark then follows the last break.
  std::u16string expected;
  while (10240 - expected.size() >= 256) expected += line;
  expected += u"・・・・・etc";
  EXPECT_EQ(Build(edit), expected);
}

TEST_F(SettingsSummaryTest, AnEditWithoutLinesShowsItsTextFieldOrKeepsItsText) {
  ControlRecord* edit = Edit(4027, 3086);
  ASSERT_NE(edit, nullptr);
  // Without a line list the summary falls back to the control's field, or to the window's own text
  // if there is no field either. This first part has no list and expects the window's text.
  edit->extraRecord = nullptr;
  // The doubled backslash puts two characters into the text, a backslash and an n, which is how a
  // stored line break is written. A multi-line edit has to show them as a real break.
  SetWindowTextW(edit->window, u"first\\nsecond");
  EXPECT_EQ(Build(edit, 4027), u"first\r\nsecond") << "its own text, with stored line breaks shown";
  // Once a field is attached its string wins over the text still standing in the window.
  edit->field.entry = FindFieldDescriptor(ctx_, kField_zdmUserCode);
  SetText(kField_zdmUserCode, u"12\\n34");
  EXPECT_EQ(Build(edit, 4027), u"12\r\n34");
  // Setting WS_POPUP alone takes ES_MULTILINE away, which is what decides whether stored breaks
  // are converted.
  SetWindowLongPtrW(edit->window, GWL_STYLE, WS_POPUP);
  EXPECT_EQ(Build(edit, 4027), u"12\\n34") << "a single-line edit keeps the two characters";
}

// Counts the texts set on the edit.
int gTextsSet = 0;
// A window procedure gets no pointer to the test, so the edit's former procedure is kept in a
// global for the counting one to call.
WNDPROC gEditProcedure = nullptr;
// SetWindowTextW reaches a window of the same process as WM_SETTEXT, so counting that message
// counts the writes. Each message is passed on, otherwise the edit would not keep its text and the
// comparison with the unchanged summary could not work.
LRESULT CALLBACK CountingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETTEXT) ++gTextsSet;
  return CallWindowProcW(gEditProcedure, window, message, wParam, lParam);
}

TEST_F(SettingsSummaryTest, TheStatusDialogRebuildsOnPaintAndWritesOnlyChanges) {
  ControlRecord* edit = Edit(1020, 2248);
  ASSERT_NE(edit, nullptr);
  PageRecord* page = FindPageById(ctx_, 1020);
  gTextsSet = 0;
  // The procedure is replaced before the first paint, so that the first write of the summary is
  // counted too.
  gEditProcedure = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(edit->window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingProcedure)));
  EXPECT_EQ(DispatchControlMessageToModules(ctx_, page, edit, WM_PAINT, 0, 0), 0) << "the edit still paints";
  const std::u16string first = Text(edit);
  EXPECT_NE(first.find(Line(240, 249)), std::u16string::npos) << "the first line of the status list";
  EXPECT_EQ(gTextsSet, 1);
  // The second paint builds the same lines from unchanged settings; the count staying at 1 shows
  // that the result is compared with the window's text before writing.
  DispatchControlMessageToModules(ctx_, page, edit, WM_PAINT, 0, 0);
  EXPECT_EQ(gTextsSet, 1) << "an unchanged summary is not written again";
  // The edit is emptied so that a wrongly triggered rebuild would find a difference and write.
  // This call goes through the counting procedure as well, so the counter is cleared after it, not
  // before.
  SetWindowTextW(edit->window, u"");
  gTextsSet = 0;
  EXPECT_EQ(SummaryMessageProc(ctx_, page, edit, WM_SETFOCUS, 0, 0, nullptr), 0);
  // The same edit is passed with another dialog's page, so the page is what makes the procedure
  // ignore the paint.
  EXPECT_EQ(SummaryMessageProc(ctx_, FindPageById(ctx_, 1007), edit, WM_PAINT, 0, 0, nullptr), 0);
  EXPECT_EQ(gTextsSet, 0) << "other messages and dialogs are not the status dialog's";
}

TEST_F(SettingsSummaryTest, ThePresetMaintenanceDialogShowsTheSummaryOnPaint) {
  ControlRecord* edit = Edit(1007, 2148);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(PresetModuleMessageProc(ctx_, FindPageById(ctx_, 1007), edit, WM_PAINT, 0, 0, nullptr), 0);
  // The text is read before Build runs, because Build writes to the same window; read afterwards,
  // it would only be compared with itself.
  const std::u16string text = Text(edit);
  EXPECT_EQ(text, Build(edit, 1007));
  // Two empty texts would be equal as well, so the comparison above needs this check.
  EXPECT_FALSE(text.empty());
}

}  // namespace

// On the sample printer the user quality's summary names each setting by its
// value, a switch as Off or On, never by the bare number it is stored as.
TEST_F(SettingsSummaryTest, TheSamplesUserQualityLinesNameTheirValues) {
  // The printer has to exist before its context is asked for, and the edit is looked up after
  // that, since page and control records belong to the context.
  AddSamplePrinter(u"Sample Office");
  ctx_ = SheetContext(u"Sample Office");
  ASSERT_NE(ctx_, nullptr);
  ControlRecord* edit = Edit(1020, 2248);
  ASSERT_NE(edit, nullptr);
  const std::u16string text = Build(edit);
  struct Case {
    UINT label;
    uint16_t symbol;
    std::u16string value;
  } cases[] = {
      {240, 249, u"600 dpi"},         // resolution
      {388, 268, u"Edge Smoothing"},  // smoothing
      {241, 266, String(371)},        // images at 600 dpi
      {1101, 243, String(371)},       // black text
      {1105, 259, String(371)},       // pages as images
      {1106, 260, String(371)},       // colours as the application made them
  };
  for (const Case& c : cases) {
    // The formatter is checked first and the summary's line after it, so a failure tells whether
    // the value's name is wrong or only its place in the summary.
    EXPECT_EQ(Value(c.symbol), c.value) << c.label;
    EXPECT_NE(text.find(String(c.label) + c.value), std::u16string::npos) << c.label;
  }
}

// The toner save line names what the job does: the mode's own Off while it is
// off, else the toner save value's name, which follows the mode.
TEST_F(SettingsSummaryTest, TheSamplesTonerSaveLineNamesItsValue) {
  AddSamplePrinter(u"Sample Office");
  ctx_ = SheetContext(u"Sample Office");
  ASSERT_NE(ctx_, nullptr);
  constexpr UINT kTonerSaveLabel = 1149;
  // Mode and toner save are varied separately: with mode 0 both toner save values have to give
  // string 371, and only mode 1 lets value 1 show its own name, string 7746.
  struct Case {
    int mode, save;
    UINT value;
  } cases[] = {{0, 0, 371}, {0, 1, 371}, {1, 1, 7746}};
  // The status dialog's summary and the locked settings' summary.
  const std::pair<uint16_t, uint16_t> summaries[] = {{1020, 2248}, {4032, 3164}};
  for (auto [dialog, control] : summaries) {
    ControlRecord* edit = Edit(dialog, control);
    ASSERT_NE(edit, nullptr);
    for (const Case& c : cases) {
      SetOptionValue(ctx_, kField_zdmFuncSelectTonerSave, c.mode);
      SetOptionValue(ctx_, kField_zdmTonerSave, c.save);
      const std::u16string text = Build(edit, dialog);
      // The closing line break is part of the search, so a longer value that merely begins with
      // the expected name does not pass.
      EXPECT_NE(text.find(String(kTonerSaveLabel) + String(c.value) + u"\r\n"), std::u16string::npos)
          << dialog << ": mode " << c.mode << ", toner save " << c.save;
    }
  }
}

// On the sample printer the locked settings' summary says whether a scaled
// page is centred on the sheet by the switch's name, Off or On, not by the
// bit it is stored in.
TEST_F(SettingsSummaryTest, TheSamplesCentringLineNamesTheSwitch) {
  AddSamplePrinter(u"Sample Office");
  ctx_ = SheetContext(u"Sample Office");
  ASSERT_NE(ctx_, nullptr);
  ControlRecord* edit = Edit(4032, 3164);
  ASSERT_NE(edit, nullptr);
  constexpr UINT kCentringLabel = 13404;
  constexpr uint16_t kCentringSymbol = 175;  // ZPD_IDC_BASIC_CHOICE_CENTERING
  for (int centred : {0, 1}) {
    SetOptionValue(ctx_, kField_zdmScaleCentering, centred);
    const std::u16string text = Build(edit, 4032);
    // String 370 is the switch's On and 371 its Off, so the value 0 has to read as 371.
    const std::u16string name = String(centred ? 370 : 371);
    EXPECT_EQ(Value(kCentringSymbol), name) << centred;
    EXPECT_NE(text.find(String(kCentringLabel) + name + u"\r\n"), std::u16string::npos) << centred;
  }
}

// The layout and finishing lines of the preset maintenance and the locked
// settings summaries, as the two dialogs show them on the sample printer: each
// names the choice the page's list shows as a picture, by the list of the
// page's orientation (the punch and staple lists' by how the page lies on the
// sheet), not the stored number read as the name of something else.
TEST_F(SettingsSummaryTest, TheSamplesLayoutAndFinishingLinesNameTheirPictures) {
  AddSamplePrinter(u"Sample Office");
  ctx_ = SheetContext(u"Sample Office");
  ASSERT_NE(ctx_, nullptr);
  using Settings = std::vector<std::pair<uint16_t, uint32_t>>;
  const Settings upright = {{kField_dmOrientation, 1}}, landscape = {{kField_dmOrientation, 2}};
  // Gives the three settings a multi-page layout needs: the switch, the group and the picture
  // within it. In the cases below group 1 holds two pages a sheet and group 2 four.
  auto nup = [](uint32_t kind, uint32_t layout) -> Settings {
    return {{kField_zdmFuncSelectNup, 1}, {kField_zdmNUPPOSTKind, kind}, {kField_zdmNUPType, layout}};
  };
  // These only turn a feature on; each case adds the type itself, so that one number can be tried
  // in different orientations.
  const Settings duplex = {{kField_zdmFuncSelectDuplex, 1}}, staple = {{kField_zdmFuncSelectStaple, 1}},
                 punch = {{kField_zdmFuncSelectPunch, 1}};
  // The groups of settings are applied in order. The same number may need different words: duplex
  // type 2 is the long edge on an upright page and the short edge on a landscape one, both at the
  // right.
  struct Case {
    const char* what;
    std::vector<Settings> settings;
    std::u16string line;
  } cases[] = {
      {"two pages from the right, upright", {upright, nup(1, 2)}, u"Layout: 2 pages a sheet, right to left\r\n"},
      {"two pages from the top, landscape", {landscape, nup(1, 3)}, u"Layout: 2 pages a sheet, top to bottom\r\n"},
      {"four pages down from the left, landscape", {landscape, nup(2, 34)}, u"Layout: 4 pages a sheet, top to bottom, then right\r\n"},
      {"four pages across from the right, upright", {upright, nup(2, 37)}, u"Layout: 4 pages a sheet, right to left, then down\r\n"},
      {"bound at the right, upright", {upright, duplex, {{kField_zdmDuplexType, 2}}}, u"Duplex: Long edge (right)\r\n"},
      {"bound at the right, landscape", {landscape, duplex, {{kField_zdmDuplexType, 2}}}, u"Duplex: Short edge (right)\r\n"},
      {"two staples on the left, upright", {upright, staple, {{kField_zdmStapleType, 67}}}, u"Staple: Two on the left edge\r\n"},
      {"stapled at the top right, landscape", {landscape, staple, {{kField_zdmStapleType, 2}}}, u"Staple: Top right corner\r\n"},
      {"punched at the top, upright", {upright, punch, {{kField_zdmPunchType, 1}}}, u"Punch: Two holes at the top\r\n"},
      {"punched on the left, two upright pages a sheet", {upright, nup(1, 1), punch, {{kField_zdmPunchType, 3}}}, u"Punch: Two holes on the left\r\n"},
  };
  // Each dialog, its summary and the button that closes it.
  const struct {
    uint16_t dialog, summary;
    int close;
  } summaries[] = {{1007, 2148, IDCLOSE}, {4032, 3164, IDOK}};
  for (const auto& [dialog, control, close] : summaries) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "dialog " << dialog << ": " << c.what);
      // The features of the previous case would otherwise stay on. A layout left over from the
      // first four cases, for instance, changes how the page lies on the sheet, and with it the
      // list used for staples and punches.
      for (uint16_t off : {kField_zdmFuncSelectNup, kField_zdmFuncSelectDuplex, kField_zdmFuncSelectStaple,
                           kField_zdmFuncSelectPunch})
        SetOptionValue(ctx_, off, 0);
      for (const Settings& settings : c.settings)
        for (const auto& [field, value] : settings) SetOptionValue(ctx_, field, value);
      std::u16string text;
      zolp::ui::ResetDriver();
      // The steps are queued before the dialog opens and run while it is up. The text is captured
      // by reference and is still alive then; the structured binding is copied under its own name,
      // since C++17 does not let a lambda capture one directly.
      zolp::ui::AddStep("read the summary", [&text, control = control] {
        HWND summary = GetDlgItem(zolp::ui::ModalWindow(), control);
        UpdateWindow(summary);  // the summary is written as it is painted
        std::vector<WCHAR> shown(20000, 0);
        GetWindowTextW(summary, shown.data(), int(shown.size()));
        text = shown.data();
      });
      // Closing has to be the last step: the summary can be read only while the dialog stands, and
      // the call that opens it returns only once it is closed.
      zolp::ui::AddStep("close", [close = close] { zolp::ui::Click(close); });
      OpenSubDialog(ctx_, 0, dialog, nullptr);
      // A step that did not run would leave the text empty, so this check separates a dialog that
      // got stuck from a wrong line.
      EXPECT_EQ(zolp::ui::StuckReport(), "");
      EXPECT_NE(text.find(c.line), std::u16string::npos) << zolp::Utf16ToUtf8(text);
    }
  }
}
