// The copies spin on the preset page of a real sheet, clicked as a user
// clicks it: its arrows step the copies by one within the description's
// range, and no click anywhere on it yields 0 copies.
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include "settings/catalogue/dialog_ids.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "sheets_fixture.h"

namespace ui = zolp::ui;

namespace {


class CopiesSpinTest : public UiSheetTest {
 protected:
  void SetUp() override {
    UiSheetTest::SetUp();
    ctx = SheetContext();
    ASSERT_TRUE(ctx);
  }
  int Copies() const { return int(int16_t(GetOptionValue(ctx, kField_dmCopies))); }
  // The range the spin took from the description.
  static std::pair<int, int> SpinRange() {
    int minimum = 0, maximum = 0;
    SendDlgItemMessageW(ui::CurrentSheetPage(), kControl_PRESET_SPIN_COPIES, SBM_GETRANGE, WPARAM(&minimum), LPARAM(&maximum));
    return {minimum, maximum};
  }
  void Expect(const char* what, int copies) {
    ui::Check(what, [=, this] {
      EXPECT_EQ(Copies(), copies) << what;
      EXPECT_EQ(int(SendDlgItemMessageW(ui::CurrentSheetPage(), kControl_PRESET_SPIN_COPIES, SBM_GETPOS, 0, 0)), copies) << what;
    });
  }

  SettingsContext* ctx = nullptr;
};

}  // namespace

TEST_F(CopiesSpinTest, ArrowsStepByOneWithinTheRangeAndTheMiddleSetsNothing) {
  SetOptionValue(ctx, kField_dmCopies, 1);
  ui::Check("the spin runs over the copies the description allows", [&] {
    auto [minimum, maximum] = SpinRange();
    EXPECT_EQ(minimum, 1);
    EXPECT_GT(maximum, 1);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(ui::CurrentSheetPage(), kControl_PRESET_EDIT_COPIES)));
  });
  ui::Scroll(kControl_PRESET_SPIN_COPIES, ui::ScrollPart::LineUp);
  Expect("the up arrow adds one", 2);
  ui::Scroll(kControl_PRESET_SPIN_COPIES, ui::ScrollPart::LineUp);
  Expect("and one more", 3);
  ui::Scroll(kControl_PRESET_SPIN_COPIES, ui::ScrollPart::LineDown);
  Expect("the down arrow takes one", 2);
  // Where the arrows meet, a click takes one arrow or none: one step at most.
  ui::MouseClickOn(kControl_PRESET_SPIN_COPIES);
  ui::Check("a click on the middle", [&] {
    EXPECT_GE(Copies(), 1);
    EXPECT_LE(Copies(), 3);
    EXPECT_EQ(int(SendDlgItemMessageW(ui::CurrentSheetPage(), kControl_PRESET_SPIN_COPIES, SBM_GETPOS, 0, 0)), Copies());
  });
  for (int i = 0; i < 3; ++i) ui::Scroll(kControl_PRESET_SPIN_COPIES, ui::ScrollPart::LineDown);
  Expect("held at the least number of copies", 1);
  ui::MouseClickOn(kControl_PRESET_SPIN_COPIES);
  ui::Check("the middle at the least number", [&] { EXPECT_GE(Copies(), 1); });
  ui::Check("the top of the range holds", [&] {
    const int maximum = SpinRange().second;
    SetOptionValue(ctx, kField_dmCopies, uint64_t(maximum));
    SendDlgItemMessageW(ui::CurrentSheetPage(), kControl_PRESET_SPIN_COPIES, SBM_SETPOS, WPARAM(maximum), TRUE);
  });
  ui::Scroll(kControl_PRESET_SPIN_COPIES, ui::ScrollPart::LineUp);
  ui::Check("held at the most copies", [&] { EXPECT_EQ(Copies(), SpinRange().second); });
  ui::PressSheetButton(PSBTN_OK);
  RunSheet(ctx, {kDialog_PRESET});
  EXPECT_EQ(ui::StuckReport(), "");
  EXPECT_GE(Copies(), 1);
}
