// The Basic page of the sample printer as a person uses it: only a scaled
// page can be centred, so Centre on Page is greyed, with the information
// icon that says why, while scaling is off, and can be set once it is on; the
// picture of the page shows every paper the page offers.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "description/option_model/option_model_access.h"
#include "gdi/png_writer.h"
#include "settings/catalogue/dialog_ids.h"
#include "sheets_fixture.h"
#include "ui64/services/control_lookups.h"
#include "windows/window_driver.h"

namespace ui = zolp::ui;

TEST_F(SampleSheetTest, CentreOnPageIsGreyedWhileScalingIsOff) {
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
    HWND box = GetDlgItem(page, kControl_BASIC_CHOICE_CENTERING);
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

// The picture of the page shows a paper for every paper the Basic page
// offers, upright and on its side, there and on the Favorites page: no choice
// leaves it an empty box.
TEST_F(SampleSheetTest, ThePagePictureShowsEveryPaperUprightAndOnItsSide) {
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  PageRecord* basic = FindPageById(ctx, 1002);
  ASSERT_NE(basic, nullptr);
  const ControlRecord* papers = FindControlByControlId(ctx, basic, kControl_PRESET_CHOICE_PAPERSIZE2);
  ASSERT_TRUE(papers && papers->optionNode);
  std::vector<uint16_t> offered;
  for (const OptionValue* v = GetNextValueOfListOption(papers->optionNode, nullptr); v;
       v = GetNextValueOfListOption(papers->optionNode, v))
    offered.push_back(GetValueChoiceId(papers->optionNode, v, nullptr));
  ASSERT_GE(offered.size(), 9u);
  std::string blank;
  std::string error;
  constexpr uint16_t kTypedSize = 754;  // its choice opens the dialog where it is typed
  for (int shown : {1, 0}) {
    ui::SelectSheetPage(shown);
    for (uint16_t paper : offered) {
      for (int orientation : {kControl_RADIOLIST_1_1, kControl_RADIOLIST_1_2}) {
        const std::string steps =
            "combo 2017 data " + std::to_string(paper) + "\n" + (paper == kTypedSize ? "click 1041 1\n" : "") +
            "click " + std::to_string(orientation) + "\n";
        ASSERT_TRUE(ui::AddScriptText(steps, &error)) << error;
        ui::Check("the page picture", [&blank, shown, paper, orientation] {
          ui::PaintPending();
          zolp::RgbPicture picture;
          ui::CaptureWindow(GetDlgItem(ui::CurrentSheetPage(), kControl_BASIC_STATIC_PREVIEW), picture);
          bool drawn = false;
          for (int y = 0; y < picture.height && !drawn; ++y)
            for (int x = 0; x < picture.width && !drawn; ++x) drawn = picture.At(x, y) == kSheetEdge;
          if (!drawn)
            blank += " " + std::to_string(1001 + shown) + ":" + std::to_string(paper) +
                     (orientation == kControl_RADIOLIST_1_1 ? "/upright" : "/turned");
        });
      }
    }
  }
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {1001, 1002});
  EXPECT_EQ(ui::StuckReport(), "");
  EXPECT_EQ(blank, "") << "papers the page picture leaves empty";
}
