// The pictures of the installed sample printer's pages as a person sees them:
// the preset buttons that carry no caption show what they do, the picture
// lists (n-up, duplex, staple, punch, user qualities) show a picture of each
// choice of the document's orientation, and no list shown is an empty box.
#include <gtest/gtest.h>
#include <cstring>
#include "description/option_model/option_model_access.h"
#include "gdi/png_writer.h"
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/system/resource_strings.h"
#include "settings/catalogue/dialog_ids.h"
#include "sheets_fixture.h"
#include "ui64/controls/list_controls.h"
#include "ui64/install/printer_installation.h"
#include "ui64/services/control_lookups.h"
#include "ui64/services/picture_loading.h"
#include "ui64/sheets/sub_dialogs.h"

namespace ui = zolp::ui;

namespace {

// The blue of the pictures' marks and digits.
constexpr uint32_t kPictureBlue = 0x0046A0;

bool Shows(const zolp::RgbPicture& p, uint32_t rgb) {
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (p.At(x, y) == rgb) return true;
  return false;
}

// The choice ids an option offers, in order.
std::vector<uint16_t> Offered(const ControlRecord* control) {
  std::vector<uint16_t> choices;
  if (!control || !control->optionNode) return choices;
  const OptionNode* node = control->optionNode;
  for (const OptionValue* v = GetNextValueOfListOption(node, nullptr); v; v = GetNextValueOfListOption(node, v))
    choices.push_back(GetValueChoiceId(node, v, nullptr));
  return choices;
}

}  // namespace

class SamplePicturesTest : public UiSheetTest {
 protected:
  // The sample description installed under a name of its own.
  const char16_t* AddSample() {
    AddSamplePackage(u"Sample Office");
    return u"Sample Office";
  }
};

// Every preset button without a caption: the picture its option names, drawn
// on the button.
TEST_F(SamplePicturesTest, ThePresetButtonsShowTheirPictures) {
  SettingsContext* ctx = SheetContext(AddSample());
  ASSERT_NE(ctx, nullptr);
  constexpr uint16_t kMaintenance = 6460, kSave = 6461;
  struct Case {
    WORD page;
    WORD control;
    uint16_t picture;
  } cases[] = {
      {1001, 2002, kMaintenance},
      {1002, 2037, kMaintenance},
      {1002, 2038, kSave},
      {1003, 2079, kMaintenance},
      {1003, 2080, kSave},
      {1004, 2096, kMaintenance},
      {1004, 2097, kSave},
      {1005, 2114, kMaintenance},
      {1005, 2115, kSave},
  };
  std::vector<zolp::RgbPicture> shown(std::size(cases));
  std::vector<WORD> pages;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    if (pages.empty() || pages.back() != c.page) {
      pages.push_back(c.page);
      if (pages.size() > 1) ui::SelectSheetPage(int(pages.size() - 1));
    }
    ui::Check("the button", [&, i] { ui::CaptureWindow(GetDlgItem(ui::CurrentSheetPage(), cases[i].control), shown[i]); });
  }
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, pages);
  EXPECT_EQ(ui::StuckReport(), "");
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.control);
    PageRecord* page = FindPageById(ctx, c.page);
    ASSERT_NE(page, nullptr);
    const ControlRecord* control = nullptr;
    for (int k = 0; k < page->controlCount; ++k)
      if (page->controls[k].controlId == c.control) control = &page->controls[k];
    EXPECT_EQ(Offered(control), std::vector<uint16_t>{c.picture});
    EXPECT_TRUE(Shows(shown[i], kPictureBlue)) << "the button shows its picture";
  }
}

// The preset buttons of the master print dialogs show their pictures, as
// the pages' do, and the maintenance button opens the preset maintenance.
TEST_F(SamplePicturesTest, TheMasterPrintPresetButtonsShowTheirPicturesAndOpenTheMaintenance) {
  SettingsContext* ctx = SheetContext(AddSample());
  ASSERT_NE(ctx, nullptr);
  constexpr uint16_t kCloseMaintenance = 8;
  const struct {
    uint16_t dialog, maintenance, save;
  } cases[] = {{4016, 2922, 2923}, {4030, 3114, 3115}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dialog);
    ui::ResetDriver();
    zolp::RgbPicture maintenance, save;
    bool maintained = false;
    ui::AddStep("open the dialog", [&] { OpenSubDialog(ctx, 4, c.dialog, ui::CurrentSheetPage()); });
    ui::Check("the buttons", [&] {
      HWND dialog = ui::FindDialogByTemplate(c.dialog);
      ASSERT_TRUE(dialog);
      UpdateWindow(dialog);
      ui::CaptureWindow(GetDlgItem(dialog, c.maintenance), maintenance);
      ui::CaptureWindow(GetDlgItem(dialog, c.save), save);
    });
    ui::Click(c.maintenance);
    ui::Check("the maintenance is open", [&] { maintained = ui::FindDialogByTemplate(kDialog_MAINTENANCE) != nullptr; });
    ui::Click(kCloseMaintenance);
    ui::Click(IDCANCEL);
    ui::PressSheetButton(PSBTN_CANCEL);
    RunSheet(ctx, {1002});
    EXPECT_EQ(ui::StuckReport(), "");
    EXPECT_TRUE(Shows(maintenance, kPictureBlue)) << "the maintenance button shows its picture";
    EXPECT_TRUE(Shows(save, kPictureBlue)) << "the save button shows its picture";
    EXPECT_TRUE(maintained);
  }
}

// The n-up and duplex lists of the Layout page hold the layouts of the kind
// chosen and of the document's orientation, each item drawn as its picture.
TEST_F(SamplePicturesTest, TheNupAndDuplexListsShowTheLayoutsOfTheOrientation) {
  const char16_t* printer = AddSample();
  struct Case {
    const char* what;
    uint16_t orientation;  // choice of dmOrientation
    uint16_t kind;         // choice of zdmNUPPOSTKind
    std::vector<LPARAM> nup, duplex;
  } cases[] = {
      {"two pages, upright", 2026, 7131, {3001, 3002, 3003}, {3200, 3201, 3202, 3205}},
      {"four pages, upright", 2026, 7132, {3033, 3034, 3037, 3038}, {3200, 3201, 3202, 3205}},
      {"two pages, landscape", 2027, 7131, {3103, 3101, 3102}, {3200, 3203, 3204, 3206}},
      {"four pages, landscape", 2027, 7132, {3133, 3134, 3137, 3138}, {3200, 3203, 3204, 3206}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SettingsContext* ctx = SheetContext(printer);
    ASSERT_NE(ctx, nullptr);
    SetOptionChoice(ctx, kField_dmOrientation, c.orientation);
    SetOptionChoice(ctx, kField_zdmNUPPOSTKind, c.kind);
    std::vector<LPARAM> nup, duplex;
    zolp::RgbPicture nupShown, duplexShown;
    ui::Check(c.what, [&] {
      HWND page = ui::CurrentSheetPage();
      for (auto [id, items] : {std::pair{2085, &nup}, std::pair{2087, &duplex}}) {
        HWND list = GetDlgItem(page, id);
        for (LRESULT i = 0, n = SendMessageW(list, LB_GETCOUNT, 0, 0); i < n; ++i)
          items->push_back(SendMessageW(list, LB_GETITEMDATA, WPARAM(i), 0));
      }
      ui::CaptureWindow(GetDlgItem(page, 2085), nupShown);
      ui::CaptureWindow(GetDlgItem(page, 2087), duplexShown);
    });
    ui::PressSheetButton(PSBTN_CANCEL);
    RunSheet(ctx, {1003});
    EXPECT_EQ(ui::StuckReport(), "");
    EXPECT_EQ(nup, c.nup);
    EXPECT_EQ(duplex, c.duplex);
    EXPECT_TRUE(Shows(nupShown, kSheetEdge)) << "the n-up list draws its first layout";
    EXPECT_TRUE(Shows(duplexShown, kSheetEdge)) << "the duplex list draws its first item";
  }
}

// The presets of the sample's package on the pages: the preset lists name
// them, the Favorites page's list draws each as its picture with its name, and
// the preview shows the preset chosen.
TEST_F(SamplePicturesTest, ThePresetsAreListedAndPictured) {
  SettingsContext* ctx = SheetContext(AddSample());
  ASSERT_NE(ctx, nullptr);
  const std::vector<std::u16string> names = {u"Standard", u"Two-Sided", u"Paper Saver", u"Draft",
                                             u"Handout", u"Confidential", u"Stapled Sets"};
  std::vector<std::u16string> combo;
  LRESULT listed = 0;
  zolp::RgbPicture list, before, after;
  ui::Check("the Favorites page", [&] {
    HWND page = ui::CurrentSheetPage();
    listed = SendMessageW(GetDlgItem(page, 2001), LB_GETCOUNT, 0, 0);
    ui::CaptureWindow(GetDlgItem(page, 2001), list);
  });
  ui::SelectSheetPage(1);
  ui::Check("the Basic page", [&] {
    HWND box = GetDlgItem(ui::CurrentSheetPage(), 2036);
    for (LRESULT i = 0, n = SendMessageW(box, CB_GETCOUNT, 0, 0); i < n; ++i) {
      WCHAR text[64] = {};
      SendMessageW(box, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
      combo.push_back(text);
    }
    ui::CaptureWindow(GetDlgItem(ui::CurrentSheetPage(), 2039), before);
  });
  ui::ChooseComboText(2036, u"Draft");
  ui::Check("the Draft preset", [&] { ui::CaptureWindow(GetDlgItem(ui::CurrentSheetPage(), 2039), after); });
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {1001, 1002});
  EXPECT_EQ(ui::StuckReport(), "");
  EXPECT_EQ(combo, names);
  EXPECT_EQ(listed, LRESULT(names.size()));
  EXPECT_TRUE(Shows(list, kSheetEdge)) << "the list draws the presets' pictures";
  EXPECT_TRUE(Shows(before, kSheetEdge)) << "the preview shows the paper";
  EXPECT_NE(after.pixels, before.pixels) << "the Draft preset's watermark shows on the preview";
}

// Every owner-drawn list the document sheet shows, upright and landscape: it
// holds choices (no empty box), each choice of a picture list has a picture
// that loads, the list draws it and shows every choice whole, and choosing the
// last item by a click sets the list's field to that choice.
TEST_F(SamplePicturesTest, EveryPictureListShowsAPictureOfEachChoiceAndAPickSetsItsField) {
  const char16_t* printer = AddSample();
  constexpr uint16_t kFirstQualityPicture = 6137;
  struct Shown {
    WORD page;
    uint16_t control;
    std::vector<LPARAM> items;
    zolp::RgbPicture picture;
    bool whole = true;  // every item shows: its corner and its middle inside the list, none scrolled away
  };
  struct Case {
    const char* what;
    uint16_t orientation;                                            // choice of dmOrientation
    std::vector<std::pair<uint16_t, std::vector<LPARAM>>> expected;  // lists whose choices are known
  } cases[] = {
      // Stapled, the staple list leaves out its blank position.
      {"upright", 2026, {{2100, {3401, 3402, 3403}}, {2102, {3300, 3303, 3301}}, {2087, {3200, 3201, 3202, 3205}}}},
      {"landscape", 2027, {{2100, {3411, 3412, 3413}}, {2102, {3310, 3313, 3311}}, {2087, {3200, 3203, 3204, 3206}}}},
  };
  const std::vector<WORD> pages = {1003, 1004, 1006};  // the lists 208x lie on 1003, 210x on 1004
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SettingsContext* ctx = SheetContext(printer);
    ASSERT_NE(ctx, nullptr);
    SetOptionChoice(ctx, kField_dmOrientation, c.orientation);
    // Two-sided, stapled, punched and with a user quality: the binding edges,
    // where the staples and holes go and the user qualities are greyed
    // otherwise.
    SetOptionValue(ctx, kField_zdmFuncSelectDuplex, 1);
    SetOptionValue(ctx, kField_zdmFuncSelectStaple, 1);
    SetOptionValue(ctx, kField_zdmFuncSelectPunch, 1);
    SetOptionValue(ctx, kField_zdmUseUserMacro, 1);
    std::vector<Shown> shown;
    std::vector<std::pair<uint16_t, LPARAM>> picks;  // list, the choice its last item holds
    for (size_t p = 0; p < pages.size(); ++p) {
      if (p) ui::SelectSheetPage(int(p));
      ui::Check("the lists", [&, p] {
        HWND window = ui::CurrentSheetPage();
        PageRecord* page = FindPageById(ctx, pages[p]);
        for (int k = 0; page && k < page->controlCount; ++k) {
          const ControlRecord& control = page->controls[k];
          HWND list = GetDlgItem(window, control.controlId);
          if (control.controlType != kControlType_OwnerDrawnList || !list || !IsWindowVisible(list)) continue;
          Shown s{pages[p], control.controlId, {}, {}};
          RECT client{};
          GetClientRect(list, &client);
          for (LRESULT i = 0, n = SendMessageW(list, LB_GETCOUNT, 0, 0); i < n; ++i) {
            s.items.push_back(SendMessageW(list, LB_GETITEMDATA, WPARAM(i), 0));
            RECT item{};
            SendMessageW(list, LB_GETITEMRECT, WPARAM(i), LPARAM(&item));
            const POINT middle{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
            s.whole = s.whole && item.left >= client.left && item.top >= client.top && PtInRect(&client, middle);
          }
          ui::CaptureWindow(list, s.picture);
          shown.push_back(s);
        }
      });
      // The last choice of each known list of the page, chosen as a user does.
      for (const auto& [list, items] : c.expected)
        if (list / 10 == (pages[p] == 1003 ? 208 : 210)) {
          ui::ChooseListData(list, ULONG_PTR(items.back()));
          picks.push_back({list, items.back()});
        }
    }
    ui::PressSheetButton(PSBTN_CANCEL);
    RunSheet(ctx, pages);
    EXPECT_EQ(ui::StuckReport(), "");
    ASSERT_FALSE(shown.empty());
    for (const Shown& s : shown) {
      SCOPED_TRACE(s.control);
      EXPECT_FALSE(s.items.empty()) << "a list shown holds its choices";
      const ControlRecord* control = FindControlByControlId(ctx, FindPageById(ctx, s.page), s.control);
      ASSERT_NE(control, nullptr);
      const bool pictured = (control->flagWord & kControlPictureList) != 0;
      EXPECT_TRUE(pictured || s.control == kControl_PRINTQUALITY_CHOICE_USER_TYPE) << "the owner-drawn lists of the sheet draw pictures";
      for (size_t i = 0; i < s.items.size(); ++i) {
        const unsigned picture = pictured ? unsigned(s.items[i]) : kFirstQualityPicture + unsigned(i);
        HBITMAP bitmap = LoadPictureBitmap(ctx, picture);
        EXPECT_NE(bitmap, nullptr) << "no picture " << picture;
        if (bitmap) DeleteObject(bitmap);
      }
      EXPECT_TRUE(Shows(s.picture, kSheetEdge)) << "the list draws its pictures";
      if (pictured) {
        EXPECT_TRUE(s.whole) << "every choice shows without scrolling";
      }
      for (const auto& [list, items] : c.expected) {
        if (list == s.control) {
          EXPECT_EQ(s.items, items);
        }
      }
    }
    for (const auto& expected : c.expected) {
      const auto list = expected.first;
      EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const Shown& s) { return s.control == list; }))
          << "list " << list << " is shown";
    }
    // Each pick reached the field, as the list shows it.
    for (const auto& [list, choice] : picks) {
      SCOPED_TRACE(list);
      const ControlRecord* control = nullptr;
      for (WORD id : pages)
        if (!control) control = FindControlByControlId(ctx, FindPageById(ctx, id), list);
      ASSERT_NE(control, nullptr);
      EXPECT_EQ(GetControlChoice(ctx, control), uint32_t(choice));
    }
    EXPECT_FALSE(picks.empty());
  }
}

// The pictures that stand for a choice (the print modes, how the sheet shows
// its settings): each draws its picture, and a click on it chooses what it
// shows, as a click on its radio button would.
TEST_F(SamplePicturesTest, APictureBesideAChoiceShowsItAndAClickOnItChoosesIt) {
  SettingsContext* ctx = SheetContext(AddSample());
  ASSERT_NE(ctx, nullptr);
  struct Case {
    WORD page;
    uint16_t picture, choice;  // the picture control, the radio button's choice it stands for
  } cases[] = {
      {1006, 2121, 2122},
      {1006, 4001, 2126},
      {1006, 4002, 2127},
      {1006, 4003, 2128},
      {1006, 4004, 2481},
      {1006, 4005, 2565},
      {1010, 4032, 2514},
      {1010, 4033, 2515},
  };
  const std::vector<WORD> pages = {1006, 1010};
  std::vector<zolp::RgbPicture> shown(std::size(cases));
  std::vector<uint32_t> chosen(std::size(cases));
  for (size_t p = 0; p < pages.size(); ++p) {
    if (p) ui::SelectSheetPage(int(p));
    for (size_t i = 0; i < std::size(cases); ++i) {
      if (cases[i].page != pages[p]) continue;
      ui::Check("the picture", [&, i] {
        ui::CaptureWindow(GetDlgItem(ui::CurrentSheetPage(), cases[i].picture), shown[i]);
      });
      ui::MouseClickOn(cases[i].picture);
      ui::Check("the choice", [&, i] {
        PageRecord* page = FindPageById(ctx, cases[i].page);
        const ControlRecord* picture = FindControlByControlId(ctx, page, cases[i].picture);
        const ControlRecord* radio = picture ? FindControlByControlId(ctx, page, uint16_t(picture->linkedId)) : nullptr;
        chosen[i] = radio ? GetControlChoice(ctx, radio) : 0;
      });
    }
  }
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, pages);
  EXPECT_EQ(ui::StuckReport(), "");
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].picture);
    EXPECT_TRUE(Shows(shown[i], kSheetEdge)) << "the picture is drawn";
    EXPECT_EQ(chosen[i], cases[i].choice);
  }
}

// The orientation frames of the Favorites and Basic pages picture the
// document's orientation: an upright page for portrait, a turned one for
// landscape.
TEST_F(SamplePicturesTest, TheOrientationFramesPictureTheOrientationChosen) {
  const char16_t* printer = AddSample();
  struct Shown {
    zolp::RgbPicture favorites, basic;
  } upright, turned;
  for (auto [orientation, picked] : {std::pair{uint16_t(2026), &upright}, std::pair{uint16_t(2027), &turned}}) {
    Shown* shown = picked;
    SettingsContext* ctx = SheetContext(printer);
    ASSERT_NE(ctx, nullptr);
    SetOptionChoice(ctx, kField_dmOrientation, orientation);
    ui::Check("the Favorites page", [&, shown] { ui::CaptureWindow(GetDlgItem(ui::CurrentSheetPage(), 2022), shown->favorites); });
    ui::SelectSheetPage(1);
    ui::Check("the Basic page", [&, shown] { ui::CaptureWindow(GetDlgItem(ui::CurrentSheetPage(), 2235), shown->basic); });
    ui::PressSheetButton(PSBTN_CANCEL);
    RunSheet(ctx, {1001, 1002});
    EXPECT_EQ(ui::StuckReport(), "");
  }
  for (const Shown* s : {&upright, &turned}) {
    EXPECT_TRUE(Shows(s->favorites, kSheetEdge));
    EXPECT_TRUE(Shows(s->basic, kSheetEdge));
    EXPECT_EQ(s->favorites.pixels, s->basic.pixels) << "both pages picture the orientation alike";
  }
  EXPECT_NE(upright.favorites.pixels, turned.favorites.pixels) << "the picture follows the orientation";
}

// The Favorites list sets the sample's seven presets side by side in their
// icon cells: several show at once, the bar scrolls the others into sight
// (its arrows, then the wheel back), and a click on the last chooses it.
TEST_F(SamplePicturesTest, TheFavoritesListShowsSeveralPresetsAndScrollsToEach) {
  SettingsContext* ctx = SheetContext(AddSample());
  ASSERT_NE(ctx, nullptr);
  auto list = [] { return GetDlgItem(ui::CurrentSheetPage(), kControl_PRESET_ICONLIST); };
  // The presets whose cells show whole in the list.
  auto wholeCells = [&] {
    RECT client{};
    GetClientRect(list(), &client);
    std::vector<int> whole;
    for (int i = 0, n = int(SendMessageW(list(), LB_GETCOUNT, 0, 0)); i < n; ++i) {
      RECT r{};
      SendMessageW(list(), LB_GETITEMRECT, WPARAM(i), LPARAM(&r));
      if (r.left >= client.left && r.right <= client.right && r.top >= client.top && r.bottom <= client.bottom)
        whole.push_back(i);
    }
    return whole;
  };
  LRESULT count = 0;
  std::vector<int> first, scrolled, back;
  zolp::RgbPicture picture;
  RECT cell{};
  ui::Check("the list as the page opens", [&] {
    count = SendMessageW(list(), LB_GETCOUNT, 0, 0);
    first = wholeCells();
    SendMessageW(list(), LB_GETITEMRECT, 1, LPARAM(&cell));
    ui::CaptureWindow(list(), picture);
  });
  for (int i = 0; i < 6; ++i) ui::Scroll(kControl_PRESET_ICONLIST, ui::ScrollPart::LineDown);
  ui::Check("scrolled to the end", [&] { scrolled = wholeCells(); });
  ui::TurnWheelOn(kControl_PRESET_ICONLIST, 9);
  ui::Check("scrolled back", [&] { back = wholeCells(); });
  uint32_t chosen = 0;
  ui::ChooseListData(kControl_PRESET_ICONLIST, 119 + 6);
  ui::Check("the last preset chosen", [&] { chosen = GetOptionChoice(ctx, kField_zdmPresetNo); });
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {1001});
  EXPECT_EQ(ui::StuckReport(), "");
  for (const std::string& e : ui::EventLog()) EXPECT_EQ(e.find("step failed"), std::string::npos) << e;
  ASSERT_EQ(count, 7);
  ASSERT_GE(first.size(), 2u) << "several presets show at once";
  EXPECT_EQ(first.front(), 0);
  EXPECT_LT(first.size(), 7u) << "the list scrolls to the others";
  EXPECT_EQ(scrolled.back(), 6) << "the last preset scrolled into sight";
  EXPECT_EQ(back, first);
  // The second cell draws its preset's paper too.
  zolp::RgbPicture second;
  second.width = int(cell.right - cell.left);
  second.height = int(cell.bottom - cell.top);
  for (int y = 0; y < second.height; ++y)
    for (int x = 0; x < second.width; ++x) second.pixels.push_back(picture.At(int(cell.left) + x, int(cell.top) + y));
  EXPECT_TRUE(Shows(second, kSheetEdge)) << "the second preset is pictured";
  EXPECT_EQ(chosen, 119u + 6u) << "a click on the last preset chooses it";
}

// A click on Landscape changes the Favorites page's pictures at once: the
// orientation picture and the preview after the click are what a page opened
// in landscape shows, with no pixel of the upright pictures left in them.
TEST_F(SamplePicturesTest, ALandscapeClickLeavesNothingOfThePortraitPictures) {
  const char16_t* printer = AddSample();
  struct Shown {
    zolp::RgbPicture orientation, preview;
  } upright, clicked, opened;
  auto take = [](Shown* shown) {
    ui::PaintPending();
    ui::CaptureWindow(GetDlgItem(ui::CurrentSheetPage(), kControl_PRESET_BMP_ORIENTATION), shown->orientation);
    ui::CaptureWindow(GetDlgItem(ui::CurrentSheetPage(), kControl_BASIC_STATIC_PREVIEW), shown->preview);
  };
  SettingsContext* ctx = SheetContext(printer);
  ASSERT_NE(ctx, nullptr);
  ui::Check("upright", [&] { take(&upright); });
  ui::MouseClickOn(2027);
  ui::Check("clicked", [&] { take(&clicked); });
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {1001});
  ctx = SheetContext(printer);
  ASSERT_NE(ctx, nullptr);
  SetOptionChoice(ctx, kField_dmOrientation, 2027);
  ui::Check("opened in landscape", [&] { take(&opened); });
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {1001});
  EXPECT_EQ(ui::StuckReport(), "");
  ASSERT_FALSE(clicked.orientation.pixels.empty());
  EXPECT_NE(clicked.orientation.pixels, upright.orientation.pixels) << "the picture follows the click";
  EXPECT_EQ(clicked.orientation.pixels, opened.orientation.pixels) << "nothing of the upright picture is left";
  EXPECT_EQ(clicked.preview.pixels, opened.preview.pixels) << "nothing of the upright preview is left";
}

// The quality page's list names each user quality the sample's package
// brings, and the edit button opens the quality's dialogs on that quality,
// its name in the name box.
TEST_F(SamplePicturesTest, EachUserQualityShowsItsNameInTheListAndInItsDialog) {
  SettingsContext* ctx = SheetContext(AddSample());
  ASSERT_NE(ctx, nullptr);
  const std::vector<std::u16string> names = {u"Office Documents", u"Sharp Text", u"Photographs", u"Presentations",
                                             u"Fine Lines", u"Bright Colours", u"Drafts", u"Forms"};
  std::vector<std::u16string> listed;
  std::u16string edited;
  ui::SelectSheetPage(1);
  ui::Check("the list", [&] {
    HWND list = GetDlgItem(ui::CurrentSheetPage(), kControl_PRINTQUALITY_CHOICE_USER_TYPE);
    ASSERT_TRUE(list);
    for (LRESULT i = 0, n = SendMessageW(list, LB_GETCOUNT, 0, 0); i < n; ++i) {
      WCHAR key[64] = {};
      LoadResourceString(ctx, UINT(SendMessageW(list, LB_GETITEMDATA, WPARAM(i), 0)), key, 64, 0);
      WCHAR text[64] = {};
      GetPrivateProfileStringW(GetPrinterSection(ctx), (std::u16string(key) + u"Name").c_str(), u"", text, 64,
                               GetUserSettingsIniPath(ctx));
      listed.push_back(text);
    }
  });
  ui::Click(kControl_PRINTQUALITY_CHOICE_USER);
  ui::ChooseListData(kControl_PRINTQUALITY_CHOICE_USER_TYPE, 136);
  ui::Click(kControl_PRINTQUALITY_BUTTON_USER);
  ui::Check("the name box", [&] { edited = ControlText(ui::CurrentSheetPage(), kControl_USER_QUALITY_EDIT_NAME); });
  ui::PressSheetButton(PSBTN_CANCEL);
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {1001, 1006});
  EXPECT_EQ(ui::StuckReport(), "");
  EXPECT_EQ(listed, names);
  EXPECT_EQ(edited, u"Sharp Text");
}
