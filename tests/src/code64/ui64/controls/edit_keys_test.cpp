// Keys typed into the edits of a real sheet page, as a user types them:
// Ctrl+A selects the whole text, so what is typed next replaces it, in text
// and numeric edits alike; a key that would make a number its field cannot
// hold changes nothing else.
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/units/display_units.h"
#include "sheets_fixture.h"
#include "text/utf.h"
#include "windows/clipboard_text.h"

namespace ui = zolp::ui;

namespace {

class EditKeysTest : public UiSheetTest {};

TEST_F(EditKeysTest, CtrlASelectsAllSoTypingReplacesTheText) {
  SettingsContext* ctx = SheetContext();
  ASSERT_TRUE(ctx);
  const struct {
    int edit;
    const char16_t *typed, *replacement;
  } cases[] = {
      {2016, u"150", u"80"},        // the scale, a numeric edit with its unit
      {2029, u"250", u"120"},       // the copies, a numeric edit of three digits and no unit
      {2408, u"Monthly", u"Week"},  // the preset name, a text edit
  };
  for (const auto& c : cases) {
    // Tab order takes a person to the edit; the focus is put there as the dialog would.
    ui::Check("the edit has the focus", [&] { SetFocus(GetDlgItem(ui::CurrentSheetPage(), c.edit)); });
    ui::TypeText(c.typed);
    ui::PressKeys('A', ui::kCtrl);
    ui::Check("all of it is selected", [&] {
      DWORD from = 0, to = 0;
      SendDlgItemMessageW(ui::CurrentSheetPage(), c.edit, EM_GETSEL, WPARAM(&from), LPARAM(&to));
      WCHAR text[64] = {};
      GetDlgItemTextW(ui::CurrentSheetPage(), c.edit, text, 64);
      EXPECT_EQ(from, 0u) << c.edit;
      EXPECT_EQ(to, std::u16string(text).size()) << c.edit;
      EXPECT_GT(to, 0u) << c.edit;
    });
    ui::TypeText(c.replacement);
    ui::Check("the typing replaced it", [&] {
      WCHAR text[64] = {};
      GetDlgItemTextW(ui::CurrentSheetPage(), c.edit, text, 64);
      EXPECT_EQ(std::u16string(text), c.replacement) << c.edit;
    });
  }
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {1001});
  EXPECT_EQ(ui::StuckReport(), "");
}

// The steps that put a text into a numeric edit and select part of it, as a
// person does: a click into it, Ctrl+A and the text typed over it, then Home,
// the arrow keys to the selection's start and Shift with the arrow keys over it.
std::string TypeAndSelect(int edit, const char16_t* text, DWORD from, DWORD to) {
  std::string steps = "mouse left " + std::to_string(edit) + "\nkey ctrl+a\ntype " + zolp::Utf16ToUtf8(text) + "\nkey home\n";
  for (DWORD i = 0; i < from; ++i) steps += "key right\n";
  for (DWORD i = from; i < to; ++i) steps += "key shift+right\n";
  return steps;
}

struct ShownEdit {
  std::u16string text;
  DWORD from = 0, to = 0;
};

ShownEdit LookAtEdit(int edit) {
  ShownEdit shown;
  HWND window = GetDlgItem(ui::CurrentSheetPage(), edit);
  WCHAR text[64] = {};
  GetWindowTextW(window, text, 64);
  shown.text = text;
  SendMessageW(window, EM_GETSEL, WPARAM(&shown.from), LPARAM(&shown.to));
  return shown;
}

void AddSteps(const std::string& steps) {
  std::string error;
  EXPECT_TRUE(ui::AddScriptText(steps, &error)) << error;
}

// What a key of the cases below does: a script step, or a paste or a cut that
// reaches the box as the messages WM_PASTE and WM_CUT ("paste-message TEXT",
// "cut-message"), as a program's or a menu's do. Ctrl+V and Ctrl+X are
// characters a numeric edit refuses.
void AddKey(const std::string& key) {
  const std::string kPaste = "paste-message ";
  if (key.rfind(kPaste, 0) == 0) {
    const std::u16string text = zolp::Utf8ToUtf16(key.substr(kPaste.size()));
    ui::AddStep(key, [text] {
      ASSERT_TRUE(zolp::PutClipboardText(nullptr, text));
      SendMessageW(GetFocus(), WM_PASTE, 0, 0);
    });
  } else if (key == "cut-message") {
    ui::AddStep(key, [] { SendMessageW(GetFocus(), WM_CUT, 0, 0); });
  } else {
    AddSteps(key + "\n");
  }
}

class RefusedKeysTest : public SampleSheetTest {
 protected:
  static constexpr int kCopies = 2029;  // signed 16 bits, from 1 to 999
  // A length, here in tenths of a millimetre, held as signed 16-bit dots at
  // 1200 dpi: up to 693.5 mm.
  static constexpr int kMarginBox = 2602, kMargin = 2470;
};

// A key that would take a number past what its field holds is refused by
// leaving the box as the key found it: its text and its selection, whether
// the key replaced a selection, inserted, deleted, cut or pasted. A key typed
// at once after a refused one lands where the person put it. The field keeps
// what the box shows.
TEST_F(RefusedKeysTest, ARefusedKeyLeavesTheTextAndItsSelectionAsTheyWere) {
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_TRUE(ctx);
  const struct {
    const char* what;
    int page;  // of the sheet below: 0 the first page, 1 the layout page with its Margin box ticked
    int edit;
    const char16_t* text;  // typed, then from .. to selected
    DWORD from, to;
    const char* key;       // AddKey's
    const char16_t* kept;  // the box's text after the key
    DWORD keptFrom, keptTo;
    uint16_t field;
    int32_t value;  // the field's value after the key, in the box's units
  } cases[] = {
      {"4 typed over the first digit of 30000", 0, kCopies, u"30000", 0, 1, "type 4", u"30000", 0, 1, kField_dmCopies, 30000},
      {"9 typed after the 3 of 3000 and 1 at once after it", 0, kCopies, u"3000", 1, 1, "type 91", u"31000", 2, 2, kField_dmCopies, 31000},
      {"99 pasted after the 3 of 300", 0, kCopies, u"300", 1, 1, "paste-message 99", u"300", 1, 1, kField_dmCopies, 300},
      {"40000 pasted over the whole of 30000", 0, kCopies, u"30000", 0, 5, "paste-message 40000", u"30000", 0, 5, kField_dmCopies, 30000},
      // Without its point 69.4 mm would be 694 mm, 32787 dots.
      {"Delete before the point", 1, kMargin, u"69.4", 2, 2, "key delete", u"69.4", 2, 2, kField_zdmShiftMarginX, 694},
      {"Delete of the selected point", 1, kMargin, u"69.4", 2, 3, "key delete", u"69.4", 2, 3, kField_zdmShiftMarginX, 694},
      {"Backspace after the point", 1, kMargin, u"69.4", 3, 3, "key backspace", u"69.4", 3, 3, kField_zdmShiftMarginX, 694},
      {"Backspace of the selected point", 1, kMargin, u"69.4", 2, 3, "key backspace", u"69.4", 2, 3, kField_zdmShiftMarginX, 694},
      {"the point cut", 1, kMargin, u"69.4", 2, 3, "cut-message", u"69.4", 2, 3, kField_zdmShiftMarginX, 694},
      // A margin is never negative.
      {"-1 pasted over the whole margin", 1, kMargin, u"69.4", 0, 4, "paste-message -1", u"69.4", 0, 4, kField_zdmShiftMarginX, 694},
  };
  std::vector<ShownEdit> kept(std::size(cases));
  std::vector<int32_t> values(std::size(cases));
  int page = 0;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    if (c.page != page) {
      page = c.page;
      AddSteps("page " + std::to_string(page) + "\nclick " + std::to_string(kMarginBox) + "\n");
    }
    AddSteps(TypeAndSelect(c.edit, c.text, c.from, c.to));
    AddKey(c.key);
    ui::Check("after the key", [&, i] {
      kept[i] = LookAtEdit(cases[i].edit);
      values[i] = int32_t(GetOptionValue(ShownContext(), cases[i].field));
    });
  }
  ui::PressSheetButton(PSBTN_CANCEL);
  SetOptionValue(ctx, kField_zdmDspUnit, 0);  // millimetres
  RunSheet(ctx, {1001, 1003});
  EXPECT_EQ(ui::StuckReport(), "");
  for (const std::string& e : ui::EventLog()) EXPECT_EQ(e.find("step failed"), std::string::npos) << e;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.what);
    EXPECT_EQ(zolp::Utf16ToUtf8(kept[i].text), zolp::Utf16ToUtf8(c.kept));
    EXPECT_EQ(kept[i].from, c.keptFrom);
    EXPECT_EQ(kept[i].to, c.keptTo);
    EXPECT_EQ(values[i], c.edit == kMargin ? SetLengthFromDisplayUnits(ctx, 0, c.value) : c.value);
  }
}

// A refused key changes no setting, so the sheet has nothing to apply.
TEST_F(RefusedKeysTest, ARefusedKeyLeavesNothingToApply) {
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_TRUE(ctx);
  auto applicable = [] { return IsWindowEnabled(GetDlgItem(GetParent(ui::CurrentSheetPage()), ID_APPLY_NOW)) != 0; };
  bool applied = true, pasted = true;
  AddSteps(TypeAndSelect(kCopies, u"999", 1, 1) + "apply\n");
  ui::Check("after the apply", [&] { applied = applicable(); });
  AddSteps("mouse left " + std::to_string(kCopies) + "\nkey home\nkey right\n");
  AddKey("paste-message 99");
  ui::Check("after the paste", [&] { pasted = applicable(); });
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {1001}, true);
  EXPECT_EQ(ui::StuckReport(), "");
  EXPECT_FALSE(applied);
  EXPECT_FALSE(pasted);
}

}  // namespace
