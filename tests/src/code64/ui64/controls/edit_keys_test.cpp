// Keys typed into the edits of a real sheet page, as a user types them:
// Ctrl+A selects the whole text, so what is typed next replaces it, in text
// and numeric edits alike.
#include <gtest/gtest.h>
#include <string>
#include "sheets_fixture.h"
#include "text/utf.h"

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

}  // namespace
