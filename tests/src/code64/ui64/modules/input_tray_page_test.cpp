// The device option page acted on as a user would: the installed options
// switched by click and space with what they pull along, the tray list
// following them, and the edit controls writing the shown tray's fields.
#include <gtest/gtest.h>
#include <commctrl.h>
#include <set>
#include <string>
#include <vector>
#include "settings/catalogue/dialog_ids.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "sheets_fixture.h"
#include "test_root.h"
#include "ui64/modules/input_tray_page.h"
#include "ui64/modules/option_check_table.h"
#include "ui64/services/control_lookups.h"
#include "ui64/sheets/sub_dialogs.h"

namespace ui = zolp::ui;

namespace {

constexpr const char16_t* kOptionPrinter = u"Office Options";
constexpr int kFeedPortraitRadio = 2173, kFeedLandscapeRadio = 2175, kTrayLock = 2551;
// Tray choices of the fixture and the indexes of their per-tray fields.
constexpr uint32_t kTray1 = 2, kTray2 = 3, kTray5 = 7, kBypass = 4;
constexpr uint16_t kTray2Index = 1, kTray5Index = 25, kBypassIndex = 27;
// Paper choices of the combo; the per-tray fields keep the paper codes.
constexpr uint32_t kA4 = 484, kLetter = 480, kA3 = 483;
constexpr uint32_t kA4Code = 9, kLetterCode = 1, kA3Code = 8;
// Media choices of the combo, kept in the per-tray fields as they are.
constexpr uint32_t kPlain = 7150, kFilm = 7151, kGlossy = 7152;

// The option units a step leaves installed.
struct Units {
  uint64_t lct1, bank, lct2, manual;
  bool operator==(const Units&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Units& u) {
  return out << "{tray 5 " << u.lct1 << ", bank " << u.bank << ", tray 3 unit " << u.lct2 << ", manual " << u.manual
             << "}";
}

LRESULT CALLBACK CountChanges(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
WNDPROC g_sheetProc = nullptr;
int g_changes = 0;

LRESULT CALLBACK CountChanges(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == PSM_CHANGED) ++g_changes;
  return CallWindowProcW(g_sheetProc, window, message, wParam, lParam);
}

class InputTrayPageTest : public UiSheetTest {
 protected:
  void SetUp() override {
    UiSheetTest::SetUp();
    AddPrinterWithOptions(kOptionPrinter, "option_page.zpd");
    ctx = SheetContext(kOptionPrinter);
    ASSERT_TRUE(ctx);
    page = FindPageById(ctx, kDialog_DIALOG_OPTION);
    ASSERT_TRUE(page);
    g_changes = 0;
    g_sheetProc = nullptr;
  }

  void Install(Units u) {
    SetOptionValue(ctx, kField_zdmSourceOptionTypeLCT1, u.lct1);
    SetOptionValue(ctx, kField_zdmSourceOptionTypeBank, u.bank);
    SetOptionValue(ctx, kField_zdmSourceOptionTypeLCT2, u.lct2);
    SetOptionValue(ctx, kField_zdmSourceOptionTypeManual, u.manual);
  }
  Units Installed() {
    return {GetOptionValue(ctx, kField_zdmSourceOptionTypeLCT1), GetOptionValue(ctx, kField_zdmSourceOptionTypeBank),
            GetOptionValue(ctx, kField_zdmSourceOptionTypeLCT2),
            GetOptionValue(ctx, kField_zdmSourceOptionTypeManual)};
  }
  uint64_t Present(uint16_t index) { return GetOptionValue(ctx, uint16_t(kField_zdmTrayField0 + index)); }

  static HWND Shown(int id) { return GetDlgItem(ui::CurrentSheetPage(), id); }
  // The tray choices the list shows, in order.
  static std::vector<uint32_t> ListedTrays() { return ListItemData(Shown(kControl_OPTION_CHOICE_SOURCE)); }
  uint32_t Choice(int controlId) { return GetControlChoice(ctx, FindControlByControlId(ctx, page, uint16_t(controlId))); }
  // PSM_CHANGED reaching the sheet from now on is counted.
  static void CountSheetChanges() {
    HWND sheet = GetParent(ui::CurrentSheetPage());
    g_sheetProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(sheet, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountChanges)));
  }

  SettingsContext* ctx = nullptr;
  PageRecord* page = nullptr;
};

}  // namespace

// Every click or space switches the selected entry, the entries it names
// follow, a tray unit's entry lists the trays anew and the sheet is marked
// changed each time.
TEST_F(InputTrayPageTest, SwitchingOptionsSetsTheirFieldsAndRelistsTheTrays) {
  Install({0, 0, 0, 0});
  // Stale presence of trays the constraints take out.
  SetOptionValue(ctx, uint16_t(kField_zdmTrayField0 + kTray5Index), 1);
  SetOptionValue(ctx, uint16_t(kField_zdmTrayField0 + kBypassIndex), 1);

  ui::Check("the first listing", [&] {
    EXPECT_EQ(ListedTrays(), (std::vector<uint32_t>{kTray1, kTray2}));
    EXPECT_EQ(Choice(kControl_OPTION_CHOICE_SOURCE), kTray1);
    EXPECT_EQ(Present(0), 1u);
    EXPECT_EQ(Present(kTray2Index), 1u);
    EXPECT_EQ(Present(kTray5Index), 0u) << "a tray the constraints take out is absent";
    EXPECT_EQ(Present(kBypassIndex), 0u);
    CountSheetChanges();
  });

  struct Step {
    const char* what;
    uint32_t choice;  // the entry clicked; 0: a space on the selected entry
    Units units;
    std::vector<uint32_t> trays;
  } steps[] = {
      {"tray 5 on, with neither unit under it, brings the bank", 421, {1, 1, 0, 0}, {kTray1, kTray2, kTray5}},
      {"the bank off takes tray 5 first: nothing is forced", 273, {0, 0, 0, 0}, {kTray1, kTray2}},
      {"the tray 3 unit on", 365, {0, 0, 1, 0}, {kTray1, kTray2}},
      {"tray 5 on with the tray 3 unit: the bank stays off", 421, {1, 0, 1, 0}, {kTray1, kTray2, kTray5}},
      {"the bank on clears the tray 3 unit, and tray 5 needs the bank", 273, {1, 1, 0, 0}, {kTray1, kTray2, kTray5}},
      {"the tray 3 unit on again clears the bank, tray 5 keeps it", 365, {1, 0, 1, 0}, {kTray1, kTray2, kTray5}},
      {"the tray 3 unit off takes tray 5 along", 365, {0, 0, 0, 0}, {kTray1, kTray2}},
      {"the manual unit lists the bypass tray", 272, {0, 0, 0, 1}, {kTray1, kTray2, kBypass}},
      {"a space switches it off again", 0, {0, 0, 0, 0}, {kTray1, kTray2}},
  };
  int changes = 0;
  for (const Step& s : steps) {
    if (s.choice)
      ui::ChooseListData(kControl_OPTION_CHOICE_OPTION, s.choice);
    else
      ui::PressKey(VK_SPACE);
    ui::Check(s.what, [&, s] {
      EXPECT_EQ(Installed(), s.units) << s.what;
      EXPECT_EQ(ListedTrays(), s.trays) << s.what;
      EXPECT_EQ(Choice(kControl_OPTION_CHOICE_SOURCE), kTray1) << s.what << ": the first tray is shown after a listing";
      EXPECT_EQ(Present(kTray5Index), s.units.lct1) << s.what;
      EXPECT_EQ(Present(kBypassIndex), s.units.manual) << s.what;
      EXPECT_GT(g_changes, changes) << s.what;
      changes = g_changes;
    });
  }
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {kDialog_DIALOG_OPTION});
  EXPECT_EQ(ui::StuckReport(), "");
}

// The edit controls show the tray chosen in the list and write into that
// tray's fields only.
TEST_F(InputTrayPageTest, TheEditControlsFollowTheChosenTray) {
  Install({0, 0, 0, 0});
  const uint16_t i = kTray2Index;
  // The trays as the printer was installed: the default button brings them back.
  const uint32_t installedPaper = GetOptionChoice(ctx, kField_zdmTray1Paper);
  const uint32_t installedMedia = GetOptionChoice(ctx, kField_zdmTray1Media);
  SetOptionValue(ctx, kField_zdmTray1Paper, kA4Code);
  SetOptionValue(ctx, kField_zdmTray1Media, kPlain);
  SetOptionValue(ctx, kField_zdmTrayOrient0, 0);
  SetOptionValue(ctx, kField_zdmTrayLock0, 0);
  SetOptionValue(ctx, uint16_t(kField_zdmTray1Paper + i), kLetterCode);
  SetOptionValue(ctx, uint16_t(kField_zdmTray1Media + i), kFilm);
  SetOptionValue(ctx, uint16_t(kField_zdmTrayOrient0 + i), 1);
  SetOptionValue(ctx, uint16_t(kField_zdmTrayLock0 + i), 1);
  auto shows = [&](const char* what, uint32_t tray, uint32_t paper, uint32_t media, int radio, uint32_t lock) {
    ui::Check(what, [=, this] {
      EXPECT_EQ(Choice(kControl_OPTION_CHOICE_SOURCE), tray) << what;
      EXPECT_EQ(Choice(kControl_OPTION_CHOICE_PAPERSIZE), paper) << what;
      EXPECT_EQ(Choice(kControl_OPTION_CHOICE_PAPERMEDIA), media) << what;
      EXPECT_EQ(Choice(kFeedPortraitRadio), uint32_t(radio)) << what;
      EXPECT_EQ(IsDlgButtonChecked(ui::CurrentSheetPage(), radio), BST_CHECKED) << what;
      EXPECT_EQ(Choice(kTrayLock), lock) << what;
    });
  };
  shows("tray 1 first", kTray1, kA4, kPlain, kFeedPortraitRadio, 0);
  ui::ChooseListViewRow(kControl_OPTION_CHOICE_SOURCE, 1);
  shows("tray 2 chosen", kTray2, kLetter, kFilm, kFeedLandscapeRadio, 1);
  ui::ChooseComboData(kControl_OPTION_CHOICE_PAPERSIZE, kA3);
  ui::ChooseComboData(kControl_OPTION_CHOICE_PAPERMEDIA, kGlossy);
  ui::MouseClickOn(kFeedPortraitRadio);
  ui::MouseClickOn(kTrayLock);
  ui::Check("tray 2's fields written", [&] {
    EXPECT_EQ(GetOptionValue(ctx, uint16_t(kField_zdmTray1Paper + i)), kA3Code);
    EXPECT_EQ(GetOptionValue(ctx, uint16_t(kField_zdmTray1Media + i)), kGlossy);
    EXPECT_EQ(GetOptionValue(ctx, uint16_t(kField_zdmTrayOrient0 + i)), 0u);
    EXPECT_EQ(GetOptionValue(ctx, uint16_t(kField_zdmTrayLock0 + i)), 0u);
    EXPECT_EQ(GetOptionValue(ctx, kField_zdmTray1Paper), kA4Code) << "tray 1 is untouched";
    EXPECT_EQ(GetOptionValue(ctx, kField_zdmTray1Media), kPlain);
  });
  ui::ChooseListViewRow(kControl_OPTION_CHOICE_SOURCE, 0);
  shows("back to tray 1", kTray1, kA4, kPlain, kFeedPortraitRadio, 0);
  ui::ChooseListViewRow(kControl_OPTION_CHOICE_SOURCE, 1);
  shows("tray 2 as changed", kTray2, kA3, kGlossy, kFeedPortraitRadio, 0);
  // The default button brings every tray back as the printer was installed
  // and lists the trays anew: the first one is shown again.
  ui::MouseClickOn(kControl_OPTION_BUTTON_DEFAULT);
  shows("after the default button", kTray1, installedPaper, installedMedia, kFeedPortraitRadio, 0);
  ui::Check("tray 2 as installed", [&] {
    EXPECT_EQ(GetOptionChoice(ctx, uint16_t(kField_zdmTray1Paper + i)), installedPaper);
    EXPECT_EQ(GetOptionValue(ctx, uint16_t(kField_zdmTrayLock0 + i)), 0u);
  });
  ui::Check("the same trays", [&] { EXPECT_EQ(ListedTrays(), (std::vector<uint32_t>{kTray1, kTray2})); });
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {kDialog_DIALOG_OPTION});
  EXPECT_EQ(ui::StuckReport(), "");
}

// A disabled list switches nothing, yet its command, the changed mark and
// the refresh still run.
TEST_F(InputTrayPageTest, ADisabledListIgnoresClicksButMarksTheSheetChanged) {
  Install({0, 0, 0, 0});
  SetOptionValue(ctx, kField_zdmSourceOptionTypeDuplex, 0);
  ui::ChooseListData(kControl_OPTION_CHOICE_OPTION, 146);
  ui::Check("the first click switched the duplex unit on", [&] {
    EXPECT_EQ(GetOptionValue(ctx, kField_zdmSourceOptionTypeDuplex), 1u);
    CountSheetChanges();
    ControlRecord* list = FindControlByControlId(ctx, page, kControl_OPTION_CHOICE_OPTION);
    list->state |= kControlDisabledBits;
    SendMessageW(list->window, WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(GetOptionValue(ctx, kField_zdmSourceOptionTypeDuplex), 1u) << "nothing switched";
    EXPECT_EQ(g_changes, 1);
    list->state &= uint16_t(~kControlDisabledBits);
  });
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {kDialog_DIALOG_OPTION});
  EXPECT_EQ(ui::StuckReport(), "");
}

// The entries' backgrounds: grey for a disabled list, and for the remote
// lines while no remote unit is installed; entries without a row draw off.
TEST_F(InputTrayPageTest, GreyEntriesOfTheOptionList) {
  ControlRecord* list = FindControlByControlId(ctx, page, kControl_OPTION_CHOICE_OPTION);
  ASSERT_TRUE(list);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 20);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  struct Case {
    ULONG_PTR entry;
    uint64_t remote;
    bool disabled;
    bool grey;
  } cases[] = {
      {285, 0, false, true},
      {288, 0, false, true},
      {285, 1, false, false},
      {289, 0, false, false},
      {146, 0, false, false},
      {146, 0, true, true},
      {284, 1, true, true},
  };
  for (const Case& c : cases) {
    SetOptionValue(ctx, kField_zdmOutputOptionTypeRemote, c.remote);
    list->state = c.disabled ? kControlDisabledBits : 0;
    DRAWITEMSTRUCT item{ODT_LISTBOX, UINT(kControl_OPTION_CHOICE_OPTION), 0, ODA_DRAWENTIRE, 0, nullptr, dc, {0, 0, 200, 20}, c.entry};
    EXPECT_EQ(HandleOptionPageControl(ctx, page, list, WM_DRAWITEM, kControl_OPTION_CHOICE_OPTION, LPARAM(&item)), 1);
    EXPECT_EQ(GetPixel(dc, 199, 19), GetSysColor(c.grey ? COLOR_BTNFACE : COLOR_WINDOW))
        << c.entry << " remote " << c.remote << " disabled " << c.disabled;
  }
  list->state = 0;
  // Another control's command is not this control's.
  EXPECT_EQ(HandleOptionPageControl(ctx, page, list, WM_COMMAND, kControl_OPTION_CHOICE_SOURCE, 0), 0);
  EXPECT_EQ(HandleOptionPageControl(ctx, page, nullptr, WM_DRAWITEM, kControl_OPTION_CHOICE_OPTION, 0), 0);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

// A required option is found by the table: the first listed one, or the
// second when the first is the entry just switched.
TEST_F(InputTrayPageTest, RequiredOptionsTakeTheSecondWhenTheFirstWasJustSwitched) {
  const uint32_t model = uint32_t(ctx->modelInfo->modelCode);
  Install({1, 0, 0, 0});
  EXPECT_EQ(EnforceRequiredOptions(ctx, FindOptionCheckRow(273, model)), kRelistTrays | kRepaintOptionList);
  EXPECT_EQ(Installed(), (Units{1, 0, 1, 0}));
  Install({1, 0, 0, 0});
  EXPECT_EQ(EnforceRequiredOptions(ctx, FindOptionCheckRow(421, model)), kRelistTrays | kRepaintOptionList);
  EXPECT_EQ(Installed(), (Units{1, 1, 0, 0}));
  EXPECT_EQ(EnforceRequiredOptions(ctx, nullptr), 0) << "met already";
  EXPECT_EQ(FindOptionCheckRow(999, model), nullptr);
}

// The tray list's columns carry their own titles; no message of the
// constraint rules shares a string id with them or with a control's texts.
TEST_F(InputTrayPageTest, TheTrayColumnsShowTheirOwnTitles) {
  Install({0, 0, 0, 0});
  std::vector<std::u16string> titles;
  ui::Check("the column titles", [&] {
    for (int column = 0; column < 4; ++column) {
      WCHAR text[64] = {};
      LVCOLUMNW c{};
      c.mask = LVCF_TEXT;
      c.pszText = text;
      c.cchTextMax = 64;
      EXPECT_TRUE(SendMessageW(Shown(kControl_OPTION_CHOICE_SOURCE), LVM_GETCOLUMNW, WPARAM(column), LPARAM(&c))) << column;
      titles.push_back(text);
    }
  });
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {kDialog_DIALOG_OPTION});
  EXPECT_EQ(ui::StuckReport(), "");
  EXPECT_EQ(titles, (std::vector<std::u16string>{u"Tray", u"Paper Size", u"Orientation", u"Media Type"}));

  std::set<uint32_t> named = {6001, 6002, 6003, 6004};
  const auto* pages = static_cast<const PageRecord*>(ctx->pages->rows);
  for (int p = 0; p < TableCount(ctx->pages); ++p)
    for (int i = 0; const ControlRecord* control = GetPageControl(&pages[p], i); ++i)
      for (uint32_t id : {control->tooltipStringId, control->infoStringId, control->altInfoStringId})
        if (id) named.insert(id);
  for (int i = 0; i < GetMessageCount(ctx); ++i) {
    const MessageEntry* message = GetMessageEntry(ctx, i);
    EXPECT_EQ(named.count(message->stringId), 0u) << message->name;
  }
}

// The page with three trays listed, saved for review as page-1011.png in the
// build folder.
TEST_F(InputTrayPageTest, ThePageWithThreeTrays) {
  Install({1, 1, 0, 0});
  SetOptionValue(ctx, kField_zdmSourceOptionTypeDuplex, 1);
  SetOptionValue(ctx, uint16_t(kField_zdmTray1Paper + kTray2Index), kLetter);
  SetOptionValue(ctx, uint16_t(kField_zdmTrayOrient0 + kTray2Index), 1);
  const std::string path = BinaryPath("page-1011.png");
  std::string error;
  bool saved = false;
  size_t listed = 0;
  ui::Check("capture the page", [&] {
    listed = ListedTrays().size();
    ui::PaintPending();
    saved = ui::CapturePng(GetParent(ui::CurrentSheetPage()), path, &error);
  });
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {kDialog_DIALOG_OPTION});
  EXPECT_EQ(ui::StuckReport(), "");
  EXPECT_EQ(listed, 3u);
  EXPECT_TRUE(saved) << error;
}

// The template serves the device sheet's page and the options dialog that
// opens on its own: OK, Cancel and Help are the dialog's and show only
// there; on the page the sheet's own buttons stand for them.
TEST_F(InputTrayPageTest, TheDialogButtonsShowOnlyInTheDialog) {
  Install({0, 0, 0, 0});
  std::vector<bool> onPage, inDialog;
  auto visible = [](HWND window, std::vector<bool>& out) {
    for (int id : {IDOK, IDCANCEL, IDHELP}) out.push_back(IsWindowVisible(GetDlgItem(window, id)) != FALSE);
  };
  ui::Check("the page", [&] { visible(ui::CurrentSheetPage(), onPage); });
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {kDialog_DIALOG_OPTION});
  EXPECT_EQ(ui::StuckReport(), "");
  EXPECT_EQ(onPage, (std::vector<bool>{false, false, false}));

  ui::ResetDriver();
  ui::Check("the dialog", [&] { visible(ui::ModalWindow(), inDialog); });
  ui::Click(IDOK);
  EXPECT_EQ(OpenSubDialog(ctx, 4, kDialog_DIALOG_OPTION, nullptr), IDOK);
  EXPECT_EQ(ui::StuckReport(), "");
  EXPECT_EQ(inDialog, (std::vector<bool>{true, true, true}));
}
