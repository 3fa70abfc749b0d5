// The sample printer's dialogs as a person sees them: no column holds an
// empty band where something seems left out, from the dialog's top to the
// column's last control, and a value stands on the line of its label.
#include <gtest/gtest.h>
#include <map>
#include <vector>
#include "ui64/sheets/sub_dialogs.h"
#include "sheets_fixture.h"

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
      {1024, 2},  // the header and footer; the margins with the Units button under them
      {4024, 1},  // the density, with no picture above it
      {1028, 1},  // the user code to confirm
      {1023, 2},  // the image stamp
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
