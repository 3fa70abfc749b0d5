// The tooltips of the sample printer's pages as a person meets them: a
// control with a tooltip shows it whether it is greyed or live, a combo with
// a text of its own tells what it is for rather than repeat its value, and a
// tooltip armed before a change never shows the old value after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "persistence/system/resource_strings.h"
#include "settings/catalogue/dialog_ids.h"
#include "sheets_fixture.h"
#include "ui64/sheets/property_sheets.h"
#include "windows/window_driver.h"

namespace ui = zolp::ui;

namespace {

constexpr UINT kScaleTooltip = 264;  // the Scaling frame's text
constexpr unsigned kLongerThanTheDelay = 1100;

std::string TooltipAscii(const std::u16string& text) { return std::string(text.begin(), text.end()); }

}  // namespace

class SampleTooltipsTest : public SampleSheetTest {
 protected:
  // The text of the tooltip the page shows now, or "" when none is shown.
  static std::u16string ShownTooltip() {
    SettingsContext* ctx = ShownContext();
    HWND popup = ctx ? ctx->workArea->dialogs.tooltipWindow : nullptr;
    if (!popup || !IsWindowVisible(popup)) return u"";
    WCHAR text[512] = {};
    GetWindowTextW(popup, text, 512);
    return text;
  }
  // The pointer rests on a control of the shown page past the delay; then
  // the tooltip shown is kept under `name`.
  static void HoverAndLook(int id, const std::string& name, std::vector<std::pair<std::string, std::u16string>>& seen) {
    ui::HoverOn(id);
    ui::AdvanceClock(kLongerThanTheDelay);
    ui::Check(name, [&seen, name] { seen.emplace_back(name, ShownTooltip()); });
  }
};

// On the Basic page, with scaling off the scale and its label are greyed and
// still tell what they are for; the Scaling combo tells what it is for, not
// the value it shows.
TEST_F(SampleTooltipsTest, GreyedControlsShowTheirTooltips) {
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  WCHAR expected[512] = {};
  LoadResourceString(ctx, kScaleTooltip, expected, 512, 1);
  std::vector<std::pair<std::string, std::u16string>> seen;
  ui::SelectSheetPage(1);
  HoverAndLook(kControl_BASIC_EDIT_SCALE, "the greyed scale", seen);
  HoverAndLook(kControl_BASIC_STATIC_SCALE, "the greyed label", seen);
  HoverAndLook(kControl_BASIC_CHOICE_SCALE, "the scaling combo", seen);
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {1001, 1002});
  EXPECT_EQ(ui::StuckReport(), "");
  ASSERT_EQ(seen.size(), 3u);
  ASSERT_NE(expected[0], 0);
  for (const auto& [where, text] : seen) EXPECT_EQ(text, std::u16string(expected)) << where;
}

// A tooltip armed over the Scaling combo's list while it said No Scaling
// does not show once Scale Pages is chosen: not over the combo, nor where
// the list dropped, however long the pointer rests.
TEST_F(SampleTooltipsTest, ATooltipGoesWhenItsControlChanges) {
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  std::vector<std::pair<std::string, std::u16string>> seen;
  ui::SelectSheetPage(1);
  ui::HoverOn(kControl_BASIC_CHOICE_SCALE);
  ui::ChooseComboText(kControl_BASIC_CHOICE_SCALE, u"Scale Pages");
  ui::AdvanceClock(kLongerThanTheDelay);
  ui::Check("after the change", [&seen] { seen.emplace_back("after the change", ShownTooltip()); });
  ui::AdvanceClock(kLongerThanTheDelay);
  ui::Check("later", [&seen] { seen.emplace_back("later", ShownTooltip()); });
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {1001, 1002});
  EXPECT_EQ(ui::StuckReport(), "");
  ASSERT_EQ(seen.size(), 2u);
  for (size_t i = 0; i < seen.size(); ++i)
    EXPECT_EQ(seen[i].second.find(u"No Scaling"), std::u16string::npos)
        << seen[i].first << ": " << TooltipAscii(seen[i].second);
}

// Every control of the document sheet's pages that has a tooltip text shows
// it when the pointer rests on it, greyed or live: a frame when the pointer
// rests on its caption. Controls the sample does not show are left out.
TEST_F(SampleTooltipsTest, EveryControlWithATooltipShowsIt) {
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  constexpr uint16_t kGroupBox = 4;
  struct Hovered {
    WORD page;
    const ControlRecord* control;
    bool shown = false;
    std::u16string text;
  };
  std::vector<WORD> pages;
  std::vector<Hovered> hovered;
  for (uint64_t i = 0; i < ctx->pages->count; ++i) {
    const PageRecord* page = static_cast<const PageRecord*>(ctx->pages->rows) + i;
    if (!SheetShowsPage(ctx, page, 0x01)) continue;
    for (int k = 0; k < page->controlCount; ++k)
      if (page->controls[k].tooltipStringId) hovered.push_back({page->pageId, &page->controls[k], false, {}});
    pages.push_back(page->pageId);
  }
  ASSERT_GE(hovered.size(), 20u);
  for (size_t p = 0; p < pages.size(); ++p) {
    ui::SelectSheetPage(int(p));
    for (Hovered& h : hovered) {
      if (h.page != pages[p]) continue;
      ui::AddStep("hover " + std::to_string(h.control->controlId), [&h] {
        HWND window = GetDlgItem(ui::CurrentSheetPage(), h.control->controlId);
        RECT r{};
        if (window) GetWindowRect(window, &r);
        h.shown = window && IsWindowVisible(window) && r.right - r.left > 1 && r.bottom - r.top > 1;
        if (!h.shown) return;
        const POINT at = h.control->controlType == kGroupBox ? POINT{r.left + 10, r.top + 3} : ui::ScreenCentre(window);
        ui::QueueMouse(WM_MOUSEMOVE, at, 0);
      });
      ui::AdvanceClock(kLongerThanTheDelay);
      ui::Check("the tooltip of " + std::to_string(h.control->controlId), [&h] {
        if (h.shown) h.text = ShownTooltip();
      });
    }
  }
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, pages);
  EXPECT_EQ(ui::StuckReport(), "");
  size_t shown = 0;
  for (const Hovered& h : hovered) {
    if (!h.shown) continue;
    ++shown;
    WCHAR expected[1025] = {};
    LoadResourceString(ctx, h.control->tooltipStringId, expected, 1025, 1);
    EXPECT_NE(expected[0], 0) << h.page << "/" << h.control->controlId;
    EXPECT_EQ(TooltipAscii(h.text), TooltipAscii(expected)) << h.page << "/" << h.control->controlId;
  }
  EXPECT_GE(shown, 10u);
}
