#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>
#include "persistence/system/resource_strings.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "sheets_fixture.h"
#include "ui64/modules/model_dialog_hooks.h"
#include "ui64/modules/tray_static_text.h"
#include "ui64/services/control_lookups.h"
#include "ui64/services/value_texts.h"
#include "ui64/sheets/model_refresh.h"
#include "ui64/sheets/sub_dialogs.h"

namespace {

uint64_t MaskOf(SettingsContext* ctx, uint16_t id) { return FindFieldDescriptor(ctx, id)->updateMask; }

}  // namespace

using ModelHooks = UiPrinterTest;

TEST_F(ModelHooks, FieldFlagsAliasesAndThePresetMap) {
  SettingsContext* ctx = Context(Open());
  ASSERT_NE(ctx, nullptr);
  FindFieldDescriptor(ctx, kField_dmCopies)->updateMask = 0x10000;  // cleared first
  ApplyModelFieldFlags(ctx);
  EXPECT_EQ(MaskOf(ctx, kField_dmPaperSize), kModelReinitBits);
  EXPECT_EQ(MaskOf(ctx, kField_zdmTrayOrient0), kModelReinitBits);
  EXPECT_EQ(MaskOf(ctx, kField_zdmOutputOptionTypeHDD), kModelReinitBits | kModelRemoteReinitBit);
  EXPECT_EQ(MaskOf(ctx, kField_zdmShiftMarginX), kModelLengthBit);
  EXPECT_EQ(MaskOf(ctx, kField_zdmCutPosAdjst), kModelSignedLengthBits);
  EXPECT_EQ(MaskOf(ctx, kField_dmCopies), 0u);

  // Second names of one storage.
  for (auto [alias, field] : {std::pair{kField_wdmNUPType, kField_zdmNUPType},
                              {kField_wdmFreeSizeOrient3, kField_wdmFreeSizeOrient}}) {
    EXPECT_EQ(FindFieldDescriptor(ctx, alias)->offset, FindFieldDescriptor(ctx, field)->offset);
    EXPECT_EQ(FindFieldDescriptor(ctx, alias)->type, FindFieldDescriptor(ctx, field)->type);
  }

  // Presets: value i is choice 119 + i, -1 is 118.
  FieldEntry* preset = FindFieldDescriptor(ctx, kField_zdmPresetNo);
  EXPECT_EQ(FieldValueToChoice(ctx, preset, 3), 122u);
  EXPECT_EQ(FieldValueToChoice(ctx, preset, 0xFFFFFFFFu), 118u);
  EXPECT_EQ(FieldValueToChoice(ctx, preset, 15), 134u);
}

// The n-up, duplex, punch and staple types' second names, which the settings
// summaries show, read a stored value as the fields they name do, through the
// same list: the landscape list on a landscape page (n-up, duplex), the turned
// list while the page lies landscape on the sheet (punch, staple), which two
// upright pages a sheet make too.
TEST_F(ModelHooks, TheFinishingTypesSecondNamesReadAsTheFieldsTheyName) {
  SettingsContext* ctx = Context(Open());
  ASSERT_NE(ctx, nullptr);
  ApplyModelFieldFlags(ctx);
  struct Case {
    const char* what;
    uint16_t alias, field;
    uint32_t value;
    int orientation, nup;
    uint32_t choice;
  } cases[] = {
      {"two pages from the left, upright", kField_wdmNUPType, kField_zdmNUPType, 1, 1, 1, 3001},
      {"two pages from the left, landscape", kField_wdmNUPType, kField_zdmNUPType, 1, 2, 1, 3101},
      {"four pages down from the right, landscape", kField_wdmNUPType, kField_zdmNUPType, 38, 2, 1, 3138},
      {"bound at the left, upright", kField_wdmDuplexType, kField_zdmDuplexType, 3, 1, 0, 3201},
      {"bound at the left, landscape", kField_wdmDuplexType, kField_zdmDuplexType, 3, 2, 0, 3204},
      {"bound at the top, landscape", kField_wdmDuplexType, kField_zdmDuplexType, 1, 2, 0, 3203},
      {"punched at the top, upright", kField_wdmPunchType, kField_zdmPunchType, 1, 1, 0, 3301},
      {"punched on the left, landscape", kField_wdmPunchType, kField_zdmPunchType, 3, 2, 0, 3313},
      {"stapled at the top left, upright", kField_wdmStapleType, kField_zdmStapleType, 1, 1, 0, 3401},
      {"stapled at the top left, landscape", kField_wdmStapleType, kField_zdmStapleType, 1, 2, 0, 3411},
      {"stapled at the top left, two upright pages a sheet", kField_wdmStapleType, kField_zdmStapleType, 1, 1, 1, 3411},
      {"two staples on the left, upright", kField_wdmStapleType, kField_zdmStapleType, 67, 1, 0, 3403},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetOptionValue(ctx, kField_dmOrientation, c.orientation);
    SetOptionValue(ctx, kField_zdmFuncSelectNup, c.nup);
    SetOptionValue(ctx, kField_zdmNUPType, 1);
    SetOptionValue(ctx, c.field, c.value);
    EXPECT_EQ(GetOptionChoice(ctx, c.field), c.choice);
    EXPECT_EQ(GetOptionChoice(ctx, c.alias), c.choice);
    EXPECT_EQ(GetOptionValue(ctx, c.alias), c.value) << "the storage the field names";
  }
}

TEST(TrayStaticTexts, TableRows) {
  int rows = 0;
  for (const TrayStaticTextEntry* row = GetTrayStaticTextTable(); row->controlId; ++row) ++rows;
  EXPECT_EQ(rows, 58);
  EXPECT_EQ(GetTrayStaticTextTable()[57].controlId, 2811);
  EXPECT_EQ(GetTrayStaticTextTable()[57].trayIndex, 29);
}

// Every tray text of the table that a dialog of this model holds is a static
// text there; the option dialog holds the nine it paints through its group.
TEST(TrayStaticTexts, TheTableNamesStaticTextRows) {
  std::set<uint16_t> held;
  const CatalogueTable* pages = GetSettingsCatalogue()->pages;
  for (int p = 0; p < TableCount(pages); ++p) {
    const PageRecord& page = static_cast<const PageRecord*>(pages->rows)[p];
    for (int i = 0; i < page.controlCount; ++i)
      for (const TrayStaticTextEntry* row = GetTrayStaticTextTable(); row->controlId; ++row)
        if (page.controls[i].controlId == row->controlId) {
          EXPECT_EQ(page.controls[i].controlType, 1) << page.pageId << " " << row->controlId;
          held.insert(row->controlId);
        }
  }
  for (uint16_t id : {2410, 2411, 2412, 2413, 2538, 2539, 2540, 2566, 2770})
    EXPECT_NE(FindControlByControlId(nullptr, FindPageById(nullptr, 1010), id), nullptr) << id;
  for (uint16_t id : {2458, 2459, 2462, 2463, 2518, 2519, 2754, 2760, 2772, 2782}) EXPECT_TRUE(held.count(id)) << id;
}

namespace {

namespace ui = zolp::ui;
using PresetCombos = UiSheetTest;

// On an open page, a preset choice past the presets there are falls back to preset 0 (choice 119).
TEST_F(PresetCombos, AChoicePastTheLastPresetGoesBackToTheFirst) {
  AddPrinterWithOptions(u"Preset Printer", "preset_options.zpd");  // the sample with a preset option
  SettingsContext* ctx = SheetContext(u"Preset Printer");
  ASSERT_NE(ctx, nullptr);
  CreateDirectoryW(u"C:\\_zolp", nullptr);  // where the user's settings file lives
  ASSERT_EQ(ResetPresetList(ctx), 1);
  for (int i = 0; i < 5; ++i) {
    std::u16string name = u"Preset " + std::u16string(1, char16_t(u'A' + i));
    AppendPresetListEntry(ctx, u"", name.c_str(), u"");
  }
  ASSERT_EQ(GetPresetCount(ctx), 5);
  FieldEntry* preset = FindFieldDescriptor(ctx, kField_zdmPresetNo);
  ASSERT_NE(preset, nullptr);
  ui::AddStep("refresh the preset combos", [&] {
    for (auto [before, after] : {std::pair{124u, 119u}, {123u, 123u}, {119u, 119u}}) {
      SetFieldChoice(ctx, preset, before);
      RefreshPresetCombos(ctx);
      EXPECT_EQ(GetFieldChoice(ctx, preset), after) << before;
    }
  });
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {1001});
  EXPECT_EQ(ui::StuckReport(), "");
}

}  // namespace

namespace {

using TrayTexts = UiSheetTest;

// Dark pixels of a picture in the columns [from, to): text drawn in the
// menu text colour on the button face.
int DarkPixels(const zolp::RgbPicture& picture, LONG from, LONG to) {
  int dark = 0;
  for (LONG y = 0; y < picture.height; ++y)
    for (LONG x = std::max<LONG>(from, 0); x < std::min(to, picture.width); ++x) {
      const uint32_t p = picture.At(x, y);
      if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 96) ++dark;
    }
  return dark;
}

}  // namespace

// A tray text of the initial settings page reads its own name before the
// tray's paper and orientation picture: the picture takes its own square
// and leaves the name standing.
TEST_F(TrayTexts, TheNameStandsBeforeThePicture) {
  SettingsContext* ctx = SheetContext();
  ASSERT_NE(ctx, nullptr);
  zolp::RgbPicture picture;
  LONG nameWidth = 0;
  std::u16string name;
  ui::Check("the tray 1 text", [&] {
    HWND text = GetDlgItem(ui::CurrentSheetPage(), 2410);
    ASSERT_NE(text, nullptr);
    WCHAR own[64] = {};
    GetWindowTextW(text, own, 64);
    name = own;
    HDC dc = GetDC(text);
    HGDIOBJ old = SelectObject(dc, HGDIOBJ(SendMessageW(ui::CurrentSheetPage(), WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, own, lstrlenW(own), &size);
    SelectObject(dc, old);
    ReleaseDC(text, dc);
    nameWidth = size.cx;
    InvalidateRect(text, nullptr, TRUE);
    ui::PaintPending();
    ASSERT_TRUE(ui::CaptureWindow(text, picture));
  });
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {1010});
  EXPECT_EQ(ui::StuckReport(), "");
  EXPECT_EQ(name, u"Tray 1: ");
  ASSERT_GT(nameWidth, 20);
  EXPECT_GT(DarkPixels(picture, 0, nameWidth), 20) << "the name is painted over";
}

namespace {

class SampleTrayTexts : public SampleSheetTest {};

}  // namespace

// The tray texts of the cover-type dialogs name the tray their source field
// holds before its paper: the combo offers the sample's cover trays by name
// and the text of the chosen tray reads its name.
TEST_F(SampleTrayTexts, CoverTrayTextsNameTheirTray) {
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  struct Case {
    int dialog;
    uint16_t combo, text;
  };
  static constexpr Case kCases[] = {{1030, 2440, 2458}, {1031, 2443, 2518}, {1043, 2752, 2754}};
  for (const Case& c : kCases) {
    ui::AddStep("open dialog " + std::to_string(c.dialog),
                [&] { OpenSubDialog(ctx, 4, c.dialog, ui::CurrentSheetPage()); });
    ui::Check("the tray combo and the tray text of " + std::to_string(c.dialog), [&] {
      HWND dialog = ui::FindDialogByTemplate(c.dialog);
      ASSERT_TRUE(dialog);
      HWND combo = GetDlgItem(dialog, c.combo);
      ASSERT_TRUE(combo);
      ASSERT_GT(SendMessageW(combo, CB_GETCOUNT, 0, 0), 0) << c.dialog;
      WCHAR item[64] = {};
      SendMessageW(combo, CB_GETLBTEXT, 0, LPARAM(item));
      EXPECT_EQ(std::u16string(item), u"Tray 1") << c.dialog;
      PageRecord* page = FindPageByWindow(ctx, dialog);
      ASSERT_NE(page, nullptr);
      ControlRecord* text = FindControlByControlId(ctx, page, c.text);
      ASSERT_NE(text, nullptr);
      const uint16_t name = GetChoiceTextStringId(uint16_t(GetControlChoice(ctx, text)));
      WCHAR own[64] = {};
      LoadResourceString(ctx, name, own, 64, 0);
      EXPECT_EQ(std::u16string(own), u"Tray 1") << c.dialog;
    });
    ui::Click(IDCANCEL);
  }
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {1002}, true);
  EXPECT_EQ(ui::StuckReport(), "");
}

// The reverse-cover dialog's own tray texts are bound to no setting: they name
// no tray and draw no paper (before, the first tray's paper and media showed
// after a bare colon), while the text of the pages' tray names it.
TEST_F(SampleTrayTexts, ATrayTextBoundToNoSettingNamesNoTray) {
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  std::map<uint16_t, int> dark;
  ui::AddStep("open dialog 4014", [&] { OpenSubDialog(ctx, 4, 4014, ui::CurrentSheetPage()); });
  ui::Check("the tray texts of 4014", [&] {
    HWND dialog = ui::FindDialogByTemplate(4014);
    ASSERT_TRUE(dialog);
    for (uint16_t id : {2847, 2848, 2462}) {
      HWND text = GetDlgItem(dialog, id);
      ASSERT_TRUE(text) << id;
      // Room enough for a tray's name, paper and media, wherever the dialog
      // put it, with no other control over it.
      std::vector<HWND> covered;
      for (HWND other = GetWindow(dialog, GW_CHILD); other; other = GetWindow(other, GW_HWNDNEXT))
        if (other != text && IsWindowVisible(other)) covered.push_back(other);
      for (HWND other : covered) ShowWindow(other, SW_HIDE);
      MoveWindow(text, 0, 0, 240, 20, TRUE);
      InvalidateRect(text, nullptr, TRUE);
      ui::PaintPending();
      zolp::RgbPicture picture;
      ASSERT_TRUE(ui::CaptureWindow(text, picture)) << id;
      dark[id] = DarkPixels(picture, 0, picture.width);
      for (HWND other : covered) ShowWindow(other, SW_SHOW);
    }
  });
  ui::Click(IDCANCEL);
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {1002}, true);
  EXPECT_EQ(ui::StuckReport(), "");
  EXPECT_EQ(dark[2847], 0);
  EXPECT_EQ(dark[2848], 0);
  EXPECT_GT(dark[2462], 20) << "the pages' tray is named";
}
