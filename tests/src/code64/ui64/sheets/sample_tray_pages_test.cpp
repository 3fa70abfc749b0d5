// The tray pages of the installed sample printer as a person sees them: the
// device option page lists the trays the printer has, in its order, each with
// its paper and media, the media and memory combos offer the printer's
// values, and the initial-settings page names the same trays.
#include <gtest/gtest.h>
#include <algorithm>
#include <commctrl.h>
#include <string>
#include <vector>
#include "description/option_model/option_model_helpers.h"
#include "persistence/modules/chapter_module.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "sheets_fixture.h"
#include "test_root.h"
#include "ui64/services/control_lookups.h"
#include "ui64/services/value_texts.h"

namespace ui = zolp::ui;

namespace {

constexpr int kMemoryCombo = 4006;
// The tray choices of the sample and the options that install its units.
constexpr uint32_t kTray1 = 2, kTray2 = 3, kLargeTray = 7, kBypass = 4;
constexpr uint32_t kLargeTrayOption = 421, kManualTrayOption = 272;

class SampleTrayPages : public SampleSheetTest {
 protected:
  void SetUp() override {
    SampleSheetTest::SetUp();
    ctx = SheetContext(kSample);
    ASSERT_NE(ctx, nullptr);
  }

  static HWND Shown(int id) { return GetDlgItem(ui::CurrentSheetPage(), id); }

  // What a row of the tray list reads: the tray's name, and the paper and
  // media its row paints, named as the combos under the list name them.
  std::vector<std::u16string> Row(int index) {
    HWND list = Shown(kControl_OPTION_CHOICE_SOURCE);
    WCHAR name[64] = {};
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = index;
    item.pszText = name;
    item.cchTextMax = 64;
    SendMessageW(list, LVM_GETITEMW, 0, LPARAM(&item));
    const uint16_t tray = uint16_t(MapTrayChoiceToIndex(uint32_t(item.lParam)));
    return {name, TrayValueText(kControl_OPTION_CHOICE_PAPERSIZE, uint16_t(kField_zdmTray1Paper + tray)),
            TrayValueText(kControl_OPTION_CHOICE_PAPERMEDIA, uint16_t(kField_zdmTray1Media + tray))};
  }

  // Pixels of a window's picture inside a rectangle of its client area that
  // are coloured (no grey, no black, no white): what the feed picture's
  // arrow and leading edge paint.
  static int ColouredPixels(HWND window, RECT r) {
    zolp::RgbPicture picture;
    if (!ui::CaptureWindow(window, picture)) return -1;
    int coloured = 0;
    for (LONG y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, picture.height); ++y)
      for (LONG x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, picture.width); ++x) {
        const uint32_t p = picture.At(x, y);
        const int red = (p >> 16) & 0xFF, green = (p >> 8) & 0xFF, blue = p & 0xFF;
        if (std::max({red, green, blue}) - std::min({red, green, blue}) > 60) ++coloured;
      }
    return coloured;
  }

  static std::vector<uint32_t> ListedTrays() { return ListItemData(Shown(kControl_OPTION_CHOICE_SOURCE)); }

  static std::vector<std::u16string> ComboItems(int id) {
    std::vector<std::u16string> items;
    HWND combo = Shown(id);
    for (int i = 0, n = int(SendMessageW(combo, CB_GETCOUNT, 0, 0)); i < n; ++i) {
      WCHAR text[64] = {};
      SendMessageW(combo, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
      items.push_back(text);
    }
    return items;
  }

  static std::u16string ComboShows(int id) {
    HWND combo = Shown(id);
    const LRESULT i = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    WCHAR text[64] = {};
    if (i >= 0) SendMessageW(combo, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
    return text;
  }

  // The text each tray line of the initial-settings page paints: the tray
  // name, its paper, and after its picture its media.
  std::u16string TrayValueText(uint16_t comboId, uint16_t fieldId) {
    ControlRecord* combo = FindControlByControlId(ctx, nullptr, comboId);
    if (!combo || !combo->field.entry) return {};
    const uint16_t id = GetChoiceTextStringId(
        uint16_t(FieldValueToChoice(ctx, combo->field.entry, GetOptionChoice(ctx, fieldId))));
    WCHAR text[64] = {};
    if (id) LoadResourceString(ctx, id, text, 64, 0);
    return text;
  }

  static constexpr int kTrayTexts[] = {2410, 2412, 2413, 2538, 2539, 2566, 2770, 2411, 2540};

  // The shown tray texts sit in the places the first of them start: no
  // place of a missing tray is left empty between them.
  static bool OneUnderTheOther() {
    std::vector<LONG> all, shown;
    for (int id : kTrayTexts) {
      RECT r{};
      if (!GetWindowRect(Shown(id), &r)) return false;
      all.push_back(r.top);
      if (IsWindowVisible(Shown(id))) shown.push_back(r.top);
    }
    std::sort(all.begin(), all.end());
    std::sort(shown.begin(), shown.end());
    return std::equal(shown.begin(), shown.end(), all.begin());
  }

  // The tray names the initial-settings page shows, top to bottom.
  static std::vector<std::u16string> ShownTrayTexts() {
    std::vector<std::pair<LONG, std::u16string>> shown;
    for (int id : kTrayTexts) {
      HWND text = Shown(id);
      if (!text || !IsWindowVisible(text)) continue;
      RECT r{};
      GetWindowRect(text, &r);
      WCHAR name[64] = {};
      GetWindowTextW(text, name, 64);
      shown.emplace_back(r.top, name);
    }
    std::sort(shown.begin(), shown.end());
    std::vector<std::u16string> names;
    for (auto& [top, name] : shown) names.push_back(name);
    return names;
  }

  SettingsContext* ctx = nullptr;
};

}  // namespace

// Tray 1, tray 2 and the bypass tray as the sample comes, each once, each
// with its paper and media; the large-capacity tray joins them before the
// bypass tray when its unit is switched on.
TEST_F(SampleTrayPages, TheOptionPageListsTheInstalledTraysWithTheirPaperAndMedia) {
  ctx->workArea->sheet.kind = kSheetDevice;
  ui::Check("the trays as installed", [&] {
    EXPECT_EQ(ListedTrays(), (std::vector<uint32_t>{kTray1, kTray2, kBypass}));
    EXPECT_EQ(Row(0), (std::vector<std::u16string>{u"Tray 1", u"A4", u"Plain"}));
    EXPECT_EQ(Row(1), (std::vector<std::u16string>{u"Tray 2", u"A3", u"Plain"}));
    EXPECT_EQ(Row(2), (std::vector<std::u16string>{u"Bypass Tray", u"A4", u"Plain"}));
    // The orientation column of a row that is not selected shows the feed
    // picture, not an empty box.
    HWND list = Shown(kControl_OPTION_CHOICE_SOURCE);
    RECT row{LVIR_BOUNDS, 0, 0, 0};
    ASSERT_TRUE(SendMessageW(list, LVM_GETITEMRECT, 1, LPARAM(&row)));
    const int left = int(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0) + SendMessageW(list, LVM_GETCOLUMNWIDTH, 1, 0));
    const RECT cell{row.left + left, row.top, row.left + left + int(SendMessageW(list, LVM_GETCOLUMNWIDTH, 2, 0)),
                    row.bottom};
    ui::PaintPending();
    EXPECT_GT(ColouredPixels(list, cell), 5);
    // The three trays show whole, and so do the four installable options.
    EXPECT_GE(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0), 3);
    HWND options = Shown(kControl_OPTION_CHOICE_OPTION);
    RECT client{};
    GetClientRect(options, &client);
    const LRESULT itemHeight = SendMessageW(options, LB_GETITEMHEIGHT, 0, 0);
    ASSERT_GT(itemHeight, 0);
    EXPECT_GE((client.bottom - client.top) / itemHeight, SendMessageW(options, LB_GETCOUNT, 0, 0));
  });
  ui::ChooseListData(kControl_OPTION_CHOICE_OPTION, kLargeTrayOption);
  ui::Check("the large-capacity tray installed", [&] {
    EXPECT_EQ(ListedTrays(), (std::vector<uint32_t>{kTray1, kTray2, kLargeTray, kBypass}));
    EXPECT_EQ(Row(2), (std::vector<std::u16string>{u"Large Capacity Tray", u"A4", u"Plain"}));
  });
  ui::ChooseListData(kControl_OPTION_CHOICE_OPTION, kManualTrayOption);
  ui::Check("the bypass tray's unit removed", [&] {
    EXPECT_EQ(ListedTrays(), (std::vector<uint32_t>{kTray1, kTray2, kLargeTray}));
  });
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {kDialog_DIALOG_OPTION});
  EXPECT_EQ(ui::StuckReport(), "");
}

// The media combo under the tray list offers the sample's media and shows
// the shown tray's; Total Memory offers the sample's sizes and shows the
// size the printer comes with.
TEST_F(SampleTrayPages, TheMediaAndMemoryCombosOfferTheSamplesValues) {
  ctx->workArea->sheet.kind = kSheetDevice;
  ui::Check("the combos", [&] {
    EXPECT_EQ(ComboItems(kControl_OPTION_CHOICE_PAPERMEDIA), (std::vector<std::u16string>{u"Plain", u"Film", u"Glossy"}));
    EXPECT_EQ(ComboShows(kControl_OPTION_CHOICE_PAPERMEDIA), u"Plain");
    EXPECT_EQ(ComboItems(kMemoryCombo), (std::vector<std::u16string>{u"256 MB", u"384 MB", u"512 MB"}));
    EXPECT_EQ(ComboShows(kMemoryCombo), u"256 MB");
  });
  ui::ChooseComboText(kMemoryCombo, u"512 MB");
  ui::Check("a size chosen", [&] { EXPECT_EQ(GetOptionValue(ctx, kField_zdmPrinterMemory), 512u); });
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {kDialog_DIALOG_OPTION});
  EXPECT_EQ(ui::StuckReport(), "");
}

// The initial-settings page names the trays the printer has, in its order,
// one under the other, and leaves out the texts of the trays it lacks.
TEST_F(SampleTrayPages, TheInitialSettingsPageNamesTheInstalledTrays) {
  struct Case {
    const char* what;
    uint64_t largeTray, manualTray;
    std::vector<std::u16string> names;
  } cases[] = {
      {"as the sample comes", 0, 1, {u"Tray 1: ", u"Tray 2: ", u"Bypass Tray: "}},
      {"with the large-capacity tray", 1, 1, {u"Tray 1: ", u"Tray 2: ", u"Large Capacity Tray: ", u"Bypass Tray: "}},
      {"without the bypass tray", 0, 0, {u"Tray 1: ", u"Tray 2: "}},
  };
  for (const Case& c : cases) {
    SetOptionValue(ctx, kField_zdmSourceOptionTypeLCT1, c.largeTray);
    SetOptionValue(ctx, kField_zdmSourceOptionTypeManual, c.manualTray);
    ui::Check(c.what, [&] {
      EXPECT_EQ(ShownTrayTexts(), c.names) << c.what;
      EXPECT_TRUE(OneUnderTheOther()) << c.what;
      // Each line paints its feed picture between the paper and the media.
      HWND first = Shown(kTrayTexts[0]);
      RECT all{};
      GetClientRect(first, &all);
      InvalidateRect(first, nullptr, TRUE);
      ui::PaintPending();
      EXPECT_GT(ColouredPixels(first, all), 5) << c.what;
    });
    ui::PressSheetButton(PSBTN_CANCEL);
    RunSheet(ctx, {kDialog_DIALOG_INIT});
    EXPECT_EQ(ui::StuckReport(), "");
  }
}

// The sample's output trays have names of their own and it has no mailbox:
// the device page that names mailbox bins is left out of its device sheet,
// and the buttons that lead there do not show.
TEST_F(SampleTrayPages, NoMailboxNoPageToNameItsBins) {
  constexpr uint16_t kMailboxPageSymbol = 547;  // ZPD_IDD_DIALOG_PRINTPOST
  constexpr int kInitPostButton = 4008, kAdvancedPostButton = 4007;
  EXPECT_EQ(IsOptionDisabled(ctx, kMailboxPageSymbol), 1);
  for (WORD pageId : {kDialog_DIALOG_INIT, kDialog_ADVANCED}) {
    ui::Check("the buttons of page " + std::to_string(pageId), [&] {
      HWND button = Shown(pageId == kDialog_DIALOG_INIT ? kInitPostButton : kAdvancedPostButton);
      ASSERT_TRUE(button);
      EXPECT_FALSE(IsWindowVisible(button)) << pageId;
    });
    ui::PressSheetButton(PSBTN_CANCEL);
    RunSheet(ctx, {pageId});
    EXPECT_EQ(ui::StuckReport(), "");
  }
  SetOptionValue(ctx, kField_zdmOutputOptionTypeMailbox1, 1);
  EXPECT_EQ(IsOptionDisabled(ctx, kMailboxPageSymbol), 0) << "a mailbox brings the page";
}

// The document sheet's paper sources follow the installed units too: the
// large-capacity tray is offered once its unit is installed, the bypass tray
// only while its unit is.
TEST_F(SampleTrayPages, ThePaperSourcesOfferTheInstalledTrays) {
  constexpr int kSourceCombo = 2007;
  struct Case {
    const char* what;
    uint64_t largeTray, manualTray;
    std::vector<std::u16string> sources;
  } cases[] = {
      {"as the sample comes", 0, 1, {u"Auto Tray Select", u"Tray 1", u"Tray 2", u"Bypass Tray"}},
      {"with the large-capacity tray", 1, 1, {u"Auto Tray Select", u"Tray 1", u"Tray 2", u"Large Capacity Tray", u"Bypass Tray"}},
      {"without the bypass tray", 0, 0, {u"Auto Tray Select", u"Tray 1", u"Tray 2"}},
  };
  for (const Case& c : cases) {
    SetOptionValue(ctx, kField_zdmSourceOptionTypeLCT1, c.largeTray);
    SetOptionValue(ctx, kField_zdmSourceOptionTypeManual, c.manualTray);
    ui::Check(c.what, [&] { EXPECT_EQ(ComboItems(kSourceCombo), c.sources) << c.what; });
    ui::PressSheetButton(PSBTN_CANCEL);
    RunSheet(ctx, {kDialog_BASIC});
    EXPECT_EQ(ui::StuckReport(), "");
  }
}
