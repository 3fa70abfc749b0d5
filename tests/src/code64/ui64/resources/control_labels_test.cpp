// The words beside the sample printer's controls say what each does: a
// switch and the list under it do not say one word twice, a switch reads
// what its setting changes in the job, and a switch the printer gives no
// meaning is not shown at all.
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>
#include "sheets_fixture.h"
#include "text/utf.h"
#include "windows/window_driver.h"

namespace ui = zolp::ui;

using ControlLabelsTest = SampleSheetTest;

namespace {

struct Label {
  int where, control;
  const char16_t* text;  // null: not shown
};

struct Seen {
  bool visible = false;
  std::u16string text;
};

Seen LookAt(HWND window, int control) {
  Seen seen;
  HWND item = window ? GetDlgItem(window, control) : nullptr;
  if (!item) return seen;
  seen.visible = IsWindowVisible(item) != 0;
  WCHAR text[256] = {};
  GetWindowTextW(item, text, 256);
  seen.text = ShownText(text);
  return seen;
}

void ExpectLabels(const Label* begin, const Label* end, std::map<std::pair<int, int>, Seen>& seen) {
  for (const Label* l = begin; l != end; ++l) {
    SCOPED_TRACE(testing::Message() << "template " << l->where << " control " << l->control);
    const Seen& s = seen[{l->where, l->control}];
    if (!l->text) {
      EXPECT_FALSE(s.visible) << "shown, but nothing follows it";
      continue;
    }
    EXPECT_TRUE(s.visible);
    EXPECT_EQ(zolp::Utf16ToUtf8(s.text), zolp::Utf16ToUtf8(l->text));
  }
}

}  // namespace

// The pages of both sheets, each looked at as the sheet shows it.
TEST_F(ControlLabelsTest, ThePagesSayWhatEachSwitchDoes) {
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  const uint16_t pages[] = {1003, 1005, 4019};
  const Label labels[] = {
      // the duplex switch, and the binding edges listed under it
      {1003, 2086, u"Print on Both Sides"},
      {1003, 2621, u"Binding Edge"},
      // the margins the page's boxes hold: the binding margin of one-sided
      // printing, and those of the front and back pages of two-sided printing
      {1003, 4002, u"One-Sided Margin"},
      {1003, 2603, u"Front Page Margin"},
      {1003, 2605, u"Back Page Margin"},
      // no meaning of this printer stands behind these
      {1005, 4006, nullptr},
      {1005, 4007, nullptr},
      // a reset of the device context during a job takes the page's
      // settings and keeps the rest of the job's
      {4019, 4008, u"During a Job, Take Only Page Changes from the Application"},
  };
  std::map<std::pair<int, int>, Seen> seen;
  for (size_t p = 0; p < std::size(pages); ++p) {
    ui::SelectSheetPage(int(p));
    ui::Check("the page", [&seen, &labels, page = pages[p]] {
      for (const Label& l : labels)
        if (l.where == page) seen[{l.where, l.control}] = LookAt(ui::CurrentSheetPage(), l.control);
    });
  }
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {pages[0], pages[1], pages[2]});
  EXPECT_EQ(ui::StuckReport(), "");
  ExpectLabels(std::begin(labels), std::end(labels), seen);
}

// The dialogs, each opened as its button opens it.
TEST_F(ControlLabelsTest, TheDialogsSayWhatEachSwitchDoes) {
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  struct Case {
    int dialog, control;
    const char16_t* text;
  } cases[] = {
      // a stamp or overlay on a range of pages, which starts and ends at the first
      {1022, 4004, u"First Page Only"},
      {1023, 4004, u"First Page Only"},
      {1037, 4001, u"First Page Only"},
      // pages drawn band by band as images; colours reduced to the eight the
      // device reports, and dithered before they reach it
      {1029, 4000, u"Print Pages as Images"},
      {1029, 4001, u"Dither Colours on the Computer"},
      // the back cover's printed side turned to the outside of the set
      {1043, 4018, u"Printed Side Facing Out"},
      // the copy protection's background pattern in its Pattern frame, and
      // the text printed over the page in its Text frame
      {4017, 4013, u"Background Pattern"},
      {4017, 4019, u"Printed Text"},
  };
  std::map<std::pair<int, int>, Seen> seen;
  LookInEachDialog(ctx, cases, [&seen](const Case& c) {
    seen[{c.dialog, c.control}] = LookAt(ui::FindDialogByTemplate(c.dialog), c.control);
  });
  EXPECT_EQ(ui::StuckReport(), "");
  std::vector<Label> labels;
  for (const Case& c : cases) labels.push_back({c.dialog, c.control, c.text});
  ExpectLabels(labels.data(), labels.data() + labels.size(), seen);
}
