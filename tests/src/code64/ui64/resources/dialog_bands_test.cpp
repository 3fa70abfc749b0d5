// The sample printer's dialogs as a person sees them: no column holds an
// empty band where something seems left out, from the dialog's top to the
// column's last control, and a value stands on the line of its label.
#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <vector>
#include "settings/catalogue/dialog_ids.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "sheets_fixture.h"
#include "ui64/sheets/sub_dialogs.h"

namespace ui = zolp::ui;

using DialogBandsTest = SampleSheetTest;

// Each dialog in the columns a person reads it in: the highest blank band of
// each column, measured from the top of the dialog (a column that starts
// half-way down has a blank head).
TEST_F(DialogBandsTest, NoColumnHasABlankBand) {
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  struct Case {
    int dialog, columns;
  };
  const Case cases[] = {
      {4027, 1},  // the version: the product's mark over the summary
      {1024, 2},  // the header and footer; the margins with the Units button under them
      {4024, 1},  // the density, with no picture above it
      {1028, 1},  // the user code to confirm
      {1023, 2},  // the image stamp
      {4017, 2},  // the copy protection: the sheet as printed and copied over its pattern; its text
  };
  std::map<int, std::vector<LONG>> bands;
  LookInEachDialog(ctx, cases, [&bands](const Case& c) {
    HWND window = ui::FindDialogByTemplate(c.dialog);
    if (!window) return;
    RECT client{};
    GetClientRect(window, &client);
    for (int k = 0; k < c.columns; ++k)
      bands[c.dialog].push_back(
          HighestBlankBand(window, client.right * k / c.columns, client.right * (k + 1) / c.columns, 0));
  });
  EXPECT_EQ(ui::StuckReport(), "");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dialog " << c.dialog);
    ASSERT_EQ(bands[c.dialog].size(), size_t(c.columns));
    for (int k = 0; k < c.columns; ++k) EXPECT_LT(bands[c.dialog][k], kTextLine) << "column " << k + 1;
  }
}

// A text that shows a value beside its label stands on the label's line,
// where the eye reads on from the label (the user code to confirm).
TEST_F(DialogBandsTest, AValueStandsOnItsLabelsLine) {
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  struct Case {
    int dialog, label, value;
  };
  const Case cases[] = {{1028, 4000, 4001}};
  std::map<int, std::pair<RECT, RECT>> seen;
  LookInEachDialog(ctx, cases, [&seen](const Case& c) {
    HWND window = ui::FindDialogByTemplate(c.dialog);
    if (!window) return;
    RECT label{}, value{};
    GetWindowRect(GetDlgItem(window, c.label), &label);
    GetWindowRect(GetDlgItem(window, c.value), &value);
    seen[c.dialog] = {label, value};
  });
  EXPECT_EQ(ui::StuckReport(), "");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dialog " << c.dialog);
    const auto& [label, value] = seen[c.dialog];
    EXPECT_GT(value.left, label.left) << "the value is not beside its label";
    EXPECT_EQ(value.top, label.top);
    EXPECT_EQ(value.bottom, label.bottom);
  }
}

// The version dialog's mark is drawn where it stands, not an empty box over
// the summary.
TEST_F(DialogBandsTest, TheVersionDialogShowsTheProductsMark) {
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  struct Case {
    int dialog, control;
    bool shown;
  } cases[] = {{4027, 3085, true}};
  ExpectDrawnOrNotShown(ctx, cases, "an empty box");
}

// The Initial Settings page's Option frame ends under the trays the printer
// has, whichever they are, and what stands under the frame follows it: no
// room kept for the texts of trays it lacks, inside the frame or under it.
TEST_F(DialogBandsTest, TheOptionFrameEndsUnderTheInstalledTrays) {
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  static constexpr int kTrayTexts[] = {2410, 2412, 2413, 2538, 2539, 2566, 2770, 2411, 2540};
  constexpr int kUserIdLabel = 4044;
  struct Case {
    const char* what;
    uint64_t largeTray, manualTray;
    size_t trays;
  } cases[] = {
      {"as the sample comes", 0, 1, 3},
      {"with the large-capacity tray", 1, 1, 4},
      {"without the bypass tray", 0, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetOptionValue(ctx, kField_zdmSourceOptionTypeLCT1, c.largeTray);
    SetOptionValue(ctx, kField_zdmSourceOptionTypeManual, c.manualTray);
    size_t trays = 0;
    LONG under = -1, band = -1;
    RECT frame{}, below{};
    ui::Check("the Initial Settings page", [&] {
      HWND page = ui::CurrentSheetPage();
      UpdateWindow(page);
      frame = ChildRect(page, GetDlgItem(page, kControl_INIT_GROUP_OPTION));
      below = ChildRect(page, GetDlgItem(page, kUserIdLabel));
      LONG last = -1;
      for (int id : kTrayTexts) {
        HWND text = GetDlgItem(page, id);
        if (!text || !IsWindowVisible(text)) continue;
        ++trays;
        last = std::max(last, ChildRect(page, text).bottom);
      }
      under = frame.bottom - last;
      RECT client{};
      GetClientRect(page, &client);
      band = HighestBlankBand(page, frame.left, client.right, 0);
    });
    ui::PressSheetButton(PSBTN_CANCEL);
    RunSheet(ctx, {kDialog_DIALOG_INIT});
    EXPECT_EQ(ui::StuckReport(), "");
    EXPECT_EQ(trays, c.trays);
    EXPECT_GE(under, 0) << "a tray text stands outside the frame";
    EXPECT_LT(under, kTextLine) << "the frame keeps room for trays the printer lacks";
    EXPECT_GE(below.top, frame.bottom) << "the frame runs over what stands under it";
    EXPECT_LT(below.top - frame.bottom, kTextLine);
    EXPECT_LT(band, kTextLine) << "a blank band in the frame's column";
  }
}
