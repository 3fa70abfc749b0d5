// The sample printer with the model's resource bundles in its driver folder,
// for the entry points and sheets that show pages through the window system.
#pragma once
#include <filesystem>
#include <vector>
#include <windows.h>
#include <winddiui.h>
#include "path_map.h"
#include "persistence/resource_strings.h"
#include "settings/catalogue.h"
#include "ui64/control_binding.h"
#include "ui64/entry_points.h"
#include "ui64/page_procedure.h"
#include "ui64/printer_data_registration.h"
#include "ui64/property_sheets.h"
#include "ui64/sheet_commit.h"
#include "ui64/user_install.h"
#include "ui_fixture.h"
#include "window_driver.h"

class UiSheetTest : public UiPrinterTest {
 protected:
  void SetUp() override {
    UiPrinterTest::SetUp();
    zolp::ui::ResetDriver();
    zolp::PrinterRecord r;
    ASSERT_TRUE(zolp::LoadPrinter(kPrinter, r));
    // The localized and the language-neutral bundle.
    for (const char* name : {"ZA5ZE1us.DLL", "ZA5ZC1XX.DLL"}) {
      std::string host;
      ASSERT_TRUE(zolp::MapPath(r.driverFolder + u"\\" + std::u16string(name, name + 12), host));
      std::filesystem::copy_file(BinaryPath(std::string("resources/") + name), host,
                                 std::filesystem::copy_options::overwrite_existing);
    }
    // Installed printers carry their name; the sheets carry a renamed one's settings over.
    ASSERT_EQ(WritePrinterNameData(Open()), 1);
  }

  void TearDown() override {
    zolp::ui::DestroyAllWindows();
    zolp::ui::ResetDriver();
    UiPrinterTest::TearDown();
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

  // A property sheet of the given pages on the context, run to its end.
  static INT_PTR RunSheet(SettingsContext* ctx, std::vector<WORD> templates) {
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
    h.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW;
    h.pszCaption = kPrinter;
    h.nPages = UINT(pages.size());
    h.ppsp = pages.data();
    return PropertySheetW(&h);
  }

  // The settings context of the page the sheet shows.
  static SettingsContext* ShownContext() {
    return reinterpret_cast<SettingsContext*>(GetWindowLongPtrW(zolp::ui::CurrentSheetPage(), DWLP_USER));
  }
};
