// The sample printer's quality page as a person uses it: every control it
// shows acts on a setting (the rows nothing stands behind take no room and
// are not shown), its Status button shows the user quality's settings in
// words and its Restore Defaults brings back the standard quality.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/records/record_sizes.h"
#include "sheets_fixture.h"
#include "ui64/services/control_lookups.h"

namespace ui = zolp::ui;

namespace {


}  // namespace

class SampleQualityPageTest : public UiSheetTest {
 protected:
  SettingsContext* Sample() {
    AddSamplePackage(u"Sample Office");
    return SheetContext(u"Sample Office");
  }
};

TEST_F(SampleQualityPageTest, OnlyTheControlsThatActAreShown) {
  SettingsContext* ctx = Sample();
  ASSERT_NE(ctx, nullptr);
  struct Case {
    int control;
    bool shown;
    const char* what;
  } cases[] = {
      {2122, true, "Standard"},
      {2126, true, "Text"},
      {2127, true, "Graphics"},
      {2128, true, "Photo"},
      {2481, true, "CAD"},
      {2565, true, "Presentation"},
      {2121, true, "its picture"},
      {4005, true, "its picture"},
      {2131, true, "Fast"},
      {2133, true, "User"},
      {2134, true, "the qualities"},
      {2136, true, "User Quality..."},
      {2138, true, "Restore Defaults"},
      {4031, true, "Status..."},
      // Print modes without a picture of their own.
      {2883, false, "toner save mode"},
      {2977, false, "bar code mode"},
      // The print balance by media, which no setting holds.
      {4014, false, "its frame"},
      {4015, false, "its picture"},
      {4016, false, "its label"},
      {3169, false, "plain paper"},
      {3170, false, "thick paper"},
      {3171, false, "transparency"},
      // Toner save is the user quality's; ink save and density hold nothing.
      {4025, false, "toner save mode"},
      {4026, false, "ink save mode"},
      {4027, false, "density label"},
      {4028, false, "density list"},
      {4032, false, "toner save"},
      // The balance says what it chooses; the Help button under it opens nothing.
      {4022, true, "what the balance chooses"},
      {4021, false, "Help"},
  };
  std::vector<bool> shown;
  ui::Check("the page", [&] {
    HWND page = ui::CurrentSheetPage();
    for (const Case& c : cases) {
      HWND control = GetDlgItem(page, c.control);
      shown.push_back(control && IsWindowVisible(control));
    }
  });
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {kDialog_PRINTQUALITY});
  EXPECT_EQ(ui::StuckReport(), "");
  ASSERT_EQ(shown.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(shown[i], cases[i].shown) << cases[i].control << " " << cases[i].what;
}

TEST_F(SampleQualityPageTest, StatusShowsTheUserQualitysSettingsInWords) {
  SettingsContext* ctx = Sample();
  ASSERT_NE(ctx, nullptr);
  constexpr int kStatusButton = 4031, kSummary = 2248;
  std::u16string summary;
  ui::Click(kStatusButton);
  ui::Check("the status", [&] {
    HWND dialog = ui::FindDialogByTemplate(kDialog_DIALOG_STATUS);
    ASSERT_TRUE(dialog);
    UpdateWindow(dialog);
    std::vector<WCHAR> text(4096, 0);
    GetDlgItemTextW(dialog, kSummary, text.data(), int(text.size()));
    summary = text.data();
  });
  ui::ClickIn(kDialog_DIALOG_STATUS, IDOK);
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {kDialog_PRINTQUALITY});
  EXPECT_EQ(ui::StuckReport(), "");
  EXPECT_NE(summary.find(u"Toner save: Off"), std::u16string::npos);
  EXPECT_NE(summary.find(u"Smoothing: Edge Smoothing"), std::u16string::npos);
}

TEST_F(SampleQualityPageTest, RestoreDefaultsBringsBackTheStandardQuality) {
  SettingsContext* ctx = Sample();
  ASSERT_NE(ctx, nullptr);
  constexpr int kText = 2126, kPhotoBalance = 3197, kUser = 2133, kRestore = 2138;
  uint32_t chosen[3] = {}, restored[3] = {};
  auto read = [ctx](uint32_t* out) {
    out[0] = GetOptionChoice(ctx, kField_zdmPrintMacro);
    out[1] = GetOptionChoice(ctx, kField_zdmBalanceMacro);
    out[2] = GetOptionChoice(ctx, kField_zdmUseUserMacro);
  };
  ui::Click(kText);
  ui::Click(kUser);  // the balance is the user's own only with a user quality
  ui::Click(kPhotoBalance);
  ui::Check("chosen", [&] { read(chosen); });
  ui::Click(kRestore);
  ui::Check("restored", [&] { read(restored); });
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {kDialog_PRINTQUALITY});
  EXPECT_EQ(ui::StuckReport(), "");
  EXPECT_EQ(chosen[0], uint32_t(kText));
  EXPECT_EQ(chosen[1], uint32_t(kPhotoBalance));
  EXPECT_EQ(chosen[2], 1u);
  EXPECT_EQ(restored[0], 2122u) << "Standard";
  EXPECT_EQ(restored[1], 2131u) << "Fast";
  EXPECT_EQ(restored[2], 0u) << "no user quality";
}

// The user quality adjusts the whole page: no job carries a setting of each
// object apart, so By Object is not offered on the quality's page nor on its
// colour balance page, and the objects stay greyed.
TEST_F(SampleQualityPageTest, TheWholePageIsAdjusted) {
  SettingsContext* ctx = Sample();
  ASSERT_NE(ctx, nullptr);
  constexpr int kWholePage = 2633, kByObject = 2634;
  constexpr int kQualityTab = 0, kBalanceTab = 1;
  const int objects[] = {2635, 2636, 2637};
  struct Look {
    const char* what;
    int tab;
    bool byObjectShown = true, wholePageChecked = false;
    std::vector<bool> objectsActing;
    uint64_t adjustMode = ~0ull;
  } looks[] = {{"the quality", kQualityTab, true, false, {}, ~0ull}, {"the balance", kBalanceTab, true, false, {}, ~0ull}};
  ui::Click(kControl_PRINTQUALITY_CHOICE_USER);
  ui::ChooseListData(2134, 135);
  ui::Click(kControl_PRINTQUALITY_BUTTON_USER);
  for (Look& look : looks) {
    ui::SelectSheetPage(look.tab);
    ui::Check(look.what, [&look, &objects] {
      HWND page = ui::CurrentSheetPage();
      look.byObjectShown = page && IsWindowVisible(GetDlgItem(page, kByObject)) != FALSE;
      look.wholePageChecked = page && SendMessageW(GetDlgItem(page, kWholePage), BM_GETCHECK, 0, 0) == BST_CHECKED;
      for (int id : objects) look.objectsActing.push_back(page && IsWindowEnabled(GetDlgItem(page, id)) != FALSE);
      look.adjustMode = GetOptionValue(ShownContext(), kField_zdmAdjustMode);
    });
  }
  ui::PressSheetButton(PSBTN_CANCEL);
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {kDialog_PRINTQUALITY});
  EXPECT_EQ(ui::StuckReport(), "");
  for (const Look& look : looks) {
    EXPECT_FALSE(look.byObjectShown) << look.what;
    EXPECT_TRUE(look.wholePageChecked) << look.what;
    EXPECT_EQ(look.objectsActing, std::vector<bool>(3, false)) << look.what;
    EXPECT_EQ(look.adjustMode, 0u) << look.what;
  }
}

// The balance follows the resolution unless a user quality is used: its
// buttons are greyed and show the balance that prints, and the icon beside
// them says why; with a user quality the user chooses it, and switching the
// user quality off brings back the balance of the resolution.
TEST_F(SampleQualityPageTest, TheBalanceShowsWhatPrintsAndSaysWhyItIsGreyed) {
  SettingsContext* ctx = Sample();
  ASSERT_NE(ctx, nullptr);
  constexpr int kUseUserQuality = 2133, kFast = 2131, kFine = 2132, kPhoto = 3197;
  struct Look {
    const char* what;
    bool enabled;
    int checked;
    bool icon;
  };
  std::vector<Look> seen;
  auto look = [&](const char* what) {
    ui::Check(what, [&, what] {
      HWND page = ui::CurrentSheetPage();
      Look l{what, true, 0, false};
      for (int id : {kFast, kFine, kPhoto}) {
        l.enabled = l.enabled && IsWindowEnabled(GetDlgItem(page, id));
        if (SendMessageW(GetDlgItem(page, id), BM_GETCHECK, 0, 0) == BST_CHECKED) l.checked = id;
      }
      ControlRecord* fast = FindControlByControlId(ctx, FindPageById(ctx, kDialog_PRINTQUALITY), kFast);
      for (HWND child = GetWindow(page, GW_CHILD); fast && child; child = GetWindow(child, GW_HWNDNEXT))
        l.icon |= child != fast->window && GetWindowLongPtrW(child, GWLP_USERDATA) == LONG_PTR(fast);
      seen.push_back(l);
    });
  };
  look("the balance of 600 dpi");
  ui::Click(kFine);  // greyed: nothing changes
  look("after a click on Fine");
  ui::Click(kUseUserQuality);
  ui::Click(kFine);
  look("with a user quality, Fine chosen");
  ui::Click(kUseUserQuality);
  look("the user quality off again");
  ui::Check("the icon", [&] {
    ControlRecord* fast = FindControlByControlId(ctx, FindPageById(ctx, kDialog_PRINTQUALITY), kFast);
    for (HWND child = GetWindow(ui::CurrentSheetPage(), GW_CHILD); fast && child; child = GetWindow(child, GW_HWNDNEXT))
      if (child != fast->window && GetWindowLongPtrW(child, GWLP_USERDATA) == LONG_PTR(fast))
        PostMessageW(child, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  });
  ui::AnswerMessageBox(IDOK);
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {kDialog_PRINTQUALITY});
  EXPECT_EQ(ui::StuckReport(), "");
  ASSERT_EQ(seen.size(), 4u);
  const Look expected[] = {{"", false, kFast, true}, {"", false, kFast, true}, {"", true, kFine, false}, {"", false, kFast, true}};
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].enabled, expected[i].enabled) << seen[i].what;
    EXPECT_EQ(seen[i].checked, expected[i].checked) << seen[i].what;
    EXPECT_EQ(seen[i].icon, expected[i].icon) << seen[i].what;
  }
  ASSERT_EQ(ui::MessageBoxLog().size(), 1u);
  EXPECT_EQ(ui::MessageBoxLog()[0].text,
            u"The balance follows the resolution: Fast up to 600 dpi, Fine above. To choose it yourself, use a user quality.");
}

// OK on the user quality's dialogs asks where to keep the quality: the save
// dialog shows its name and its own place, and keeps it under the name and
// in the place the user gives; its Cancel keeps the dialogs open and keeps
// nothing.
TEST_F(SampleQualityPageTest, TheSaveDialogKeepsAnEditedQualityWhereTheUserSays) {
  SettingsContext* ctx = Sample();
  ASSERT_NE(ctx, nullptr);
  constexpr int kName = 2455, kPlaces = 2457;
  constexpr ULONG_PTR kSharpText = 136, kEighthPlace = 6144;
  std::u16string shownName;
  LRESULT shownPlace = 0;
  std::string placeOrder;
  bool placesShown = true;
  bool stillOpen = false;
  LRESULT chosenAfter = 0;
  SetOptionValue(ctx, kField_zdmUseUserMacro, 1);  // the list and its button act while a user quality is used
  ui::ChooseListData(kControl_PRINTQUALITY_CHOICE_USER_TYPE, kSharpText);
  ui::Click(kControl_PRINTQUALITY_BUTTON_USER);
  ui::Click(kControl_USER_QUALITY_CHOICE_CHARBLACK);
  // Cancel in the save dialog: the quality's dialogs stay open.
  ui::PressSheetButton(PSBTN_OK);
  ui::ClickIn(kDialog_DIALOG_SAVE_USER, IDCANCEL);
  ui::Check("the dialogs stay", [&] { stillOpen = GetDlgItem(ui::CurrentSheetPage(), kControl_USER_QUALITY_CHOICE_CHARBLACK) != nullptr; });
  ui::PressSheetButton(PSBTN_OK);
  ui::Check("the save dialog", [&] {
    HWND dialog = ui::FindDialogByTemplate(kDialog_DIALOG_SAVE_USER);
    ASSERT_TRUE(dialog);
    shownName = ControlText(dialog, kName);
    HWND places = GetDlgItem(dialog, kPlaces);
    shownPlace = SendMessageW(places, LB_GETITEMDATA, WPARAM(SendMessageW(places, LB_GETCURSEL, 0, 0)), 0);
    // The eight places read 1 to 8 from left to right, in one row, all shown.
    RECT list{};
    GetClientRect(places, &list);
    for (int i = 0; i < 8; ++i) {
      RECT cell{};
      SendMessageW(places, LB_GETITEMRECT, WPARAM(i), LPARAM(&cell));
      placeOrder += std::to_string(SendMessageW(places, LB_GETITEMDATA, WPARAM(i), 0) - 6136) + "@" +
                    std::to_string(cell.left) + "," + std::to_string(cell.top) + " ";
      placesShown = placesShown && cell.right <= list.right && cell.bottom <= list.bottom;
    }
  });
  ui::ChooseListData(kPlaces, kEighthPlace);
  ui::MouseClickOn(kName);
  ui::PressKeys('A', ui::kCtrl);
  ui::TypeText(u"Memos");
  ui::ClickIn(kDialog_DIALOG_SAVE_USER, IDOK);
  ui::Check("the list", [&] {
    HWND list = GetDlgItem(ui::CurrentSheetPage(), kControl_PRINTQUALITY_CHOICE_USER_TYPE);
    chosenAfter = SendMessageW(list, LB_GETITEMDATA, WPARAM(SendMessageW(list, LB_GETCURSEL, 0, 0)), 0);
  });
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {kDialog_PRINTQUALITY});
  EXPECT_EQ(ui::StuckReport(), "");
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(shownName, u"Sharp Text");
  EXPECT_EQ(shownPlace, LRESULT(6138)) << "its own place, the second";
  EXPECT_EQ(placeOrder, "1@1,1 2@43,1 3@85,1 4@127,1 5@169,1 6@211,1 7@253,1 8@295,1 ");
  EXPECT_TRUE(placesShown);
  EXPECT_EQ(chosenAfter, LRESULT(142)) << "the list chooses the eighth quality";
  WCHAR name[64] = {};
  GetPrivateProfileStringW(GetPrinterSection(ctx), u"QualityList7Name", u"", name, 64, GetUserSettingsIniPath(ctx));
  EXPECT_EQ(std::u16string(name), u"Memos");
  GetPrivateProfileStringW(GetPrinterSection(ctx), u"QualityList1Name", u"", name, 64, GetUserSettingsIniPath(ctx));
  EXPECT_EQ(std::u16string(name), u"Sharp Text") << "the quality edited keeps its place";
}

// Restore Defaults of the user quality's Quality tab brings back what that tab
// shows (the edge smoothing, the resolution, the screen and the check boxes),
// in its controls and in the settings alike; a second press changes nothing.
TEST_F(SampleQualityPageTest, RestoreDefaultsOfTheQualityTabBringsBackWhatItShows) {
  SettingsContext* ctx = Sample();
  ASSERT_NE(ctx, nullptr);
  constexpr int kSmoothing = 2709, kResolution = 2251, kDithering = 2258;
  constexpr int kBlackText = 2282, kThickerBold = 2975, kImage600 = 4021;
  struct Look {
    std::u16string smoothing, resolution, dithering;
    std::vector<LRESULT> checks;
    uint32_t smoothingField = 0, blackTextField = 0, ditheringField = 0;
    bool operator==(const Look&) const = default;
  };
  auto look = [&](Look* out) {
    ui::Check("the tab", [&, out] {
      HWND page = ui::CurrentSheetPage();
      auto comboText = [page](int id) {
        HWND combo = GetDlgItem(page, id);
        std::vector<WCHAR> text(128, 0);
        LRESULT item = SendMessageW(combo, CB_GETCURSEL, 0, 0);
        if (item >= 0) SendMessageW(combo, CB_GETLBTEXT, WPARAM(item), LPARAM(text.data()));
        return std::u16string(text.data());
      };
      out->smoothing = comboText(kSmoothing);
      out->resolution = comboText(kResolution);
      out->dithering = comboText(kDithering);
      for (int id : {kBlackText, kThickerBold, kImage600})
        out->checks.push_back(SendMessageW(GetDlgItem(page, id), BM_GETCHECK, 0, 0));
      out->smoothingField = GetOptionChoice(ctx, kField_zdmSmoothing);
      out->blackTextField = GetOptionChoice(ctx, kField_zdmCharBlack);
      out->ditheringField = GetOptionChoice(ctx, kField_zdmDitherType);
    });
  };
  Look before, changed, restored, again;
  SetOptionValue(ctx, kField_zdmUseUserMacro, 1);  // the button acts while a user quality is used
  ui::Click(kControl_PRINTQUALITY_BUTTON_USER);
  look(&before);
  ui::ChooseComboText(kSmoothing, u"No Edge Smoothing");
  ui::ChooseComboText(kResolution, u"1200 dpi");
  ui::ChooseComboText(kDithering, u"Error Diffusion");
  for (int id : {kBlackText, kThickerBold, kImage600}) ui::Click(id);
  look(&changed);
  ui::Click(kControl_USER_QUALITY_BUTTON_DEFAULT);
  look(&restored);
  ui::Click(kControl_USER_QUALITY_BUTTON_DEFAULT);
  look(&again);
  ui::PressSheetButton(PSBTN_CANCEL);
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {kDialog_PRINTQUALITY});
  EXPECT_EQ(ui::StuckReport(), "");
  EXPECT_EQ(before.smoothing, u"Edge Smoothing");
  EXPECT_EQ(before.resolution, u"600 dpi");
  EXPECT_EQ(changed.smoothing, u"No Edge Smoothing");
  EXPECT_EQ(changed.resolution, u"1200 dpi");
  EXPECT_EQ(changed.checks, std::vector<LRESULT>(3, BST_CHECKED));
  EXPECT_NE(changed.smoothingField, before.smoothingField);
  EXPECT_NE(changed.blackTextField, before.blackTextField);
  EXPECT_EQ(before.dithering, u"Automatic");
  EXPECT_EQ(changed.dithering, u"Error Diffusion");
  EXPECT_NE(changed.ditheringField, before.ditheringField);
  EXPECT_TRUE(restored == before) << "restored: " << std::string(restored.smoothing.begin(), restored.smoothing.end())
                                  << ", " << std::string(restored.resolution.begin(), restored.resolution.end());
  EXPECT_TRUE(again == restored);
}

// User Quality... loads the quality chosen in the list before its dialogs
// open; Cancel in them leaves every setting as it was before the button was
// pressed, also where the settings differed from the stored quality (here
// the edge smoothing an application's DEVMODE brought), and OK keeps the
// quality edited.
TEST_F(SampleQualityPageTest, CancelOfUserQualityLeavesEverySettingAsBefore) {
  SettingsContext* ctx = Sample();
  ASSERT_NE(ctx, nullptr);
  SetOptionValue(ctx, kField_zdmUseUserMacro, 1);
  SetOptionChoice(ctx, kField_zdmUserPrintMacro, 135);
  ASSERT_EQ(GetOptionValue(ctx, kField_zdmUseUserMacro), 1u);
  const uint32_t stored = GetOptionChoice(ctx, kField_zdmSmoothing);
  SetOptionChoice(ctx, kField_zdmSmoothing, stored == 7740 ? 7741 : 7740);
  const uint32_t brought = GetOptionChoice(ctx, kField_zdmSmoothing);
  ASSERT_NE(brought, stored);
  std::vector<BYTE> before, cancelled;
  uint32_t smoothingInDialog = 0, smoothingAfterOk = 0;
  auto record = [ctx](std::vector<BYTE>* out) {
    ui::Check("the settings", [ctx, out] {
      const BYTE* bytes = reinterpret_cast<const BYTE*>(ctx->record);
      out->assign(bytes, bytes + sizeof(SettingsRecord));
    });
  };
  record(&before);
  ui::Click(kControl_PRINTQUALITY_BUTTON_USER);
  ui::Check("the dialog", [&] { smoothingInDialog = GetOptionChoice(ctx, kField_zdmSmoothing); });
  ui::ChooseComboText(2251, u"1200 dpi");
  ui::PressSheetButton(PSBTN_CANCEL);
  record(&cancelled);
  // The same once more, left with OK: the stored quality is what is edited.
  ui::Click(kControl_PRINTQUALITY_BUTTON_USER);
  ui::PressSheetButton(PSBTN_OK);
  ui::Click(IDOK);
  ui::Check("after OK", [&] { smoothingAfterOk = GetOptionChoice(ctx, kField_zdmSmoothing); });
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {kDialog_PRINTQUALITY});
  EXPECT_EQ(ui::StuckReport(), "");
  EXPECT_EQ(smoothingInDialog, stored) << "the dialog edits the stored quality";
  ASSERT_EQ(before.size(), cancelled.size());
  EXPECT_TRUE(before == cancelled) << "Cancel kept settings the button loaded";
  EXPECT_EQ(smoothingAfterOk, stored);
}

class SampleQualityTabTest : public SampleSheetTest {};

// The Quality tab of the user quality shows only the switches a job carries:
// Enhance Bold Text, Automatic Correction and Colour Matching by the
// Application keep no setting, and no job carries Colour Correction; none is
// shown. Black Text and Thicker Bold Text each set the field the DEVMODE
// returned for the job carries.
TEST_F(SampleQualityTabTest, ItsSwitchesEachSetASetting) {
  constexpr int kApplicationMatching = 4008;
  struct Shown {
    int control;
    bool shown;
    const char* what;
  } const shownCases[] = {
      {kControl_USER_QUALITY_CHOICE_CHARBLACK, true, "Black Text"},
      {kControl_USER_QUALITY_CHOICE_INCREASEBOLD, true, "Thicker Bold Text"},
      {kControl_USER_OTHERS_CHOICE_COLORREVISION, false, "Colour Correction"},
      {kControl_USER_QUALITY_CHOICE_ENHANCEBOLD, false, "Enhance Bold Text"},
      {kControl_USER_QUALITY_CHOICE_AUTOCOR, false, "Automatic Correction"},
      {kApplicationMatching, false, "Colour Matching by the Application"},
  };
  struct Case {
    const char* what;
    int control;
    uint16_t ticked;  // the field the tick sets
  } const cases[] = {
      {"Black Text", kControl_USER_QUALITY_CHOICE_CHARBLACK, kField_zdmCharBlack},
      {"Thicker Bold Text", kControl_USER_QUALITY_CHOICE_INCREASEBOLD, kField_zdmQualityFuncEnhanceBOLD},
  };
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  auto carried = [ctx](const std::vector<BYTE>& devmode, uint16_t field) {
    std::vector<BYTE> record(GetSettingsRecordSize(), 0);
    std::memcpy(record.data(), devmode.data(), std::min<size_t>(devmode.size(), record.size()));
    const FieldEntry* entry = FindFieldDescriptor(ctx, field);
    const BYTE* at = entry ? GetRecordFieldAddress(reinterpret_cast<SettingsRecord*>(record.data()), entry) : nullptr;
    return at ? ReadTypedValue(at, uint32_t(entry->type)) : ~0ull;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui::ResetDriver();
    std::vector<bool> shown;
    uint64_t before = 0, after = 0;
    ui::SelectSheetPage(5);
    ui::Click(kControl_PRINTQUALITY_CHOICE_USER);  // the button acts while a user quality is used
    ui::Click(kControl_PRINTQUALITY_BUTTON_USER);
    ui::Check("the Quality tab", [&] {
      HWND page = ui::CurrentSheetPage();
      for (const Shown& s : shownCases) shown.push_back(IsWindowVisible(GetDlgItem(page, s.control)) != FALSE);
    });
    ui::Check("before", [&] { before = GetOptionValue(ShownContext(), c.ticked); });
    ui::Click(c.control);
    ui::Check("after", [&] { after = GetOptionValue(ShownContext(), c.ticked); });
    ui::PressSheetButton(PSBTN_OK);
    ui::ClickIn(kDialog_DIALOG_SAVE_USER, IDOK);
    ui::PressSheetButton(PSBTN_OK);
    std::vector<BYTE> devmode;
    ASSERT_EQ(RunDocumentSheet(nullptr, &devmode), 1);
    EXPECT_EQ(ui::StuckReport(), "");
    ASSERT_EQ(shown.size(), std::size(shownCases));
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], shownCases[i].shown) << shownCases[i].what;
    EXPECT_EQ(before, 0u);
    EXPECT_EQ(after, 1u);
    EXPECT_EQ(carried(devmode, c.ticked), 1u);
  }
}
