// Message boxes composed from the model's strings, their forms, the system
// error box and the wait window, answered by the window system's script.
#include <gtest/gtest.h>
#include <cstdlib>
#include "files/path_map.h"
#include "persistence/system/resource_strings.h"
#include "settings/context/context.h"
#include "sheets_fixture.h"
#include "ui64/install/default_packages.h"
#include "ui64/services/message_box_forms.h"
#include "ui64/services/message_boxes.h"
#include "ui64/services/message_format.h"
#include "ui64/services/wait_window.h"
#include "windows/window_driver.h"

namespace {

namespace ui = zolp::ui;

// Calls the message box and wait window functions on a scripted window system and compares what
// was shown. A test queues the user's answer with AnswerMessageBox before the call that opens a
// box, then reads text, caption, style and owner from the last record of the log. The strings come
// from the model's bundle, from the test templates that UseTestTemplates puts in its place, or, in
// the second fixture, from nowhere. Text and numbers fill a template separately, and a conversion
// without an argument of its kind stays as written.
class MessageBoxTest : public UiSheetTest {
 protected:
  // Replaces the model's bundle with the test templates.
  void UseTestTemplates() {
    // The bundle is replaced on disk, so this has to run before a context loads its strings.
    const std::string host = DriverFolderFile(u"ZA5ZE1us.DLL");
    ASSERT_FALSE(host.empty());
    std::string command = "'" + BinaryPath("bin/zolpres") + "' '" +
                          SourcePath("tests/src/code64/ui64/services/fixtures/message_templates.rcs") + "' '" + host + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  const ui::MessageBoxRecord& LastBox() {
    // Static because a reference to it is returned. With an empty log, a test then fails on the
    // contents and does not read an element that is not there.
    static const ui::MessageBoxRecord none{};
    return ui::MessageBoxLog().empty() ? none : ui::MessageBoxLog().back();
  }
  // Loads the string straight from the module, so the expected text follows what the bundle holds
  // and is not a second copy kept in the test.
  static std::u16string String(SettingsContext* c, UINT id) {
    WCHAR text[1025] = {};
    LoadStringW(GetResourceModule(c), id, text, 1025);
    return text;
  }
};

TEST(MessageTemplate, ConversionsTakeOnlyArgumentsOfTheirKind) {
  const int32_t three[] = {7, 65535, 0};
  // Numbers and text are used up independently: in "Path %s and %d" without a text, %s stays and
  // %d still takes 7. There is one text at most, so a second %s stays too. Star widths, %I64d,
  // %hs, %S and %n are left as written even with arguments at hand, while flags, widths and
  // precisions work: %-6d pads 7 to six places and %.3s cuts "abcdef" to "abc".
  struct Case {
    const char16_t* pattern;
    const char16_t* text;
    size_t numbers;
    const char16_t* expected;
  } cases[] = {
      {u"Numbers %d, %d and %d", nullptr, 3, u"Numbers 7, 65535 and 0"},
      {u"Numbers %d, %d and %d", nullptr, 1, u"Numbers 7, %d and %d"},
      {u"Path %s, then %s and %d", u"C:\\a.zst", 0, u"Path C:\\a.zst, then %s and %d"},
      {u"Path %s and %d", nullptr, 3, u"Path %s and 7"},
      {u"%x%% of %ls", u"all", 1, u"7% of all"},
      {u"Stars %*d, %.*s, %I64d, %hs, %S, %n and %", u"t", 3,
       u"Stars %*d, %.*s, %I64d, %hs, %S, %n and %"},
      {u"[%-6d|%05u|%X|%.3s]", u"abcdef", 3, u"[7     |65535|0|abc]"},
      {u"%ws and %wd", u"wide", 1, u"wide and %wd"},
  };
  for (const Case& c : cases) {
    WCHAR out[128];
    FormatMessageTemplate(c.pattern, c.text, std::span<const int32_t>(three, c.numbers), out, std::size(out));
    EXPECT_EQ(std::u16string(out), c.expected) << int(&c - cases);
  }
  // The text stays in its buffer.
  WCHAR small[6];
  // Six characters hold five and the terminator. The result counts what was written, not what the
  // whole text would have needed.
  EXPECT_EQ(FormatMessageTemplate(u"%s!", u"a long text", {}, small, std::size(small)), 5u);
  EXPECT_EQ(std::u16string(small), u"a lon");
}

TEST_F(MessageBoxTest, CompositionFromTheRequest) {
  UseTestTemplates();
  SettingsContext* c = Context(Open());
  ASSERT_NE(c, nullptr);
  const WORD three[] = {12, 34, 56};
  // With a count of nine only the first number is used, as the expected "Numbers 1, %d and %d"
  // shows.
  const WORD nine[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  // Kind 1 passes the argument as one text, kind 2 as an array of count WORDs. A blank line
  // follows the leading text, and the trailing text has one before and one after it. Caption 0
  // gives the printer's name as the title. A message id without a string, 4321, leaves the text
  // empty, yet the box still appears.
  struct Case {
    WORD message, caption;
    const char16_t* leading;
    WORD kind, count;
    const void* arguments;
    const char16_t* trailing;
    const char16_t* text;
    const char16_t* title;
  } cases[] = {
      {106, 0, u"Before", 0, 0, nullptr, nullptr, u"Before\r\n\r\nPlain text", u"Office A4"},
      {106, 110, nullptr, 1, 0, nullptr, u"After", u"Plain text\r\n\r\nAfter\r\n\r\n", u"Caption of the test"},
      {100, 0, nullptr, 2, 3, three, nullptr, u"Numbers 12, 34 and 56", u"Office A4"},
      {100, 0, nullptr, 2, 9, nine, nullptr, u"Numbers 1, %d and %d", u"Office A4"},
      {102, 0, u"L", 1, 0, u"C:\\x.zst", u"T", u"L\r\n\r\nPath C:\\x.zst, then %s and %d\r\n\r\nT\r\n\r\n",
       u"Office A4"},
      {102, 0, nullptr, 1, 0, nullptr, nullptr, u"Path %s, then %s and %d", u"Office A4"},
      {4321, 0, nullptr, 0, 0, nullptr, nullptr, u"", u"Office A4"},
  };
  for (const Case& k : cases) {
    // Empties the log for each row, so that LastBox cannot return the box of the row before.
    ui::ResetDriver();
    ui::AnswerMessageBox(IDOK);
    MessageBoxRequest r{k.message, k.caption, MB_ICONEXCLAMATION, 0, k.leading, k.kind, k.count, k.arguments,
                        k.trailing};
    EXPECT_EQ(DrvMessageBox(c, &r, nullptr), IDOK) << int(&k - cases);
    EXPECT_EQ(LastBox().text, k.text) << int(&k - cases);
    EXPECT_EQ(LastBox().caption, k.title) << int(&k - cases);
    EXPECT_EQ(LastBox().style, UINT(MB_ICONEXCLAMATION));
    EXPECT_EQ(ui::StuckReport(), "");
  }
}

TEST_F(MessageBoxTest, RefusedRequestsShowNothing) {
  SettingsContext* c = Context(Open());
  const WORD numbers[] = {1};
  // Each request contradicts itself: an argument with no kind, numbers with a count of 0, and a
  // count of 3 with no array. No answer is queued, because no box may open.
  MessageBoxRequest kindless{106, 0, 48, 0, nullptr, 0, 1, numbers, nullptr};
  MessageBoxRequest uncounted{106, 0, 48, 0, nullptr, 2, 0, numbers, nullptr};
  MessageBoxRequest missing{106, 0, 48, 0, nullptr, 2, 3, nullptr, nullptr};
  for (const MessageBoxRequest* r : std::initializer_list<const MessageBoxRequest*>{nullptr, &kindless, &uncounted, &missing})
    EXPECT_EQ(DrvMessageBox(c, r, nullptr), 0);
  EXPECT_TRUE(ui::MessageBoxLog().empty());
}

TEST_F(MessageBoxTest, FormsAnswerAsTheUserChooses) {
  SettingsContext* c = Context(Open());
  ASSERT_NE(GetResourceModule(c), nullptr);
  // The owner is the window that is active when no parent is given.
  HWND sheet = CreateWindowExW(0, u"#32770", u"Sheet", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  ShowWindow(sheet, SW_SHOW);
  ui::AnswerMessageBox(IDOK);
  EXPECT_EQ(ShowOkCancelMessage(c, nullptr, kString_ReplaceDefaultPresets), IDOK);
  EXPECT_EQ(LastBox().owner, sheet);
  EXPECT_EQ(LastBox().style, UINT(MB_ICONEXCLAMATION | MB_OKCANCEL));
  EXPECT_EQ(LastBox().text, String(c, kString_ReplaceDefaultPresets));
  EXPECT_FALSE(LastBox().text.empty());
  ui::AnswerMessageBox(IDCANCEL);
  EXPECT_EQ(ConfirmPresetDrop(c), 0) << "the installation stops on Cancel";
  EXPECT_EQ(LastBox().answer, IDCANCEL);

  ui::AnswerMessageBox(IDOK);
  EXPECT_EQ(ShowMessageWithStyle(c, nullptr, kString_PresetsRefreshed, MB_ICONINFORMATION, 0), IDOK);
  EXPECT_EQ(LastBox().style, UINT(MB_ICONINFORMATION));
  EXPECT_EQ(LastBox().text, String(c, kString_PresetsRefreshed));

  // The file's path goes into the template's string placeholder.
  for (UINT id : {kString_SettingsFileOtherModel, kString_SettingsNotApplied}) {
    ui::AnswerMessageBox(IDOK);
    EXPECT_EQ(ShowMessageWithText(c, nullptr, id, u"C:\\files\\other.zst"), IDOK);
    std::u16string expected = String(c, id);
    // The string has to contain "%s": otherwise find returns npos and replace throws. This also
    // proves that the template has its placeholder.
    expected.replace(expected.find(u"%s"), 2, u"C:\\files\\other.zst");
    EXPECT_EQ(LastBox().text, expected) << id;
    EXPECT_EQ(LastBox().caption, u"Office A4");
  }
  ui::AnswerMessageBox(IDOK);
  EXPECT_EQ(ShowMessage(c, sheet, kString_PresetsRefreshed), IDOK);
  // ShowMessage takes no style. The exclamation icon alone means a single OK button, as MB_OK is
  // 0.
  EXPECT_EQ(LastBox().style, UINT(MB_ICONEXCLAMATION));
  EXPECT_EQ(ui::StuckReport(), "");
}

TEST_F(MessageBoxTest, SystemErrorText) {
  SettingsContext* c = Context(Open());
  ui::AnswerMessageBox(IDOK);
  // The result is 1 with or without a box, so it does not tell which button was pressed.
  EXPECT_EQ(ShowSystemErrorMessage(c, ERROR_ACCESS_DENIED, nullptr), 1);
  ASSERT_EQ(ui::MessageBoxLog().size(), 1u);
  // The system's text ends in its own line break, which is kept in the box.
  EXPECT_EQ(LastBox().text, u"Access is denied.\r\n");
  EXPECT_EQ(LastBox().caption, u"Office A4");
  EXPECT_EQ(LastBox().style, UINT(MB_ICONEXCLAMATION));
  // A code without a text shows nothing and still answers 1.
  EXPECT_EQ(ShowSystemErrorMessage(c, 0x7FFF1234, nullptr), 1);
  EXPECT_EQ(ui::MessageBoxLog().size(), 1u);
  EXPECT_EQ(ui::StuckReport(), "");
}

TEST_F(MessageBoxTest, WaitWindowShowsTheStringUntilClosed) {
  SettingsContext* c = Context(Open());
  // The wait window takes the active window as its owner, so one has to be shown before it opens.
  HWND active = CreateWindowExW(0, u"#32770", u"Sheet", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  ShowWindow(active, SW_SHOW);
  HWND wait = OpenWaitWindow(c, reinterpret_cast<HWND>(0x1234), 7001);
  ASSERT_NE(wait, nullptr);
  EXPECT_TRUE(IsWindowVisible(wait));
  EXPECT_EQ(GetWindow(wait, GW_OWNER), active) << "the parent argument is not used";
  WCHAR text[1025] = {};
  GetWindowTextW(wait, text, 1025);
  EXPECT_EQ(std::u16string(text), u"Office A4");
  GetDlgItemTextW(wait, kWaitWindowTextControl, text, 1025);
  EXPECT_EQ(std::u16string(text), String(c, 7001));
  EXPECT_FALSE(std::u16string(text).empty());
  // Opening the window also leaves its string in the work area's text buffer, so whatever the
  // buffer held before is lost.
  EXPECT_EQ(std::u16string(c->workArea->textBuffer), text);
  EXPECT_TRUE(IsWindowEnabled(active)) << "the owner is not disabled";
  EXPECT_TRUE(CloseWaitWindow(nullptr, wait));
  EXPECT_FALSE(IsWindow(wait));
  // A null handle is accepted and answers FALSE, so a caller can pass on the null that
  // OpenWaitWindow returns when it opens nothing.
  EXPECT_FALSE(CloseWaitWindow(nullptr, nullptr));
}

// A printer whose model strings are missing.
class MessageBoxWithoutStringsTest : public UiPrinterTest {
 protected:
  // The base makes the printer first; the reset then drops any box or answer left by an earlier
  // test.
  void SetUp() override {
    UiPrinterTest::SetUp();
    ui::ResetDriver();
  }
  // Undoes SetUp from the end: windows are destroyed while the driver still knows them, and the
  // printer goes last.
  void TearDown() override {
    ui::DestroyAllWindows();
    ui::ResetDriver();
    UiPrinterTest::TearDown();
  }
};

TEST_F(MessageBoxWithoutStringsTest, TheBoxIsStillShownButNoWaitWindow) {
  SettingsContext* c = Context(Open());
  // The precondition of the whole test: with a module loaded, the empty texts below would prove
  // nothing.
  ASSERT_EQ(GetResourceModule(c), nullptr);
  ui::AnswerMessageBox(IDOK);
  const WORD numbers[] = {1, 2};
  // Only the leading text and its blank line remain. The template is empty, so the two numbers
  // have no place to go, and caption 370 gives an empty title: the printer's name stands in for a
  // caption id of 0, not for a missing string.
  MessageBoxRequest r{kString_PresetsRefreshed, 370, MB_ICONEXCLAMATION, 0, u"Lead", 2, 2, numbers, nullptr};
  EXPECT_EQ(DrvMessageBox(c, &r, nullptr), IDOK);
  ASSERT_EQ(ui::MessageBoxLog().size(), 1u);
  EXPECT_EQ(ui::MessageBoxLog()[0].text, u"Lead\r\n\r\n");
  EXPECT_EQ(ui::MessageBoxLog()[0].caption, u"");
  // Unlike the box, the wait window is not opened without the strings, so callers have to expect
  // null.
  EXPECT_EQ(OpenWaitWindow(c, nullptr, 7001), nullptr);
  EXPECT_EQ(ui::StuckReport(), "");
}

}  // namespace
