// Text edits and numeric edits on hand-built control rows: limits, password,
// blanks, line breaks, numbers in the display language, lengths in display
// units and the characters refused while typing.
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>
#include "control_rows_fixture.h"
#include "description/block/description_block.h"
#include "persistence/system/resource_strings.h"
#include "settings/context/feature_modules.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/units/display_units.h"
#include "ui64/controls/edit_controls.h"

namespace {

constexpr uint16_t kEditId = 100;
constexpr uint64_t kLanguagePoint = 1, kLanguageComma = 2;

std::string Narrow(const char16_t* text) { return std::string(text, text + std::char_traits<char16_t>::length(text)); }

class EditControlsTest : public ControlRowsTest {
 protected:
  void SetUp() override {
    ControlRowsTest::SetUp();
    SetOptionValue(ctx, kField_zdmLanguageID, kLanguagePoint);
  }
  // An edit row bound to the field.
  ControlRecord Row(uint16_t type, uint16_t fieldId, DWORD style = 0, uint16_t id = kEditId) {
    return ControlRowsTest::Row(u"EDIT", style, type, id, fieldId);
  }
  void UseTextOption(ControlRecord& row, int16_t maximum, uint16_t display = 0) {
    text = StringRecord{0, maximum, 0, display};
    textNode.type = kUiString;
    textNode.valueData = &text;
    row.optionNode = &textNode;
  }
  static std::u16string Shown(const ControlRecord& row) { return ControlRowsTest::Shown(row.window); }
  int Command(ControlRecord& row, WORD code, bool numeric = false) {
    WPARAM wParam = MAKEWPARAM(row.controlId, code);
    return numeric ? NumericEditCommand(ctx, &page, &row, wParam, LPARAM(row.window))
                   : TextEditCommand(ctx, &page, &row, wParam, LPARAM(row.window));
  }
  // The length as the edit shows it in the current unit, without a unit text.
  std::u16string LengthText(int32_t dots) {
    WCHAR buffer[64] = {};
    FormatFixedPoint(buffer, IsMetricDisplayUnit(ctx) ? 10 : 100, GetLengthInDisplayUnits(ctx, 0, dots), ctx);
    return buffer;
  }
  // Whether a backspace waits in the queue for the window (taken out).
  static bool BackspacePosted(HWND window) {
    MSG m{};
    bool found = false;
    for (int n = 0; n < 100 && PeekMessageW(&m, window, 0, 0, PM_REMOVE); ++n) {
      if (m.message == WM_CHAR) found = found || m.wParam == VK_BACK;
      else DispatchMessageW(&m);  // a paint, which then leaves the queue
    }
    return found;
  }

  StringRecord text{};
  OptionNode textNode{};
};

TEST_F(EditControlsTest, DisplayNumbersInUnitsOfTheFactor) {
  struct Case {
    const char16_t* text;
    int factor;
    uint64_t language;
    int32_t expected;
  } cases[] = {
      {u"12,5 mm", 100, kLanguageComma, 1250},
      {u"-3", 10, kLanguagePoint, -30},
      {u"1.5", 10, kLanguageComma, 10},  // the point ends the number
      {u"1,5", 10, kLanguageComma, 15},
      {u"1.25", 10, kLanguagePoint, 12},  // one decimal read
      {u"x-5 %", 1, kLanguagePoint, -5},
      {u"mm", 10, kLanguagePoint, 0},
      {u"", 100, kLanguagePoint, 0},
      {u"2147483647", 0, kLanguagePoint, 2147483647},
      {u"2147483648", 0, kLanguagePoint, 0},  // one past the largest: no overflow, 0
      {u"99999999999", 0, kLanguagePoint, 0},
      {u"2147483647", 10, kLanguagePoint, 0},  // the missing decimal overflows
      {u"-214748364.7", 10, kLanguagePoint, -2147483647},
      // No digit before the separator: the number is the fraction.
      {u".5", 100, kLanguagePoint, 50},
      {u".9 in", 100, kLanguagePoint, 90},
      {u",5", 10, kLanguageComma, 5},
      {u".5", 10, kLanguageComma, 50},  // the point is no separator: 5.0
      {u"-.5", 100, kLanguagePoint, -50},
      {u".5", 0, kLanguagePoint, 0},  // a count has no fraction
      {u".", 100, kLanguagePoint, 0},
      {u"in.", 100, kLanguagePoint, 0},
  };
  for (const Case& k : cases) {
    SetOptionValue(ctx, kField_zdmLanguageID, k.language);
    EXPECT_EQ(ParseDisplayNumber(k.text, k.factor, ctx), k.expected) << Narrow(k.text) << " factor " << k.factor;
  }
  EXPECT_EQ(ParseDisplayNumber(nullptr, 10, ctx), 0);
}

TEST_F(EditControlsTest, TextLimitsAndPassword) {
  ControlRecord password = Row(61, kField_wdmPresetComment);
  UseTextOption(password, 40, 256);
  EXPECT_EQ(InitTextEdit(ctx, &page, &password), 1);
  EXPECT_EQ(SendMessageW(password.window, EM_GETLIMITTEXT, 0, 0), 40);
  EXPECT_EQ(SendMessageW(password.window, EM_GETPASSWORDCHAR, 0, 0), u'*');

  ControlRecord longText = Row(61, kField_wdmPresetComment, 0, kEditId + 1);
  UseTextOption(longText, 512);
  InitTextEdit(ctx, &page, &longText);
  EXPECT_EQ(SendMessageW(longText.window, EM_GETLIMITTEXT, 0, 0), 512);
  EXPECT_EQ(SendMessageW(longText.window, EM_GETPASSWORDCHAR, 0, 0), 0);
  longText.flagWord = kEditLimit260;
  InitTextEdit(ctx, &page, &longText);
  EXPECT_EQ(SendMessageW(longText.window, EM_GETLIMITTEXT, 0, 0), 260);

  // Without an option the field's size decides: one character fewer, two
  // bytes a character for wide text.
  ControlRecord narrow = Row(61, kField_zdmHFString, 0, kEditId + 2);
  InitTextEdit(ctx, &page, &narrow);
  EXPECT_EQ(SendMessageW(narrow.window, EM_GETLIMITTEXT, 0, 0), 32);
  ControlRecord wide = Row(61, kField_dmFormName, 0, kEditId + 3);
  InitTextEdit(ctx, &page, &wide);
  EXPECT_EQ(SendMessageW(wide.window, EM_GETLIMITTEXT, 0, 0), 31);
  ControlRecord none = Row(61, kField_zdmHFString, 0, kEditId + 4);
  none.field.entry = nullptr;
  EXPECT_EQ(InitTextEdit(ctx, &page, &none), 0);
}

TEST_F(EditControlsTest, BlanksAreTrimmedWhenTheEditLosesTheFocus) {
  ControlRecord row = Row(61, kField_zdmHFString);
  SetWindowTextW(row.window, u"  ab  ");
  EXPECT_EQ(Command(row, EN_CHANGE), 1);
  EXPECT_EQ(Text(ctx, kField_zdmHFString), u"  ab  ") << "typing keeps the blanks";
  EXPECT_EQ(Command(row, EN_KILLFOCUS), 0);
  EXPECT_EQ(Text(ctx, kField_zdmHFString), u"ab");
  EXPECT_EQ(Shown(row), u"ab");

  row.flagWord = kEditKeepBlanks;
  SetWindowTextW(row.window, u"  cd  ");
  Command(row, EN_CHANGE);
  Command(row, EN_KILLFOCUS);
  EXPECT_EQ(Text(ctx, kField_zdmHFString), u"  cd  ");
  EXPECT_EQ(Shown(row), u"  cd  ");
}

TEST_F(EditControlsTest, TypedTextIsCutToTheField) {
  ControlRecord row = Row(61, kField_zdmUserID);  // 9 bytes
  SetWindowTextW(row.window, u"abcdefghijkl");
  EXPECT_EQ(Command(row, EN_UPDATE), 1);
  EXPECT_EQ(Text(ctx, kField_zdmUserID), u"abcdefgh");
  row.field.entry = nullptr;
  EXPECT_EQ(Command(row, EN_CHANGE), 0) << "nothing without a field";
}

TEST_F(EditControlsTest, MultiLineTextsStoreLineBreaksAsBackslashN) {
  ControlRecord row = Row(61, kField_wdmPresetComment, ES_MULTILINE);
  SetText(ctx, kField_wdmPresetComment, u"one\\ntwo");
  UpdateTextEdit(ctx, &page, &row);
  EXPECT_EQ(Shown(row), u"one\r\ntwo");
  EXPECT_EQ(SendMessageW(row.window, EM_GETLINECOUNT, 0, 0), 2);

  SetWindowTextW(row.window, u"first\r\nsecond ");
  Command(row, EN_CHANGE);
  EXPECT_EQ(Text(ctx, kField_wdmPresetComment), u"first\\nsecond ");
  Command(row, EN_KILLFOCUS);
  EXPECT_EQ(Text(ctx, kField_wdmPresetComment), u"first\\nsecond");
  EXPECT_EQ(Shown(row), u"first\r\nsecond");

  // A single-line edit shows the stored characters as they are.
  ControlRecord single = Row(61, kField_wdmPresetComment, 0, kEditId + 1);
  UpdateTextEdit(ctx, &page, &single);
  EXPECT_EQ(Shown(single), u"first\\nsecond");
}

TEST_F(EditControlsTest, StatusListEditsAreLeftToTheModules) {
  ControlRecord row = Row(61, kField_wdmPresetComment, ES_MULTILINE);
  static const uint16_t kStatusList[] = {4, 0};
  row.extraRecord = kStatusList;
  SetText(ctx, kField_wdmPresetComment, u"stored");
  SetWindowTextW(row.window, u"written by a hook");
  UpdateTextEdit(ctx, &page, &row);
  EXPECT_EQ(Shown(row), u"written by a hook");
}

TEST_F(EditControlsTest, NumericEditsShowTheFieldWithTheFactor) {
  ControlRecord row = Row(63, kField_zdmPaperFreeSizeWidth);
  UseRange(row, 0, 100000, 10);
  EXPECT_EQ(InitNumericEdit(ctx, &page, &row), 1);
  EXPECT_EQ(SendMessageW(row.window, EM_GETLIMITTEXT, 0, 0), 8) << "the digit count, no unit";
  SetOptionValue(ctx, kField_zdmPaperFreeSizeWidth, 1234);
  UpdateNumericEdit(ctx, &page, &row);
  EXPECT_EQ(Shown(row), u"123.4");

  SetOptionValue(ctx, kField_zdmLanguageID, kLanguageComma);
  SetWindowTextW(row.window, u"56,7");
  EXPECT_EQ(Command(row, EN_CHANGE, true), 1);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmPaperFreeSizeWidth), 567u);
  EXPECT_EQ(Command(row, EN_CHANGE, true), 0) << "the same number again";

  ControlRecord bare = Row(63, kField_zdmPaperFreeSizeWidth, 0, kEditId + 1);
  InitNumericEdit(ctx, &page, &bare);
  EXPECT_EQ(SendMessageW(bare.window, EM_GETLIMITTEXT, 0, 0), 6) << "without an option";
  UpdateNumericEdit(ctx, &page, &bare);
  EXPECT_EQ(Shown(bare), u"567");
}

TEST_F(EditControlsTest, AnEmptiedLengthEditShowsTheStoredValueWithinTheOption) {
  ControlRecord row = Row(63, kField_zdmPaperFreeSizeWidth);
  row.flagWord = kLengthControl;
  UseRange(row, 1000, 9000);
  SetOptionValue(ctx, kField_zdmPaperFreeSizeWidth, 12000);
  ClearFieldChanges(ctx);
  SetFocus(nullptr);
  SetWindowTextW(row.window, u"");
  UpdateNumericEdit(ctx, &page, &row);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmPaperFreeSizeWidth), 9000u) << "above the maximum: the maximum";
  EXPECT_EQ(Shown(row), LengthText(9000));

  SetWindowTextW(row.window, u"");
  SetOptionValue(ctx, kField_zdmPaperFreeSizeWidth, 500);
  ClearFieldChanges(ctx);
  UpdateNumericEdit(ctx, &page, &row);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmPaperFreeSizeWidth), 1000u);
  EXPECT_EQ(Shown(row), LengthText(1000));
}

TEST_F(EditControlsTest, AUnitChangeRewritesEveryLengthEdit) {
  ControlRecord first = Row(63, kField_zdmPaperFreeSizeWidth);
  ControlRecord second = Row(63, kField_zdmPrintFreeSizeWidth, 0, kEditId + 1);
  for (ControlRecord* row : {&first, &second}) row->flagWord = kLengthControl;
  SetOptionValue(ctx, kField_zdmDspUnit, 0);
  SetOptionValue(ctx, kField_zdmPaperFreeSizeWidth, 4960);
  SetOptionValue(ctx, kField_zdmPrintFreeSizeWidth, 6000);
  UpdateNumericEdit(ctx, &page, &first);
  UpdateNumericEdit(ctx, &page, &second);
  const std::u16string metric = LengthText(4960);
  EXPECT_EQ(Shown(first), metric);
  ClearFieldChanges(ctx);
  UpdateNumericEdit(ctx, &page, &first);
  EXPECT_EQ(Shown(first), metric);

  // Both in inches, though the focus stays in the first.
  SetFocus(first.window);
  SetOptionValue(ctx, kField_zdmDspUnit, 1);
  FindFieldDescriptor(ctx, kField_zdmDspUnit)->state = (FindFieldDescriptor(ctx, kField_zdmDspUnit)->state & ~3u) | 1;
  UpdateNumericEdit(ctx, &page, &first);
  UpdateNumericEdit(ctx, &page, &second);
  EXPECT_EQ(Shown(first), LengthText(4960));
  EXPECT_NE(Shown(first), metric);
  EXPECT_EQ(Shown(second), LengthText(6000));
}

// A number its field cannot hold is taken back as it is typed, a length or
// not: stored, it would be cut to the field's width. A text the program set
// (no key of a user's to go back to) gives way to the field's value, and
// nothing is left waiting to take a character away later.
TEST_F(EditControlsTest, NumbersTheFieldCannotHoldAreTakenBackWhileTyping) {
  struct Case {
    uint16_t field;
    bool length;
    uint64_t unit;   // zdmDspUnit: 0 metric, 1 inch
    int16_t factor;  // the option's decimal factor (numbers that are not lengths)
    const char16_t* text;
    bool refused;
  } cases[] = {
      {kField_dmOrientation, true, 0, 0, u"693", false},        // 16-bit signed: 32740 dots
      {kField_dmOrientation, true, 0, 0, u"694", true},         // 32786 dots
      {kField_dmSpecVersion, true, 0, 0, u"1387", false},       // 16-bit unsigned: 65526 dots
      {kField_dmSpecVersion, true, 0, 0, u"1388", true},        // 65574 dots
      {kField_zdmPaperFreeSizeWidth, true, 0, 0, u"-5", true},  // no sign outside the adjust-position edits
      {kField_zdmPaperFreeSizeWidth, true, 0, 0, u"45455071", true},
      {kField_zdmPaperFreeSizeWidth, true, 1, 0, u"1789570", true},
      {kField_zdmPaperFreeSizeWidth, true, 0, 0, u"99999999999", true},
      {kField_zdmCopyProtectDensity, true, 0, 0, u"5", false},  // 8-bit unsigned: 236 dots
      {kField_zdmCopyProtectDensity, true, 0, 0, u"6", true},   // 283 dots
      {kField_zdmPaperFreeSizeWidth, true, 1, 0, u"8.5", false},
      {kField_dmCopies, false, 0, 0, u"32767", false},  // 16-bit signed
      {kField_dmCopies, false, 0, 0, u"32768", true},
      {kField_dmCopies, false, 0, 0, u"40000", true},
      {kField_dmCopies, false, 0, 0, u"-32768", false},
      {kField_dmCopies, false, 0, 0, u"-32769", true},
      {kField_dmCopies, false, 0, 10, u"3276.7", false},  // in tenths
      {kField_dmCopies, false, 0, 10, u"3276.8", true},
      {kField_zdmCopyProtectFontPoint, false, 0, 0, u"65535", false},  // 16-bit unsigned
      {kField_zdmCopyProtectFontPoint, false, 0, 0, u"65537", true},
      {kField_zdmCopyProtectFontPoint, false, 0, 0, u"-1", true},
      {kField_zdmBrightness, false, 0, 0, u"127", false},  // 8-bit signed
      {kField_zdmBrightness, false, 0, 0, u"200", true},
      {kField_zdmBrightness, false, 0, 0, u"-128", false},
      {kField_zdmBrightness, false, 0, 0, u"-129", true},
      {kField_zdmCopyProtectDensity, false, 0, 0, u"255", false},  // 8-bit unsigned
      {kField_zdmCopyProtectDensity, false, 0, 0, u"256", true},
      {kField_wdmFreeSizeLength, false, 0, 0, u"2147483647", false},  // 32 bits, read as a signed number
      {kField_wdmFreeSizeLength, false, 0, 0, u"2147483648", true},
      // A count holds no fraction, whichever way its separator came in.
      {kField_dmCopies, false, 0, 0, u"3.5", true},
      {kField_dmCopies, false, 0, 0, u".5", true},
      {kField_dmCopies, false, 0, 0, u"3.", true},
      {kField_dmCopies, false, 0, 10, u"3.5", false},
      {kField_zdmShiftMarginX, true, 1, 0, u".5", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(Narrow(k.text));
    SetOptionValue(ctx, kField_zdmDspUnit, k.unit);
    ControlRecord row = Row(63, k.field);
    if (k.length) row.flagWord = kLengthControl;
    else UseRange(row, 1, 999, k.factor);
    SetOptionValue(ctx, k.field, 0);
    SetWindowTextW(row.window, k.text);
    BackspacePosted(row.window);
    const int result = Command(row, EN_CHANGE, true);
    EXPECT_FALSE(BackspacePosted(row.window));
    EXPECT_EQ(result, k.refused ? 0 : 1);
    if (k.refused) {
      EXPECT_EQ(GetOptionValue(ctx, k.field), 0u);
      EXPECT_EQ(Shown(row), k.length ? LengthText(0) : std::u16string(k.factor ? u"0.0" : u"0")) << "the field's value";
    } else {
      EXPECT_EQ(Shown(row), k.text);
    }
    DestroyWindow(row.window);
  }
  SetOptionValue(ctx, kField_zdmDspUnit, 1);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmPaperFreeSizeWidth), uint64_t(SetLengthFromDisplayUnits(ctx, 0, 850)));
}

// A box left shows the number that prints: the number it stands for is
// written again as the box writes it, at once when it is the stored number
// (nothing is marked changed, so a chosen preset stays), else by the next
// update.
TEST_F(EditControlsTest, ALeftEditShowsTheNumberThatPrints) {
  struct Case {
    const char* what;
    uint16_t field;
    bool length;     // in inches
    int16_t factor;  // the option's decimal factor (numbers that are not lengths)
    int32_t stored;  // before the text is typed
    const char16_t* text;
    int32_t prints;
    const char16_t* shown;  // once left and updated
    bool marked;            // changed
  } cases[] = {
      {"3,5 where the comma is no separator", kField_dmCopies, false, 0, 3, u"3,5", 3, u"3", false},
      {"a leading nought", kField_dmCopies, false, 0, 3, u"03", 3, u"3", false},
      {"a new count", kField_dmCopies, false, 0, 3, u"4", 4, u"4", true},
      {"one decimal more than the box writes", kField_dmCopies, false, 10, 12, u"1.25", 12, u"1.2", false},
      {"0.5 inches for 0.50", kField_zdmShiftMarginX, true, 0, 600, u"0.5", 600, u"0.50", false},
      {".5 inches for 0.50", kField_zdmShiftMarginX, true, 0, 600, u".5", 600, u"0.50", false},
      {".25 inches", kField_zdmShiftMarginX, true, 0, 600, u".25", 300, u"0.25", true},
  };
  SetOptionValue(ctx, kField_zdmDspUnit, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ControlRecord row = Row(63, c.field);
    if (c.length) row.flagWord = kLengthControl;
    UseRange(row, 0, 1200, c.factor);
    SetOptionValue(ctx, c.field, uint32_t(c.stored));
    UpdateNumericEdit(ctx, &page, &row);
    ClearFieldChanges(ctx);
    SetFocus(row.window);
    SetWindowTextW(row.window, c.text);
    Command(row, EN_CHANGE, true);
    SetFocus(nullptr);
    NumericEditMessage(ctx, &page, &row, WM_KILLFOCUS, 0, 0);
    EXPECT_EQ((FindFieldDescriptor(ctx, c.field)->state & 3u) == 1, c.marked);
    UpdateNumericEdit(ctx, &page, &row);
    EXPECT_EQ(int32_t(GetOptionValue(ctx, c.field)), c.prints);
    EXPECT_EQ(Shown(row), c.shown);
    DestroyWindow(row.window);
  }
}

// Answers the custom-paper notifications as a module would: shows 2.00
// inches and records the values it is told.
std::vector<std::pair<int, uint64_t>> g_told;
int LengthModule(SettingsContext*, int event, void* data, void*) {
  auto* words = static_cast<uint64_t*>(data);
  if (event < 38 || event > 41) return 0;
  if (event == 38 || event == 40) words[1] = 200;
  else g_told.emplace_back(event, words[1]);
  return 1;
}

TEST_F(EditControlsTest, ModulesAnswerForTheLengthShownAndHearWhatIsTyped) {
  ModuleList* list = ctx->workArea->modules;
  ASSERT_TRUE(list && list->count > 0);
  for (int i = 0; i < list->count; ++i) list->rows[i].notify = nullptr;
  list->rows[0].notify = LengthModule;
  g_told.clear();
  SetOptionValue(ctx, kField_zdmDspUnit, 1);
  ControlRecord row = Row(63, kField_zdmPaperFreeSizeWidth);
  row.flagWord = kLengthControl;
  UseRange(row, 0, 100000);
  SetWindowTextW(row.window, u"");
  UpdateNumericEdit(ctx, &page, &row);
  EXPECT_EQ(Shown(row), u"2.00") << "the module's length in place of the field's";

  SetWindowTextW(row.window, u"3.5");
  EXPECT_EQ(Command(row, EN_CHANGE, true), 1);
  ASSERT_EQ(g_told.size(), 1u);
  EXPECT_EQ(g_told[0], std::make_pair(39, uint64_t(350))) << "the number as typed";
  const uint64_t typed = GetOptionValue(ctx, kField_zdmPaperFreeSizeWidth);
  EXPECT_EQ(int32_t(typed), SetLengthFromDisplayUnits(ctx, 0, 350));

  // Leaving the edit compares with the module's stored length and tells it
  // the dots.
  g_told.clear();
  SetOptionValue(ctx, kField_zdmPaperFreeSizeWidth, 0);
  EXPECT_EQ(NumericEditMessage(ctx, &page, &row, WM_KILLFOCUS, 0, 0), 0);
  ASSERT_EQ(g_told.size(), 1u);
  EXPECT_EQ(g_told[0].first, 41);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmPaperFreeSizeWidth), g_told[0].second);
  EXPECT_EQ(FindFieldDescriptor(ctx, kField_zdmPaperFreeSizeWidth)->state & 3u, 1u) << "rewritten at the next update";
}

TEST_F(EditControlsTest, FreeSizePagesPullALengthIntoTheLimitsWhenTheEditIsLeft) {
  page.pageId = 1017;
  ctx->currentPageId = 1017;
  SetOptionValue(ctx, kField_wdmFreeSizeTray, 1);
  SetOptionValue(ctx, kField_wdmFreeSizeOrient, 1);
  ControlRecord row = Row(63, kField_zdmPaperFreeSizeWidth, 0, 2220);
  row.flagWord = kLengthControl;
  UseRange(row, 0, 1000000);
  int32_t low = 0, high = 0;
  GetCustomSizeLimitsInDisplayUnits(ctx, &row, &low, &high);
  ASSERT_LT(low, high) << "the free-size box has limits";
  SetOptionValue(ctx, kField_zdmPaperFreeSizeWidth, uint32_t(SetLengthFromDisplayUnits(ctx, 0, high + 50)));
  UpdateNumericEdit(ctx, &page, &row);
  NumericEditMessage(ctx, &page, &row, WM_KILLFOCUS, 0, 0);
  EXPECT_EQ(GetLengthInDisplayUnits(ctx, 0, int32_t(GetOptionValue(ctx, kField_zdmPaperFreeSizeWidth))), high);

  SetWindowTextW(row.window, u"1");
  Command(row, EN_CHANGE, true);
  NumericEditMessage(ctx, &page, &row, WM_KILLFOCUS, 0, 0);
  EXPECT_EQ(GetLengthInDisplayUnits(ctx, 0, int32_t(GetOptionValue(ctx, kField_zdmPaperFreeSizeWidth))), low);

  // Elsewhere an out-of-range length stays for the rules.
  page.pageId = 1001;
  SetWindowTextW(row.window, u"1");
  Command(row, EN_CHANGE, true);
  NumericEditMessage(ctx, &page, &row, WM_KILLFOCUS, 0, 0);
  EXPECT_EQ(GetLengthInDisplayUnits(ctx, 0, int32_t(GetOptionValue(ctx, kField_zdmPaperFreeSizeWidth))), 10);
}

}  // namespace
