// The pictures of the sample printer's dialogs as a person sees them: every
// picture a dialog shows is drawn (not a box of one colour), a picture that
// stands for a choice chooses it when clicked, a picture that pictures a
// setting follows it when the setting changes, and a picture with nothing
// to follow is not shown at all.
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include "sheets_fixture.h"
#include "ui64/services/control_lookups.h"
#include "ui64/sheets/sub_dialogs.h"

namespace ui = zolp::ui;

using DialogPicturesTest = SampleSheetTest;

// Every picture control of the dialogs: drawn where it pictures something,
// not shown where the dialog keeps no setting for it to follow.
TEST_F(DialogPicturesTest, EveryPictureIsDrawnOrNotShown) {
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  struct Case {
    int dialog, control;
    bool shown;
  } cases[] = {
      {1014, 4006, true},
      {1014, 4007, true},
      {1014, 4008, true},
      {1018, 4001, true},
      {1018, 4005, true},
      {1018, 4012, true},
      {4013, 4003, true},
      {4013, 4004, true},
      {4025, 4008, true},
      {4025, 4009, true},
      {4025, 4010, true},
      {4025, 4011, true},
      {4028, 4007, true},
      {4028, 4008, true},
      {4028, 4010, true},
      {4028, 4011, true},
      {4028, 4014, false},
      {4028, 4015, false},
      {4033, 4000, true},
      {1024, 4031, true},
      {1024, 4044, true},
      {1044, 4006, true},
      {1044, 4026, true},
      {1044, 4032, true},
      // the paper position's orientations beside their choices
      {4018, 4002, true},
      {4018, 4003, true},
      // the covers' and inserted sheets' printer with their tray, their sheet
      // in its media and their print types; their tray is pictured once
      {1030, 4000, true},
      {1030, 4014, true},
      {1030, 4005, true},
      {1030, 4006, true},
      {1030, 4007, true},
      {1031, 4000, true},
      {1031, 4015, true},
      {1031, 4007, true},
      {1031, 4008, true},
      {1043, 4000, true},
      {1043, 4001, true},
      {1043, 4013, true},
      {1043, 4014, true},
      {1043, 4015, true},
      {1030, 4015, false},
      {1031, 4016, false},
      {1043, 4006, false},
      // the chapter's tray is pictured once
      {1044, 4013, false},
      // the direction boxes of these rotation dialogs and the density type
      // keep no setting
      {1012, 4002, false},
      {1012, 4003, false},
      {4026, 4006, false},
      {4026, 4007, false},
      {4024, 3039, false},
      // nor do the reverse cover's tray and how it is printed
      {4014, 4000, false},
      {4014, 4001, false},
      {4014, 4006, false},
      {4014, 4013, false},
      {4014, 4014, false},
  };
  ExpectDrawnOrNotShown(ctx, cases, "a blank box");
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
      {1014, 4007, 2186},
      {1014, 4008, 2185},
      {1014, 4006, 2184},
      {4013, 4004, 2841},
      {4013, 4003, 2840},
      {4025, 4010, 4013},
      {4025, 4008, 4012},
      {1030, 4006, 2431},
      {1030, 4007, 2435},
      {1030, 4005, 2436},
      {1031, 4008, 2448},
      {1031, 4007, 2447},
      {1043, 4014, 2746},
      {1043, 4015, 2747},
      {1043, 4013, 2745},
  };
  // The switch a dialog's choices depend on: they are greyed until it is on.
  const std::map<int, int> switchFirst = {{4013, 4001}};
  std::vector<ShownControl> shown(std::size(cases));
  std::vector<uint32_t> chosen(std::size(cases));
  int open = 0;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    if (c.dialog != open) {
      if (open) ui::Click(IDOK);
      OpenDialog(ctx, c.dialog);
      open = c.dialog;
      if (auto s = switchFirst.find(c.dialog); s != switchFirst.end()) ui::Click(s->second);
    }
    ui::Check("the picture", [&shown, c, i] { shown[i] = LookAtControl(c.dialog, c.picture); });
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

// The rotation dialog's print results: the sheet of an upright document
// stands tall and that of a landscape one lies wide, each clearly, so a
// person tells them apart at a glance.
TEST_F(DialogPicturesTest, UprightAndLandscapeResultsTellApartAtAGlance) {
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  constexpr uint32_t kSheetFace = 0xFFFFFF;
  struct Case {
    int dialog, control;
    bool upright;
  } cases[] = {{4028, 4007, true}, {4028, 4008, false}};
  std::map<int, ShownControl> shown;
  LookInEachDialog(ctx, cases, [&shown](const Case& c) { shown[c.control] = LookAtControl(c.dialog, c.control); });
  EXPECT_EQ(ui::StuckReport(), "");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "picture " << c.control);
    const zolp::RgbPicture& p = shown[c.control].picture;
    int left = p.width, top = p.height, right = -1, bottom = -1;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        if (p.At(x, y) == kSheetFace) {
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
    ASSERT_GE(right, left) << "no sheet drawn";
    const int wide = right - left + 1, high = bottom - top + 1;
    if (c.upright) {
      EXPECT_GE(2 * high, 3 * wide) << wide << " x " << high << ": not clearly tall";
    } else {
      EXPECT_GE(2 * wide, 3 * high) << wide << " x " << high << ": not clearly wide";
    }
  }
}

// A picture of a setting follows it: choosing another value in the dialog
// changes the picture, which stays drawn.
TEST_F(DialogPicturesTest, APictureFollowsTheSettingItPictures) {
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  struct Case {
    const char* what;
    int dialog;
    std::vector<int> pictures;
    std::function<void()> change;
  } cases[] = {
      {"the output turned half round", 4028, {4007, 4008}, [] { ui::Click(4003); }},
      {"the n-up sheets turned", 4028, {4010, 4011}, [] { ui::ChooseComboData(4012, 7593); }},
      {"the margin at the top", 1024, {4031, 4044}, [] { ui::ChooseComboData(4034, 7542); }},
      {"a chapter on a new sheet", 1044, {4006}, [] { ui::ChooseComboData(2781, 901); }},
      {"a chapter from tray 2", 1044, {4026}, [] { ui::ChooseComboData(2771, 3); }},
      {"a chapter printed on both sides", 1044, {4032}, [] { ui::ChooseComboData(2791, 910); }},
      {"a front cover from tray 2", 1030, {4000}, [] { ui::ChooseComboData(2440, 3); }},
      {"a front cover of glossy paper", 1030, {4014}, [] { ui::ChooseComboText(2861, u"Glossy"); }},
      {"sheets inserted from tray 2", 1031, {4000}, [] { ui::ChooseComboData(2443, 3); }},
      {"inserted sheets of film", 1031, {4015}, [] { ui::ChooseComboText(2863, u"Film"); }},
      {"a back cover from tray 2", 1043, {4000}, [] { ui::ChooseComboData(2752, 3); }},
      {"a back cover of film", 1043, {4001}, [] { ui::ChooseComboText(2865, u"Film"); }},
  };
  std::map<std::pair<size_t, int>, std::pair<ShownControl, ShownControl>> shown;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    OpenDialog(ctx, c.dialog);
    for (int picture : c.pictures)
      ui::Check("before", [&shown, c, i, picture] { shown[{i, picture}].first = LookAtControl(c.dialog, picture); });
    c.change();
    for (int picture : c.pictures)
      ui::Check("after", [&shown, c, i, picture] { shown[{i, picture}].second = LookAtControl(c.dialog, picture); });
    ui::Click(IDCANCEL);
  }
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {1001});
  EXPECT_EQ(ui::StuckReport(), "");
  for (size_t i = 0; i < std::size(cases); ++i) {
    for (int picture : cases[i].pictures) {
      SCOPED_TRACE(testing::Message() << cases[i].what << ", picture " << picture);
      const auto& [before, after] = shown[{i, picture}];
      EXPECT_TRUE(Drawn(before.picture) && Drawn(after.picture)) << "a blank box";
      EXPECT_NE(before.picture.pixels, after.picture.pixels) << "the picture stays as it was";
    }
  }
}

// The pictures that follow the document or the machine: the scale and
// margin dialogs' pages lie as the document does, and the extensions dialog's printer shows
// the large-capacity tray once its unit is installed.
TEST_F(DialogPicturesTest, APictureFollowsTheDocumentAndTheMachine) {
  struct Case {
    const char* what;
    int dialog, picture;
    int field;
    uint32_t first, second;  // choices of the field
  } cases[] = {
      {"the scaled page", 1018, 4012, kField_dmOrientation, 2026, 2027},
      {"the margin of one side", 1024, 4031, kField_dmOrientation, 2026, 2027},
      {"the margins of both sides", 1024, 4044, kField_dmOrientation, 2026, 2027},
      {"the extensions", 4033, 4000, kField_zdmSourceOptionTypeLCT1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShownControl shown[2];
    for (int k = 0; k < 2; ++k) {
      SettingsContext* ctx = SheetContext(kSample);
      ASSERT_NE(ctx, nullptr);
      SetOptionChoice(ctx, c.field, k ? c.second : c.first);
      OpenDialog(ctx, c.dialog);
      ui::Check("the picture", [&shown, c, k] { shown[k] = LookAtControl(c.dialog, c.picture); });
      CloseDialog(c.dialog);
      ui::PressSheetButton(PSBTN_CANCEL);
      RunSheet(ctx, {1001});
      EXPECT_EQ(ui::StuckReport(), "");
      ui::ResetDriver();
    }
    EXPECT_TRUE(shown[0].visible && shown[1].visible);
    EXPECT_TRUE(Drawn(shown[0].picture) && Drawn(shown[1].picture)) << "a blank box";
    EXPECT_NE(shown[0].picture.pixels, shown[1].picture.pixels) << "the picture stays as it was";
  }
}

// The buttons that lead to these dialogs open them: rotation, sorting and
// the bypass tray's orientation from the initial-settings page; the
// version dialog from the About buttons of the Favorites, Basic,
// initial-settings and device options pages; authentication, the printer commands, the custom
// paper sizes and the spool folder from the initial-settings page; the font
// substitution from the advanced page and from a user quality's other
// settings; the settings files from the Others page; the units from the
// custom paper sizes and the margins; the settings files to add presets from
// the preset maintenance.
TEST_F(DialogPicturesTest, TheButtonsOpenTheirDialogs) {
  struct Case {
    WORD page;
    int button, dialog;
  } cases[] = {{1010, 4005, 4028}, {1010, 4007, 1014}, {1010, 4009, 4013}, {1001, 3016, 1025}, {1002, 3017, 1025}, {1010, 2112, 1025}, {1011, 2706, 1025}, {1010, 4004, 4022}, {1010, 4006, 1040}, {1010, 4014, 1017}, {1010, 4021, 4015}, {4019, 4006, 1009}, {1029, 4012, 4004}, {1005, 4014, 4002}, {1017, 4026, 1013}, {1024, 2505, 1013}, {1007, 2142, 4001}, {1008, 4004, 1026}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "button " << c.button << " of page " << c.page);
    SettingsContext* ctx = SheetContext(kSample);
    ASSERT_NE(ctx, nullptr);
    bool opened = false;
    ui::Click(c.button);
    ui::Check("the dialog", [&opened, c] { opened = ui::FindDialogByTemplate(c.dialog) != nullptr; });
    CloseDialog(c.dialog);
    ui::PressSheetButton(PSBTN_CANCEL);
    RunSheet(ctx, {c.page});
    EXPECT_EQ(ui::StuckReport(), "");
    EXPECT_TRUE(opened);
    ui::ResetDriver();
  }
}

// The User Code page's Change asks whether to change the code, asks for the
// new one and shows it again; once confirmed, the page shows the code and
// asks for it with each job.
TEST_F(DialogPicturesTest, ChangeOnTheUserCodePageSetsTheCode) {
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  std::u16string shown;
  ui::Click(4004);
  ui::Check("asked first", [] { EXPECT_TRUE(ui::FindDialogByTemplate(1026)); });
  ui::ClickIn(1026, IDYES);
  ui::ClickIn(1027, 4002);
  ui::TypeText(u"4321");
  ui::ClickIn(1027, IDOK);
  ui::Check("shown again", [] { EXPECT_TRUE(ui::FindDialogByTemplate(1028)); });
  ui::ClickIn(1028, IDYES);
  ui::Check("the page's code", [&shown] {
    WCHAR text[16] = {};
    GetDlgItemTextW(ui::CurrentSheetPage(), 4003, text, 16);
    shown = text;
  });
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {1008});
  EXPECT_EQ(ui::StuckReport(), "");
  EXPECT_EQ(shown, u"4321");
  WCHAR code[16] = {};
  GetFieldString(ctx, FindFieldDescriptor(ctx, kField_zdmUserCode), code);
  EXPECT_EQ(std::u16string(code), u"4321");
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmLogCodeUse), 1u);
}
