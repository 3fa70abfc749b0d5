// The sample printer with the model's resource bundles in its driver folder,
// for the entry points and sheets that show pages through the window system.
#pragma once
#include <windows.h>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>
#include <winddiui.h>
#include "files/path_map.h"
#include "persistence/system/resource_strings.h"
#include "settings/catalogue/catalogue.h"
#include "ui64/controls/control_binding.h"
#include "ui64/install/printer_data_registration.h"
#include "ui64/install/printer_installation.h"
#include "ui64/install/user_install.h"
#include "ui64/sheets/entry_points.h"
#include "ui64/sheets/page_procedure.h"
#include "ui64/sheets/property_sheets.h"
#include "ui64/sheets/sheet_commit.h"
#include "ui64/sheets/sub_dialogs.h"
#include "ui_fixture.h"
#include "windows/window_driver.h"

// A text as a control shows it: without the '&' that marks its underlined
// letter ("&&" shows one '&').
inline std::u16string ShownText(const std::u16string& text) {
  std::u16string shown;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return shown;
}

class UiSheetTest : public UiPrinterTest {
 protected:
  void SetUp() override {
    UiPrinterTest::SetUp();
    zolp::ui::ResetDriver();
    zolp::PrinterRecord r;
    ASSERT_TRUE(zolp::LoadPrinter(kPrinter, r));
    CopyBundles(r.driverFolder);
    // Installed printers carry their name; the sheets carry a renamed one's settings over.
    ASSERT_EQ(WritePrinterNameData(Open()), 1);
  }

  void TearDown() override {
    zolp::ui::DestroyAllWindows();
    zolp::ui::ResetDriver();
    UiPrinterTest::TearDown();
  }

  // The localized and the language-neutral bundle into a driver folder.
  static void CopyBundles(const std::u16string& driverFolder) {
    for (const char* name : {"ZA5ZE1us.DLL", "ZA5ZC1XX.DLL"}) {
      std::string host;
      ASSERT_TRUE(zolp::MapPath(driverFolder + u"\\" + std::u16string(name, name + 12), host));
      std::filesystem::copy_file(BinaryPath(std::string("resources/") + name), host,
                                 std::filesystem::copy_options::overwrite_existing);
    }
  }

  // A printer of the sample description with the options of a fixture file
  // (tests/fixtures/ui) appended, and the bundles in its driver folder.
  void AddPrinterWithOptions(const char16_t* name, const std::string& fixture) {
    std::ifstream sample(SourcePath("tests/fixtures/small_printer/KQ5CE1A0.dat"), std::ios::binary);
    std::ifstream extra(SourcePath("tests/fixtures/ui/" + fixture), std::ios::binary);
    std::stringstream text;
    text << sample.rdbuf() << extra.rdbuf();
    const std::string path = rootPath(fixture + ".dat");
    std::ofstream(path, std::ios::binary) << text.str();
    zolp::PrinterRecord r;
    r.name = name;
    r.driverName = kModel;
    std::string error;
    ASSERT_TRUE(zolp::AddPrinter(r, path, &error)) << error;
    zolp::PrinterRecord shown;
    ASSERT_TRUE(zolp::LoadPrinter(name, shown));
    CopyBundles(shown.driverFolder);
  }

  // The sample printer as the demo installs it, from the description the
  // product ships, under a file name of its own (the fixture printer holds
  // the sample's file name).
  void AddSamplePrinter(const char16_t* name) {
    const std::string path = rootPath("sample_printer.dat");
    std::filesystem::copy_file(SourcePath("samples/KQ5CE1A0.dat"), path,
                               std::filesystem::copy_options::overwrite_existing);
    zolp::PrinterRecord r;
    r.name = name;
    r.driverName = kModel;
    std::string error;
    ASSERT_TRUE(zolp::AddPrinter(r, path, &error)) << error;
    zolp::PrinterRecord shown;
    ASSERT_TRUE(zolp::LoadPrinter(name, shown));
    CopyBundles(shown.driverFolder);
  }

  // The sample printer with the rest of the driver package the product ships:
  // its model list, its default settings package and the presets that package
  // lists, installed as the spooler's installation event leaves them.
  void AddSamplePackage(const char16_t* name) {
    AddSamplePrinter(name);
    InstallSamplePackage(name);
  }

  // The rest of that package for a sample printer already added.
  void InstallSamplePackage(const char16_t* name) {
    zolp::PrinterRecord r;
    EXPECT_TRUE(zolp::LoadPrinter(name, r));
    for (const char* file : {"KQ5CE172.ini", "KQ5CE1DF.zsb", "KQ5CP01.zsd", "KQ5CP02.zsd", "KQ5CP03.zsd",
                             "KQ5CP04.zsd", "KQ5CP05.zsd", "KQ5CP06.zsd", "KQ5CP07.zsd", "KQ5CQ01.zsq",
                             "KQ5CQ02.zsq", "KQ5CQ03.zsq", "KQ5CQ04.zsq", "KQ5CQ05.zsq", "KQ5CQ06.zsq",
                             "KQ5CQ07.zsq", "KQ5CQ08.zsq"}) {
      std::string host;
      EXPECT_TRUE(zolp::MapPath(r.driverFolder + u"\\" + std::u16string(file, file + std::strlen(file)), host));
      std::filesystem::copy_file(SourcePath(std::string("samples/") + file), host,
                                 std::filesystem::copy_options::overwrite_existing);
    }
    EXPECT_EQ(InitializePrinterSettings(Open(r.name.c_str()), nullptr, kInstallReinitialize), 1);
  }

  // A control's text, as a person reads it.
  static std::u16string ControlText(HWND dialog, int id) {
    WCHAR buffer[64] = {};
    GetDlgItemTextW(dialog, id, buffer, 64);
    return ShownText(buffer);
  }

  // The item data of a report list's rows, in order.
  static std::vector<uint32_t> ListItemData(HWND list) {
    std::vector<uint32_t> data;
    for (int i = 0, n = int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); i < n; ++i) {
      LVITEMW item{};
      item.mask = LVIF_PARAM;
      item.iItem = i;
      SendMessageW(list, LVM_GETITEMW, 0, LPARAM(&item));
      data.push_back(uint32_t(item.lParam));
    }
    return data;
  }

  // A document sheet's context whose controls are bound, as the pages have it
  // (and as a page asking for the extra buttons of a nested sheet has it).
  SettingsContext* SheetContext(const char16_t* printer = kPrinter) {
    HANDLE h = Open(printer);
    // The user's settings file is made at first use, as the entry points do.
    EXPECT_EQ(CheckUserInstall(h), 1);
    SettingsContext* ctx = Context(h);
    if (!ctx) return nullptr;
    ctx->workArea->sheet.kind = kSheetDocument;
    BindControls(ctx, nullptr);
    return ctx;
  }

  // A property sheet of the given pages on the context, run to its end;
  // without an Apply button unless asked (PSM_CHANGED enables it).
  static INT_PTR RunSheet(SettingsContext* ctx, std::vector<WORD> templates, bool withApply = false) {
    std::vector<PROPSHEETPAGEW> pages;
    for (WORD id : templates) {
      PROPSHEETPAGEW p{};
      p.dwSize = sizeof p;
      p.dwFlags = PSP_HASHELP;
      p.hInstance = GetResourceModule(ctx);
      p.pszTemplate = MAKEINTRESOURCEW(id);
      p.pfnDlgProc = PageDialogProc;
      p.lParam = LPARAM(ctx);
      pages.push_back(p);
    }
    PROPSHEETHEADERW h{};
    h.dwSize = sizeof h;
    h.dwFlags = withApply ? PSH_PROPSHEETPAGE : PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW;
    h.pszCaption = kPrinter;
    h.nPages = UINT(pages.size());
    h.ppsp = pages.data();
    return PropertySheetW(&h);
  }

  // A page's dialog made from its template outside a sheet, its controls
  // bound to their windows.
  static PageRecord* ShowPage(SettingsContext* ctx, WORD id, HWND owner) {
    PageRecord* page = FindPageById(ctx, id);
    if (!page) return nullptr;
    page->window = CreateDialogParamW(GetResourceModule(ctx), MAKEINTRESOURCEW(id), owner, nullptr, 0);
    for (int i = 0; i < page->controlCount; ++i)
      page->controls[i].window = GetDlgItem(page->window, page->controls[i].controlId);
    return page;
  }

  // The settings context of the page the sheet shows.
  static SettingsContext* ShownContext() {
    return reinterpret_cast<SettingsContext*>(GetWindowLongPtrW(zolp::ui::CurrentSheetPage(), DWLP_USER));
  }
};

// Where a child window stands in its parent's client coordinates.
inline RECT ChildRect(HWND parent, HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// A control of an open dialog, as the screen shows it.
struct ShownControl {
  bool visible = false;
  zolp::RgbPicture picture;
};
inline ShownControl LookAtControl(int dialog, int control) {
  ShownControl s;
  HWND window = zolp::ui::FindDialogByTemplate(dialog);
  HWND item = window ? GetDlgItem(window, control) : nullptr;
  if (!item) return s;
  s.visible = IsWindowVisible(item) != 0;
  UpdateWindow(window);
  zolp::ui::CaptureWindow(item, s.picture);
  return s;
}
// More than one colour: something is drawn.
inline bool Drawn(const zolp::RgbPicture& p) {
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (p.At(x, y) != p.At(0, 0)) return true;
  return false;
}

// The highest band, in pixels, that no shown control of a window covers
// between the first shown control and the last whose left edge lies from
// left to right (one column of the window, in its client coordinates); from
// top instead of the first control when top is given, so that a column
// whose first control stands low shows its blank head.
inline LONG HighestBlankBand(HWND window, LONG left, LONG right, LONG top = -1) {
  std::vector<std::pair<LONG, LONG>> spans;
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT r{};
    if (!IsWindowVisible(child) || !GetWindowRect(child, &r)) continue;
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    if (r.left >= left && r.left < right && r.bottom > r.top) spans.emplace_back(r.top, r.bottom);
  }
  std::sort(spans.begin(), spans.end());
  LONG highest = 0, bottom = top >= 0 ? top : spans.empty() ? 0
                                                            : spans.front().first;
  for (const auto& [from, end] : spans) {
    highest = std::max(highest, from - bottom);
    bottom = std::max(bottom, end);
  }
  return highest;
}

// A line of the dialog font: a blank band this high reads as something left out.
constexpr LONG kTextLine = 17;
// The dark edge the pictures draw round every sheet, as a pixel of a page's picture.
constexpr uint32_t kSheetEdge = 0x404040;

// The sheets of the sample printer as the demo installs it.
class SampleSheetTest : public UiSheetTest {
 protected:
  static constexpr const char16_t* kSample = u"Sample Printer";
  void SetUp() override {
    UiSheetTest::SetUp();
    AddSamplePrinter(kSample);
  }

  // The sample printer's document sheet, opened as an application opens it
  // and run through the steps; the sheet's result (1 OK, 0 Cancel) and the
  // DEVMODE it returned.
  LONG RunDocumentSheet(DEVMODEW* returned = nullptr, std::vector<BYTE>* whole = nullptr) {
    HANDLE printer = Open(kSample);
    std::vector<BYTE> out(1236, 0);
    DOCUMENTPROPERTYHEADER header{};
    header.cbSize = sizeof header;
    header.hPrinter = printer;
    header.pszPrinterName = const_cast<LPWSTR>(kSample);
    header.pdmOut = reinterpret_cast<DEVMODEW*>(out.data());
    header.fMode = DM_COPY | DM_PROMPT;
    DWORD result = 0;
    LONG r = CallCommonPropertySheetUI(nullptr, DocumentPropertySheets, LPARAM(&header), &result);
    if (returned) std::memcpy(returned, out.data(), sizeof(DEVMODEW));
    if (whole) *whole = out;
    return r;
  }

  // The sample printer's device sheet, opened as the printers folder opens
  // it, run through the steps; the sheet's result.
  LONG RunDeviceSheet() {
    DEVICEPROPERTYHEADER header{sizeof(DEVICEPROPERTYHEADER), 0, Open(kSample), const_cast<LPWSTR>(kSample)};
    DWORD result = 0;
    return CallCommonPropertySheetUI(nullptr, DevicePropertySheets, LPARAM(&header), &result);
  }

  // Opens the dialog from the first page of the document sheet, as its
  // button does.
  static void OpenDialog(SettingsContext* ctx, int dialog) {
    zolp::ui::AddStep("open the dialog", [ctx, dialog] { OpenSubDialog(ctx, 4, dialog, zolp::ui::CurrentSheetPage()); });
  }
  // Closes it without its changes where it can: the extensions and version
  // dialogs only show something and end with OK alone; the user code's
  // confirmation asks a question, which No answers.
  static void CloseDialog(int dialog) {
    if (dialog == kUserCodeConfirmation || dialog == kUserCodeChange) return zolp::ui::Click(IDNO);
    zolp::ui::Click(dialog == kExtensionsDialog || dialog == kVersionDialog || dialog == kVersion2Dialog ? IDOK
                                                                                                         : IDCANCEL);
  }
  static constexpr int kExtensionsDialog = 4033, kVersionDialog = 1025, kVersion2Dialog = 4027,
                       kUserCodeConfirmation = 1028, kUserCodeChange = 1026;

  // Runs the document sheet once, as a person who opens one dialog after
  // another: each case's dialog is opened (the cases of one dialog stand
  // together) and look(case) runs in it; then every dialog and the sheet are
  // cancelled.
  template <class Cases, class Look>
  static void LookInEachDialog(SettingsContext* ctx, const Cases& cases, Look look) {
    int open = 0;
    for (const auto& c : cases) {
      if (c.dialog != open) {
        if (open) CloseDialog(open);
        OpenDialog(ctx, c.dialog);
        open = c.dialog;
      }
      zolp::ui::Check("in the dialog", [look, &c] { look(c); });
    }
    if (open) CloseDialog(open);
    zolp::ui::PressSheetButton(PSBTN_CANCEL);
    RunSheet(ctx, {1001});
  }

  // Each case's control, looked at as its dialog opens: drawn where the case
  // says it is shown, else not shown at all.
  template <class Cases>
  static void ExpectDrawnOrNotShown(SettingsContext* ctx, const Cases& cases, const char* blank) {
    std::map<std::pair<int, int>, ShownControl> shown;
    LookInEachDialog(ctx, cases, [&shown](const auto& c) {
      shown[{c.dialog, c.control}] = LookAtControl(c.dialog, c.control);
    });
    EXPECT_EQ(zolp::ui::StuckReport(), "");
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "dialog " << c.dialog << " control " << c.control);
      const ShownControl& s = shown[{c.dialog, c.control}];
      EXPECT_EQ(s.visible, c.shown);
      if (c.shown) {
        EXPECT_TRUE(Drawn(s.picture)) << blank;
      }
    }
  }
};
