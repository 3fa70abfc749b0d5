// The Basic page of the sample printer as a person uses it: only a scaled
// page can be centred, so Centre on Page is greyed, with the information
// icon that says why, while scaling is off, and can be set once it is on.
#include <gtest/gtest.h>
#include <string>
#include "sheets_fixture.h"
#include "windows/window_driver.h"

namespace ui = zolp::ui;

TEST_F(SampleSheetTest, CentreOnPageIsGreyedWhileScalingIsOff) {
  constexpr int kCentre = 2075;
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  struct Seen {
    bool enabled = false, checked = false, icon = false;
  };
  // The centring box as the page shows it, and whether an information icon
  // (a child of the page that is not the box but explains it) stands beside it.
  auto look = [](Seen* seen) {
    ui::PaintPending();
    HWND page = ui::CurrentSheetPage();
    HWND box = GetDlgItem(page, kCentre);
    seen->enabled = box && IsWindowEnabled(box);
    seen->checked = box && SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
    const LONG_PTR record = box ? GetWindowLongPtrW(box, GWLP_USERDATA) : 0;
    for (HWND c = GetWindow(page, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
      if (c != box && record && GetWindowLongPtrW(c, GWLP_USERDATA) == record && IsWindowVisible(c)) seen->icon = true;
  };
  Seen off, on, offAgain;
  std::string error;
  ui::SelectSheetPage(1);
  ui::Check("scaling off", [&] { look(&off); });
  ASSERT_TRUE(ui::AddScriptText("combo 2069 text Scale Pages\nclick 2075\n", &error)) << error;
  ui::Check("scaling on", [&] { look(&on); });
  ASSERT_TRUE(ui::AddScriptText("combo 2069 text No Scaling\n", &error)) << error;
  ui::Check("scaling off again", [&] { look(&offAgain); });
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {1001, 1002});
  EXPECT_EQ(ui::StuckReport(), "");
  EXPECT_FALSE(off.enabled) << "greyed while the page is not scaled";
  EXPECT_TRUE(off.icon) << "the information icon says why";
  EXPECT_TRUE(on.enabled) << "scaling on";
  EXPECT_TRUE(on.checked) << "a click sets it";
  EXPECT_FALSE(on.icon);
  EXPECT_FALSE(offAgain.enabled);
  EXPECT_TRUE(offAgain.icon);
}
