// The cover, insert-sheet, back-cover and chapter dialogs of the sample
// printer as a person sees them: each names a tray once, with what it holds.
#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <utility>
#include "sheets_fixture.h"
#include "ui64/services/control_lookups.h"
#include "ui64/sheets/sub_dialogs.h"

namespace ui = zolp::ui;

using CoverDialogsTest = SampleSheetTest;

// The sheets' own tray and the document's tray are each named by one text,
// which says the tray, its paper and its media; the second text of each
// would name the same tray again and is not shown.
TEST_F(CoverDialogsTest, EachDialogNamesATrayOnce) {
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  struct Case {
    int dialog, control;
    bool shown;
  } cases[] = {
      {1030, 2458, true},
      {1030, 2459, false},
      {1030, 2462, true},
      {1030, 2463, false},
      {1031, 2518, true},
      {1031, 2519, false},
      {1031, 2462, true},
      {1031, 2463, false},
      {1043, 2754, true},
      {1043, 2760, false},
      {1043, 2462, true},
      {1043, 2463, false},
      {1044, 2772, true},
      {1044, 2782, false},
      {1044, 2462, true},
      {1044, 2463, false},
  };
  ExpectDrawnOrNotShown(ctx, cases, "says nothing");
}

// The Finishing page shows what acts on something, and its columns have no
// blank band where the switches no setting stands behind would be; the
// labels of the staple and punch lists say what the lists choose, not the
// switch above them again.
TEST_F(CoverDialogsTest, TheFinishingPageHasNoBlankBand) {
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  std::vector<int> shown;
  std::vector<std::pair<std::u16string, std::u16string>> switchesAndLabels;
  LONG bands[2] = {-1, -1};
  ui::Check("the Finishing page", [&] {
    HWND page = ui::CurrentSheetPage();
    for (auto [box, label] : {std::pair{2099, 2715}, std::pair{2101, 2719}})
      switchesAndLabels.emplace_back(ControlText(page, box), ControlText(page, label));
    for (int id : {2709, 2099, 2100, 2101, 2102})
      if (!IsWindowVisible(GetDlgItem(page, id))) ADD_FAILURE() << id << " is not shown";
    for (int id : {2710, 2711, 2712, 2713, 2722, 2723, 2895, 2726, 2727, 2728, 2729, 2730})
      if (IsWindowVisible(GetDlgItem(page, id))) shown.push_back(id);
    RECT client{};
    GetClientRect(page, &client);
    bands[0] = HighestBlankBand(page, 0, client.right / 2);
    bands[1] = HighestBlankBand(page, client.right / 2, client.right);
  });
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {1004});
  EXPECT_EQ(ui::StuckReport(), "");
  EXPECT_EQ(shown, std::vector<int>{});
  ASSERT_EQ(switchesAndLabels.size(), 2u);
  for (const auto& [box, label] : switchesAndLabels) {
    EXPECT_FALSE(label.empty());
    EXPECT_NE(box, label) << "the label repeats its switch";
  }
  EXPECT_GE(bands[0], 0);
  EXPECT_LT(bands[0], kTextLine) << "a blank band in the left column";
  EXPECT_GE(bands[1], 0);
  EXPECT_LT(bands[1], kTextLine) << "a blank band in the right column";
}

// What the cover, chapter, reverse-cover, master print, folding and perfect
// binding dialogs, and the covers and chapters dialog, show acts on a setting: no list, box, edit or choice that
// no setting stands behind is shown (the chapter lists, which the chapter
// module keeps, aside), nor a Restore Defaults with nothing to restore, and
// what is hidden leaves no blank band.
TEST_F(CoverDialogsTest, NoDialogShowsAControlThatActsOnNothing) {
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  struct Case {
    int dialog;
    std::vector<int> hidden;  // besides every input bound to nothing
  };
  const Case cases[] = {
      {1030, {}},
      {1031, {}},
      {1043, {}},
      {1044, {4030, 4031}},
      {4014, {4002, 4010, 4012, 4018}},
      {4016, {4007, 4011, 4016, 4020, 4021, 4022, 4023, 4024}},
      {4030, {4005, 4007, 4010, 4013, 4014, 4015, 4016, 4017, 4019, 4024, 4029, 4033}},
      {4034, {4000, 4001, 4002, 4018}},
      {1042, {4009}},
      {4035, {4000, 4001, 4013, 4014, 4015, 4021, 4022, 4023, 4038, 4043, 4047}},
  };
  static constexpr int kChapterLists[] = {2800, 2813};  // of the chapter dialog and of the covers and chapters
  struct Seen {
    std::vector<int> unbound, shownHidden;
    LONG band = -1;
    int inputs = 0;
  };
  std::map<int, Seen> seen;
  for (const Case& c : cases) {
    OpenDialog(ctx, c.dialog);
    ui::Check("the dialog", [ctx, &c, &seen] {
      Seen& s = seen[c.dialog];
      HWND window = ui::FindDialogByTemplate(c.dialog);
      PageRecord* page = FindPageById(ctx, uint16_t(c.dialog));
      if (!window || !page) return;
      for (int i = 0; i < page->controlCount; ++i) {
        const ControlRecord& control = page->controls[i];
        HWND item = GetDlgItem(window, control.controlId);
        if (!item || !IsWindowVisible(item)) continue;
        const uint16_t type = control.controlType;
        const bool input = type == 22 || type == 23 || type == 41 || (type >= 42 && type <= 49) || type == 61 ||
                           type == 63;
        if (input && std::find(std::begin(kChapterLists), std::end(kChapterLists), control.controlId) ==
                         std::end(kChapterLists)) {
          ++s.inputs;
          if (!control.field.entry) s.unbound.push_back(control.controlId);
        }
        for (int id : c.hidden)
          if (id == control.controlId) s.shownHidden.push_back(id);
      }
      RECT client{};
      GetClientRect(window, &client);
      s.band = HighestBlankBand(window, 0, client.right);
    });
    ui::Click(IDCANCEL);
  }
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {1001});
  EXPECT_EQ(ui::StuckReport(), "");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dialog " << c.dialog);
    const Seen& s = seen[c.dialog];
    EXPECT_EQ(s.unbound, std::vector<int>{}) << "shown, bound to nothing";
    EXPECT_EQ(s.shownHidden, std::vector<int>{});
    EXPECT_GE(s.band, 0);
    EXPECT_LT(s.band, kTextLine) << "a blank band";
  }
  // The dialogs that keep settings still offer them.
  for (int dialog : {1030, 1031, 1043, 1044, 4016, 4030}) EXPECT_GT(seen[dialog].inputs, 0) << dialog;
}
