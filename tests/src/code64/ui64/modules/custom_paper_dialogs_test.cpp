// The custom paper dialogs acted on as a user would: the unit changed with a
// free size set, the length-first rule, the input dialog bound to the paper or
// the print size, and the slot dialog's list, edits and default button.
#include <gtest/gtest.h>
#include <cstring>
#include "settings/catalogue/dialog_ids.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "sheets_fixture.h"
#include "ui64/install/printer_installation.h"
#include "ui64/modules/custom_paper_dialogs.h"
#include "ui64/modules/module_procedures.h"
#include "ui64/services/control_lookups.h"
#include "ui64/sheets/page_refresh.h"
#include "ui64/sheets/sub_dialogs.h"

namespace {

constexpr const char16_t* kPaperPrinter = u"Custom Paper";
// A tray with a size-limit row (tray 4, portrait) and one without.
constexpr uint32_t kLimitedTray = 4, kUnlimitedTray = 99;

class CustomPaperTest : public UiSheetTest {
 protected:
  void SetUp() override {
    UiSheetTest::SetUp();
    AddPrinterWithOptions(kPaperPrinter, "custom_paper_options.zpd");
    ctx = SheetContext(kPaperPrinter);
    ASSERT_NE(ctx, nullptr);
  }
  void TearDown() override {
    for (PageRecord* page : opened) {
      if (page->window) DestroyWindow(page->window);
      page->window = nullptr;
    }
    UiSheetTest::TearDown();
  }

  uint64_t Get(uint16_t field) { return GetOptionValue(ctx, field); }
  void Set(uint16_t field, uint64_t value) { SetOptionValue(ctx, field, value); }

  // The free paper size typed while `unit` was shown, the unit then changed
  // to `newUnit` and the unit dialog confirmed.
  void ChangeUnit(uint64_t unit, uint64_t newUnit, uint32_t tray) {
    Set(kField_dmPaperSize, 256);
    Set(kField_wdmInputFreeSizeType, 1);
    Set(kField_zdmPaperFreeSizeTray, tray);
    Set(kField_zdmPaperFreeSizeOrient, 1);
    Set(kField_wdmDspUnit, unit);
    Set(kField_zdmDspUnit, newUnit);
    Confirm();
  }
  void Confirm() {
    PageRecord* page = FindPageById(ctx, kDialog_DIALOG_UNIT);
    EXPECT_EQ(CustomPaperModuleMessageProc(ctx, page, nullptr, WM_COMMAND, IDOK, 0, nullptr), 0);
  }

  PageRecord* Open(uint16_t pageId) {
    PageRecord* page = FindPageById(ctx, pageId);
    page->window = CreateWindowExW(0, u"#32770", u"", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    opened.push_back(page);
    ctx->currentPageId = pageId;
    return page;
  }
  ControlRecord* Place(PageRecord* page, uint16_t controlId, const char16_t* className, DWORD style) {
    ControlRecord* control = FindControlByControlId(ctx, page, controlId);
    control->window = CreateWindowExW(0, className, u"", WS_CHILD | WS_VISIBLE | style, 10, 10, 300, 200,
                                      page->window, HMENU(UINT_PTR(controlId)), nullptr, nullptr);
    return control;
  }
  int Send(PageRecord* page, ControlRecord* control, UINT message, WPARAM wParam, LPARAM lParam = 0) {
    return CustomPaperModuleMessageProc(ctx, page, control, message, wParam, lParam, nullptr);
  }
  int Command(PageRecord* page, ControlRecord* control, WORD notification) {
    return Send(page, control, WM_COMMAND, MAKEWPARAM(control->controlId, notification), LPARAM(control->window));
  }
  const FreeSizeSlot& Slot(int n) { return ctx->workArea->userSizes[n]; }

  SettingsContext* ctx = nullptr;
  std::vector<PageRecord*> opened;
};

}  // namespace

TEST_F(CustomPaperTest, UnitChangeConvertsTheFreeSize) {
  struct Case {
    const char* what;
    uint32_t tray;
    int32_t lengthDots, widthDots;
    uint32_t inchLength, inchWidth;
  } cases[] = {
      // 14031 dots are 2970 tenths of a millimetre, 9921 dots 2100.
      {"A4 inside the tray's limits", kLimitedTray, 14031, 9921, 1169, 826},
      // At the reference value the dots convert directly (1417.25 up to 1418),
      // not through whole millimetres (which would give 1417).
      {"at the length's reference value", kLimitedTray, 17007, 9921, 1418, 826},
      // No limit row: the option's maximum of 20000 dots, 1666 hundredths.
      {"beyond the option's maximum", kUnlimitedTray, 28000, 9921, 1666, 826},
  };
  for (const Case& c : cases) {
    Set(kField_zdmPaperFreeSizeLength, uint32_t(c.lengthDots));
    Set(kField_zdmPaperFreeSizeWidth, uint32_t(c.widthDots));
    ChangeUnit(0, 1, c.tray);
    EXPECT_EQ(Get(kField_zdmPaperINCHLength), c.inchLength) << c.what;
    EXPECT_EQ(Get(kField_zdmPaperINCHWidth), c.inchWidth) << c.what;
    EXPECT_EQ(Get(kField_wdmDspUnit), 1u) << c.what;
  }

  // Confirming again without a change changes nothing.
  Set(kField_zdmPaperINCHLength, 1000);
  Confirm();
  EXPECT_EQ(Get(kField_zdmPaperINCHLength), 1000u);
}

TEST_F(CustomPaperTest, UnitChangeBackToMetricTakesTheInchSize) {
  Set(kField_zdmPaperFreeSizeLength, 14100);
  Set(kField_zdmPaperFreeSizeWidth, 9900);
  Set(kField_zdmPaperINCHLength, 1169);
  Set(kField_zdmPaperINCHWidth, 826);
  ChangeUnit(1, 0, kLimitedTray);
  // 11.69 inches round up to 297.0 mm, kept as the even dots that show it.
  EXPECT_EQ(Get(kField_zdmPaperFreeSizeLength), 14030u);
  EXPECT_EQ(Get(kField_zdmPaperFreeSizeWidth), 9916u);

  // Dots at the option's reference value stay.
  Set(kField_zdmPaperFreeSizeLength, 17007);
  Set(kField_zdmPaperINCHLength, 1000);
  ChangeUnit(1, 0, kLimitedTray);
  EXPECT_EQ(Get(kField_zdmPaperFreeSizeLength), 17007u);

  // The print size being typed: the unit alone changes.
  Set(kField_zdmPaperFreeSizeLength, 14100);
  Set(kField_wdmInputFreeSizeType, 0);
  Set(kField_wdmDspUnit, 1);
  Set(kField_zdmDspUnit, 0);
  Confirm();
  EXPECT_EQ(Get(kField_zdmPaperFreeSizeLength), 14100u);
  EXPECT_EQ(Get(kField_wdmDspUnit), 0u);
}

TEST_F(CustomPaperTest, LengthComesBeforeWidth) {
  ctx->workArea->dialogs.freeSizeSlot = 2;
  Set(kField_wdmFreeSizeLength, 9000);
  Set(kField_wdmFreeSizeWidth, 12000);
  Set(kField_zdmPaperFreeSizeLength, 14031);
  Set(kField_zdmPaperFreeSizeWidth, 9921);
  Set(kField_zdmPrintFreeSizeLength, 5000);
  Set(kField_zdmPrintFreeSizeWidth, 7000);
  Set(kField_dmPaperSize, 256);
  Set(kField_zdmDspUnit, 1);
  Set(kField_wdmInputFreeSizeType, 1);
  Set(kField_zdmPaperINCHLength, 826);
  Set(kField_zdmPaperINCHWidth, 1169);
  EXPECT_EQ(CustomPaperModuleCommand(ctx, 202, nullptr), 1);
  EXPECT_EQ(Get(kField_wdmFreeSizeLength), 12000u);
  EXPECT_EQ(Get(kField_wdmFreeSizeWidth), 9000u);
  // The slot being edited is stored exchanged.
  EXPECT_EQ(Slot(2).length, 12000);
  EXPECT_EQ(Slot(2).width, 9000);
  EXPECT_EQ(Get(kField_zdmPaperFreeSizeLength), 14031u);  // already length-first
  EXPECT_EQ(Get(kField_zdmPrintFreeSizeLength), 7000u);
  EXPECT_EQ(Get(kField_zdmPrintFreeSizeWidth), 5000u);
  EXPECT_EQ(Get(kField_zdmPaperINCHLength), 1169u);
  EXPECT_EQ(Get(kField_zdmPaperINCHWidth), 826u);
}

TEST_F(CustomPaperTest, InputDialogEditsThePaperOrThePrintSize) {
  const PageRecord* input = FindPageById(ctx, kDialog_DIALOG_FREESIZE_INPUT);
  auto fieldOf = [&](uint16_t controlId) { return FindControlByControlId(ctx, input, controlId)->field.entry; };
  // The free-size page's own orientation radio keeps its field.
  ControlRecord* otherRadio = FindControlByControlId(ctx, FindPageById(ctx, 1017), 2679);
  ASSERT_NE(otherRadio, nullptr);
  FieldEntry* otherField = otherRadio->field.entry;

  EXPECT_EQ(CustomPaperModuleCommand(ctx, 201, nullptr), 1);
  EXPECT_EQ(fieldOf(2682), FindFieldDescriptor(ctx, kField_zdmPrintFreeSizeLength));
  EXPECT_EQ(fieldOf(2694), FindFieldDescriptor(ctx, kField_zdmPrintFreeSizeWidth));
  EXPECT_EQ(fieldOf(2697), FindFieldDescriptor(ctx, kField_zdmPrintFreeSizeTray));
  EXPECT_EQ(fieldOf(2702), FindFieldDescriptor(ctx, kField_zdmPrintFreeSizeOrient));
  EXPECT_EQ(fieldOf(3074), FindFieldDescriptor(ctx, kField_wdmPrintFreeSizeOrient2));
  EXPECT_EQ(CustomPaperModuleCommand(ctx, 200, nullptr), 1);
  EXPECT_EQ(fieldOf(2682), FindFieldDescriptor(ctx, kField_zdmPaperFreeSizeLength));
  EXPECT_EQ(fieldOf(3073), FindFieldDescriptor(ctx, kField_wdmPaperFreeSizeOrient2));
  EXPECT_EQ(otherRadio->field.entry, otherField);
  EXPECT_EQ(CustomPaperModuleCommand(ctx, 206, nullptr), 0);

  // The tray combo keeps the inch fields in step while inches are typed.
  PageRecord* page = Open(kDialog_DIALOG_FREESIZE_INPUT);
  ControlRecord* tray = Place(page, 2697, u"ComboBox", CBS_DROPDOWNLIST);
  Set(kField_dmPaperSize, 256);
  Set(kField_zdmDspUnit, 1);
  Set(kField_wdmInputFreeSizeType, 1);
  Set(kField_zdmPaperFreeSizeTray, kLimitedTray);
  Set(kField_zdmPaperFreeSizeOrient, 1);
  Set(kField_zdmPaperFreeSizeLength, 14031);
  Set(kField_zdmPaperFreeSizeWidth, 9921);
  Set(kField_zdmPaperINCHLength, 1);
  EXPECT_EQ(Command(page, tray, CBN_SELCHANGE), 1);
  EXPECT_EQ(Get(kField_zdmPaperINCHLength), 1170u);  // 14031 dots shown in whole hundredths, rounded up
  // Metric: not handled, the combo's own handling runs.
  Set(kField_zdmDspUnit, 0);
  EXPECT_EQ(Command(page, tray, CBN_SELCHANGE), 0);
}

TEST_F(CustomPaperTest, SlotDialogListEditsAndDefaults) {
  PageRecord* page = Open(kDialog_DIALOG_FREESIZE);
  ControlRecord* list = Place(page, 2364, u"ListBox", LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY);
  ControlRecord* name = Place(page, 2365, u"Edit", ES_AUTOHSCROLL);
  ControlRecord* reset = Place(page, 2227, u"Button", BS_PUSHBUTTON);
  for (int n = 0; n < 10; ++n) {
    std::snprintf(ctx->workArea->userSizes[n].name, 64, "Size %d", n);
    ctx->workArea->userSizes[n].length = 10000 + n;
  }

  EXPECT_EQ(Send(page, list, WM_INITDIALOG, 0), 1);
  ASSERT_EQ(SendMessageW(list->window, LB_GETCOUNT, 0, 0), 10);
  for (int n = 0; n < 10; ++n) EXPECT_EQ(SendMessageW(list->window, LB_GETITEMDATA, n, 0), 109 + n);
  EXPECT_EQ(SendMessageW(list->window, LB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(Get(kField_wdmFreeSizeLength), 10000u);
  // Opened again: the ten rows are kept.
  SendMessageW(list->window, LB_SETITEMDATA, 4, 999);
  EXPECT_EQ(Send(page, list, WM_INITDIALOG, 0), 1);
  EXPECT_EQ(SendMessageW(list->window, LB_GETITEMDATA, 4, 0), 999);
  SendMessageW(list->window, LB_SETITEMDATA, 4, 113);

  // Another slot chosen: the edits of the one left are stored first.
  Set(kField_wdmFreeSizeLength, 15000);
  SendMessageW(list->window, LB_SETCURSEL, 3, 0);
  EXPECT_EQ(Command(page, list, LBN_SELCHANGE), 1);
  EXPECT_EQ(Slot(0).length, 15000);
  EXPECT_EQ(ctx->workArea->dialogs.freeSizeSlot, 3);
  EXPECT_EQ(Get(kField_wdmFreeSizeLength), 10003u);

  // A name typed goes into the current slot, whatever row the list shows.
  SendMessageW(list->window, LB_SETCURSEL, 6, 0);
  SetWindowTextW(name->window, u"Poster");
  EXPECT_EQ(Command(page, name, EN_CHANGE), 1);
  EXPECT_STREQ(Slot(3).name, "Poster");
  EXPECT_EQ(SendMessageW(list->window, LB_GETCURSEL, 0, 0), 3);
  EXPECT_EQ(Command(page, name, EN_SETFOCUS), 0);
  // Command 205 (the orientation radios) stores the current slot too.
  Set(kField_wdmFreeSizeOrient, 2);
  EXPECT_EQ(CustomPaperModuleCommand(ctx, 205, nullptr), 1);
  EXPECT_EQ(Slot(3).orientation, 2);

  // The default button resets every slot, not only the current one.
  EXPECT_EQ(Command(page, reset, BN_CLICKED), 1);
  for (int n : {0, 3, 9}) {
    EXPECT_EQ(Slot(n).length, 14031) << n;
    EXPECT_EQ(Slot(n).width, 9921) << n;
  }
  EXPECT_STRNE(Slot(3).name, "Poster");
  EXPECT_EQ(ctx->workArea->dialogs.freeSizeSlot, 0);
  EXPECT_EQ(SendMessageW(list->window, LB_GETCURSEL, 0, 0), 0);
}

TEST_F(CustomPaperTest, SlotRowsDrawTheCurrentSlotHighlighted) {
  PageRecord* page = Open(kDialog_DIALOG_FREESIZE);
  ControlRecord* list = Place(page, 2364, u"ListBox", LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY);
  ASSERT_EQ(Send(page, list, WM_INITDIALOG, 0), 1);
  ctx->workArea->dialogs.freeSizeSlot = 2;

  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 20);
  HGDIOBJ old = SelectObject(dc, bitmap);
  auto draw = [&](UINT action, UINT item) {
    DRAWITEMSTRUCT d{};
    d.CtlType = ODT_LISTBOX;
    d.CtlID = 2364;
    d.itemID = item;
    d.itemAction = action;
    d.hwndItem = list->window;
    d.hDC = dc;
    d.rcItem = RECT{0, 0, 200, 20};
    d.itemData = 109 + item;
    return Send(page, list, WM_DRAWITEM, 2364, LPARAM(&d));
  };
  EXPECT_EQ(draw(ODA_DRAWENTIRE, 2), 1);
  EXPECT_EQ(GetPixel(dc, 199, 10), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(draw(ODA_SELECT, 0), 1);  // selected in the list, but not the current slot
  EXPECT_EQ(GetPixel(dc, 199, 10), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(draw(ODA_FOCUS, 0), 0);
  EnableWindow(list->window, FALSE);
  EXPECT_EQ(draw(ODA_DRAWENTIRE, 2), 1);
  EXPECT_EQ(GetPixel(dc, 199, 10), GetSysColor(COLOR_BTNFACE));
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
}

namespace {

namespace ui = zolp::ui;

// The two custom paper dialogs of the sample printer: the slot dialog and
// the custom paper size dialog (here editing the paper size), each with the
// length and width edits of three units, a tray combo, the orientation radios
// (the roll ones among them) and the texts of the ranges.
struct Edits {
  uint16_t length, lengthSpin, width, widthSpin;
};
struct SizeDialog {
  uint16_t page;
  Edits metric, inch, other;
  uint16_t tray, portrait, landscape, lengthRange, widthRange;
  uint16_t rolls[4];
};
constexpr SizeDialog kSizeDialogs[] = {
    {kDialog_DIALOG_FREESIZE, {2220, 2221, 2224, 2225}, {2392, 2393, 2394, 2395}, {2400, 2401, 2398, 2399}, 2217, 2679, 2680, 4016, 4020, {4009, 4010, 4011, 4012}},
    {kDialog_DIALOG_FREESIZE_INPUT, {2682, 2685, 2689, 2692}, {2683, 2686, 2690, 2693}, {2684, 2687, 2691, 2694}, 2697, 2701, 2702, 4014, 4015, {3073, 3074, 4030, 4031}},
};

class SampleCustomPaperDialog : public SampleSheetTest {
 protected:
  // The context of a sheet in millimetres, its custom paper size dialog on
  // the paper size.
  SettingsContext* MetricContext() {
    SettingsContext* ctx = SheetContext(kSample);
    if (!ctx) return nullptr;
    SetOptionValue(ctx, kField_zdmDspUnit, 0);
    SetOptionValue(ctx, kField_wdmInputFreeSizeType, 1);
    CustomPaperModuleCommand(ctx, 200, nullptr);
    return ctx;
  }
};

}  // namespace

// The custom paper dialogs of the sample printer show the length and width
// edits of the chosen unit only: the millimetre ones, or after a change of
// unit the inch ones; the edits of the other kind stay hidden in both.
TEST_F(SampleCustomPaperDialog, OnlyTheEditsOfTheChosenUnitShow) {
  for (const SizeDialog& d : kSizeDialogs) {
    SCOPED_TRACE(d.page);
    ui::ResetDriver();
    SettingsContext* ctx = MetricContext();
    ASSERT_NE(ctx, nullptr);
    auto shown = [](HWND dialog, const Edits& e) {
      int n = 0;
      for (uint16_t id : {e.length, e.lengthSpin, e.width, e.widthSpin})
        n += IsWindowVisible(GetDlgItem(dialog, id)) ? 1 : 0;
      return n;
    };
    ui::AddStep("open the dialog", [&] { OpenSubDialog(ctx, 4, d.page, ui::CurrentSheetPage()); });
    ui::Check("millimetres", [&] {
      HWND dialog = ui::FindDialogByTemplate(d.page);
      ASSERT_TRUE(dialog);
      EXPECT_EQ(shown(dialog, d.metric), 4);
      EXPECT_EQ(shown(dialog, d.inch), 0);
      EXPECT_EQ(shown(dialog, d.other), 0);
    });
    ui::Check("inches", [&] {
      HWND dialog = ui::FindDialogByTemplate(d.page);
      ASSERT_TRUE(dialog);
      SetOptionValue(ctx, kField_zdmDspUnit, 1);
      RefreshPage(ctx, FindPageByWindow(ctx, dialog), 1);
      EXPECT_EQ(shown(dialog, d.metric), 0);
      EXPECT_EQ(shown(dialog, d.inch), 4);
      EXPECT_EQ(shown(dialog, d.other), 0);
    });
    ui::Click(IDCANCEL);
    ui::PressSheetButton(PSBTN_CANCEL);
    RunSheet(ctx, {1002}, true);
    EXPECT_EQ(ui::StuckReport(), "");
  }
}

// The custom paper dialogs of the sample printer name the trays a custom
// paper takes and the two orientations, and write beside the length and
// width edits the range of the chosen tray and orientation in the chosen
// unit, following each choice a person makes.
TEST_F(SampleCustomPaperDialog, TheRangesFollowTheChosenTrayAndOrientation) {
  struct Case {
    const char* tray;  // chosen by its name, or none
    bool portrait;
    const char16_t *length, *width;
  } cases[] = {
      {"Tray 1", true, u"(182 to 297 mm)", u"(148 to 297 mm)"},
      {nullptr, false, u"(182 to 432 mm)", u"(182 to 297 mm)"},
      {"Bypass Tray", false, u"(148 to 600 mm)", u"(90 to 305 mm)"},
      {nullptr, true, u"(148 to 305 mm)", u"(148 to 305 mm)"},
  };
  for (const SizeDialog& d : kSizeDialogs) {
    SCOPED_TRACE(d.page);
    ui::ResetDriver();
    SettingsContext* ctx = MetricContext();
    ASSERT_NE(ctx, nullptr);
    std::vector<std::u16string> trays, radios;
    ui::AddStep("open the dialog", [&] { OpenSubDialog(ctx, 4, d.page, ui::CurrentSheetPage()); });
    for (const Case& c : cases) {
      std::string script = c.tray ? "combo " + std::to_string(d.tray) + " text " + c.tray + "\n" : "";
      script += "click " + std::to_string(c.portrait ? d.portrait : d.landscape) + "\n";
      std::string error;
      ASSERT_TRUE(ui::AddScriptText(script, &error)) << error;
      ui::Check("after \"" + script + "\"", [&, c, script] {
        HWND dialog = ui::FindDialogByTemplate(d.page);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(ControlText(dialog, d.lengthRange), c.length) << script;
        EXPECT_EQ(ControlText(dialog, d.widthRange), c.width) << script;
      });
    }
    ui::Check("the names", [&] {
      HWND dialog = ui::FindDialogByTemplate(d.page);
      ASSERT_TRUE(dialog);
      HWND combo = GetDlgItem(dialog, d.tray);
      for (LRESULT i = 0; i < SendMessageW(combo, CB_GETCOUNT, 0, 0); ++i) {
        WCHAR item[64] = {};
        SendMessageW(combo, CB_GETLBTEXT, WPARAM(i), LPARAM(item));
        trays.push_back(item);
      }
      for (uint16_t id : {d.portrait, d.landscape, d.rolls[0], d.rolls[1], d.rolls[2], d.rolls[3]})
        if (IsWindowVisible(GetDlgItem(dialog, id))) radios.push_back(ControlText(dialog, id));
    });
    ui::Click(IDCANCEL);
    ui::PressSheetButton(PSBTN_CANCEL);
    RunSheet(ctx, {1002}, true);
    EXPECT_EQ(ui::StuckReport(), "");
    EXPECT_EQ(trays, (std::vector<std::u16string>{u"Tray 1", u"Tray 2", u"Bypass Tray"}));
    // The printer has no roll feeder: its orientations are not shown.
    EXPECT_EQ(radios, (std::vector<std::u16string>{u"Portrait", u"Landscape"}));
  }
}

namespace {

// The sample installed with its driver package's model list, which holds the
// custom sizes a user starts with.
class SampleCustomSizes : public SampleSheetTest {
 protected:
  void SetUp() override {
    SampleSheetTest::SetUp();
    zolp::PrinterRecord r;
    ASSERT_TRUE(zolp::LoadPrinter(kSample, r));
    std::string host;
    ASSERT_TRUE(zolp::MapPath(r.driverFolder + u"\\KQ5CE172.ini", host));
    std::filesystem::copy_file(SourcePath("samples/KQ5CE172.ini"), host,
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(InitializePrinterSettings(Open(kSample), nullptr, kInstallReinitialize), 1);
  }
};

}  // namespace

// A new user's custom sizes are the package's: the first is named, on tray 1
// and upright, so its ranges show at once; Restore Defaults brings back the
// name a person changed.
TEST_F(SampleCustomSizes, TheFirstSizeStartsNamedOnATrayAndRestoreDefaultsBringsItBack) {
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  SetOptionValue(ctx, kField_zdmDspUnit, 0);
  std::u16string name, entry, tray, length, renamed, restored;
  bool upright = false;
  ui::AddStep("open the custom paper dialog", [&] { OpenSubDialog(ctx, 4, kDialog_DIALOG_FREESIZE, ui::CurrentSheetPage()); });
  ui::Check("as it opens", [&] {
    HWND dialog = ui::FindDialogByTemplate(kDialog_DIALOG_FREESIZE);
    ASSERT_TRUE(dialog);
    name = ControlText(dialog, 2365);
    WCHAR text[128] = {};
    if (SendMessageW(GetDlgItem(dialog, 2364), LB_GETTEXTLEN, 0, 0) < LRESULT(std::size(text)))
      SendMessageW(GetDlgItem(dialog, 2364), LB_GETTEXT, 0, LPARAM(text));
    entry = text;
    tray = ControlText(dialog, 2217);
    length = ControlText(dialog, 4016);
    upright = IsDlgButtonChecked(dialog, 2679) == BST_CHECKED;
    SetDlgItemTextW(dialog, 2365, u"Posters");
    renamed = ControlText(dialog, 2365);
  });
  ui::Click(2227);
  ui::Check("after Restore Defaults", [&] {
    HWND dialog = ui::FindDialogByTemplate(kDialog_DIALOG_FREESIZE);
    ASSERT_TRUE(dialog);
    restored = ControlText(dialog, 2365);
  });
  ui::Click(IDCANCEL);
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {1002}, true);
  EXPECT_EQ(ui::StuckReport(), "");
  EXPECT_EQ(name, u"Custom Size 1");
  EXPECT_EQ(entry, u"Custom Size 1(200.1 x 280.0 mm)") << "the list names the size with its unit, spaced";
  EXPECT_EQ(tray, u"Tray 1");
  EXPECT_TRUE(upright);
  EXPECT_EQ(length, u"(182 to 297 mm)");
  EXPECT_EQ(renamed, u"Posters");
  EXPECT_EQ(restored, u"Custom Size 1");
}
