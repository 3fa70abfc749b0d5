// The pictures of the sample printer's dialogs as a person sees them: every
// picture a dialog shows is drawn (not a box of one colour), a picture that
// stands for a choice chooses it when clicked, a picture that pictures a
// setting follows it when the setting changes, and a picture with nothing
// to follow is not shown at all.
#include <gtest/gtest.h>
#include <map>
#include <set>
#include "ui64/services/control_lookups.h"
#include "ui64/sheets/sub_dialogs.h"
#include "sheets_fixture.h"

namespace ui = zolp::ui;

namespace {

// More than one colour: something is drawn.
bool Drawn(const zolp::RgbPicture& p) {
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (p.At(x, y) != p.At(0, 0)) return true;
  return false;
}

struct Shown {
  bool visible = false;
  zolp::RgbPicture picture;
};

// A control of the open dialog, as the screen shows it.
Shown Look(int dialog, int control) {
  Shown s;
  HWND window = ui::FindDialogByTemplate(dialog);
  HWND item = window ? GetDlgItem(window, control) : nullptr;
  if (!item) return s;
  s.visible = IsWindowVisible(item) != 0;
  UpdateWindow(window);
  ui::CaptureWindow(item, s.picture);
  return s;
}

}  // namespace

class DialogPicturesTest : public SampleSheetTest {
 protected:
  // Opens the dialog from the first page of the document sheet, as its
  // button does.
  static void OpenDialog(SettingsContext* ctx, int dialog) {
    ui::AddStep("open the dialog", [ctx, dialog] { OpenSubDialog(ctx, 4, dialog, ui::CurrentSheetPage()); });
  }
};

// Every picture control of the dialogs: drawn where it pictures something,
// not shown where the dialog keeps no setting for it to follow.
TEST_F(DialogPicturesTest, EveryPictureIsDrawnOrNotShown) {
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  struct Case {
    int dialog, control;
    bool shown;
  } cases[] = {
      {1014, 4006, true},  {1014, 4007, true},  {1014, 4008, true},
      // the direction boxes of these rotation dialogs and the density type
      // keep no setting
      {1012, 4002, false}, {1012, 4003, false}, {4026, 4006, false}, {4026, 4007, false}, {4024, 3039, false},
  };
  std::map<std::pair<int, int>, Shown> shown;
  int open = 0;
  for (const Case& c : cases) {
    if (c.dialog != open) {
      if (open) ui::Click(IDCANCEL);
      OpenDialog(ctx, c.dialog);
      open = c.dialog;
    }
    ui::Check("the picture", [&shown, c] { shown[{c.dialog, c.control}] = Look(c.dialog, c.control); });
  }
  ui::Click(IDCANCEL);
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {1001});
  EXPECT_EQ(ui::StuckReport(), "");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dialog " << c.dialog << " picture " << c.control);
    const Shown& s = shown[{c.dialog, c.control}];
    EXPECT_EQ(s.visible, c.shown);
    if (c.shown) {
      EXPECT_TRUE(Drawn(s.picture)) << "a blank box";
    }
  }
}

// A picture beside a radio button stands for its choice: each is drawn, no
// two alike, and a click on it chooses what it shows.
TEST_F(DialogPicturesTest, APictureBesideAChoiceChoosesItWhenClicked) {
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  struct Case {
    int dialog, picture;
    uint32_t choice;  // of the radio group the picture is linked to
  } cases[] = {
      {1014, 4007, 2186}, {1014, 4008, 2185}, {1014, 4006, 2184},
  };
  std::vector<Shown> shown(std::size(cases));
  std::vector<uint32_t> chosen(std::size(cases));
  int open = 0;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    if (c.dialog != open) {
      if (open) ui::Click(IDOK);
      OpenDialog(ctx, c.dialog);
      open = c.dialog;
    }
    ui::Check("the picture", [&shown, c, i] { shown[i] = Look(c.dialog, c.picture); });
    ui::MouseClickOn(c.picture);
    ui::Check("the choice", [&chosen, ctx, c, i] {
      PageRecord* page = FindPageById(ctx, uint16_t(c.dialog));
      const ControlRecord* picture = FindControlByControlId(ctx, page, uint16_t(c.picture));
      const ControlRecord* radio = picture ? FindControlByControlId(ctx, page, uint16_t(picture->linkedId)) : nullptr;
      chosen[i] = radio ? GetControlChoice(ctx, radio) : 0;
    });
  }
  ui::Click(IDOK);
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {1001});
  EXPECT_EQ(ui::StuckReport(), "");
  std::set<std::vector<uint32_t>> distinct;
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << "dialog " << cases[i].dialog << " picture " << cases[i].picture);
    EXPECT_TRUE(shown[i].visible);
    EXPECT_TRUE(Drawn(shown[i].picture)) << "a blank box";
    EXPECT_EQ(chosen[i], cases[i].choice);
    distinct.insert(shown[i].picture.pixels);
  }
  EXPECT_EQ(distinct.size(), std::size(cases)) << "each choice has a picture of its own";
}
