// Entry points: document properties by mode, with and without a sheet,
// printer properties without permission, and document events.
#include <gtest/gtest.h>
#include <fstream>
#include <vector>
#include "engine/driver_host.h"
#include "gdi/printer_dc.h"
#include "session/contexts.h"
#include "settings/fields/field_ids.h"
#include "settings/records/record_sizes.h"
#include "sheets_fixture.h"
#include "ui64/services/localized_strings_escape.h"

namespace ui = zolp::ui;

namespace {

// A DEVMODE buffer filled with 0xCD before each call, so a test can tell a call that wrote into it
// from one that left it alone.
struct DevmodeBuffer {
  std::vector<BYTE> bytes = std::vector<BYTE>(kDevmodeSize, 0xCD);
  DEVMODEW* get() { return reinterpret_cast<DEVMODEW*>(bytes.data()); }
  // One byte that differs from the fill is enough to count as written; bytes written as 0xCD
  // themselves do not show.
  bool Untouched() const {
    for (BYTE b : bytes)
      if (b != 0xCD) return false;
    return true;
  }
};

}  // namespace

// Each call is a size query for a different reason: mode 0 although a buffer is given, DM_COPY
// with no buffer to copy into, and the advanced entry without an output.
TEST_F(UiSheetTest, DocumentPropertiesSizeQueriesOpenNothing) {
  HANDLE h = Open();
  DevmodeBuffer out;
  // 1236 is the public part and the driver's own part together: dmSize 220 plus dmDriverExtra
  // 1016, the two sizes DocumentPropertiesByMode checks.
  EXPECT_EQ(DocumentPropertiesEntry(nullptr, h, const_cast<LPWSTR>(kPrinter), out.get(), nullptr, 0), 1236);
  EXPECT_EQ(DocumentPropertiesEntry(nullptr, h, const_cast<LPWSTR>(kPrinter), nullptr, nullptr, DM_COPY), 1236);
  EXPECT_EQ(AdvancedDocumentPropertiesEntry(nullptr, h, const_cast<LPWSTR>(kPrinter), nullptr, nullptr), 1236);
  EXPECT_TRUE(out.Untouched());
}

// The result and the buffer are checked apart, because IDOK alone does not mean the buffer was
// filled: DM_MODIFY without DM_COPY returns IDOK and writes nothing.
TEST_F(UiSheetTest, DocumentPropertiesByMode) {
  HANDLE h = Open();
  struct Case {
    const char* name;
    DWORD mode;
    const char* script;
    LONG result;
    bool filled;
  } cases[] = {
      {"copy without a sheet", DM_COPY, "", IDOK, true},
      {"neither update nor copy", DM_MODIFY, "", IDOK, false},
      {"prompt, OK", DM_PROMPT | DM_COPY, "ok", IDOK, true},
      {"prompt, Cancel", DM_PROMPT | DM_COPY, "cancel", IDCANCEL, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::ResetDriver();
    std::string error;
    // The script is queued before the entry is called, since a prompt does not return until its
    // sheet is closed. The cases without a prompt queue an empty script.
    ASSERT_TRUE(ui::AddScriptText(c.script, &error));
    DevmodeBuffer out;
    EXPECT_EQ(DocumentPropertiesEntry(nullptr, h, const_cast<LPWSTR>(kPrinter), out.get(), nullptr, c.mode), c.result);
    EXPECT_EQ(ui::StuckReport(), "");
    EXPECT_EQ(!out.Untouched(), c.filled);
    // The sizes are read only from a filled buffer; in an untouched one dmSize would read as
    // 0xCDCD.
    if (c.filled) {
      EXPECT_EQ(out.get()->dmSize, 220);
      EXPECT_EQ(out.get()->dmDriverExtra, 1016);
    }
  }
}

// The advanced entry answers 1 or 0, not IDOK or IDCANCEL: a cancelled sheet gives 0 here where
// DocumentPropertiesEntry gives 2.
TEST_F(UiSheetTest, AdvancedDocumentPropertiesReportOnlyAConfirmedSheet) {
  HANDLE h = Open();
  for (auto [script, result] : {std::pair{"ok", 1}, std::pair{"cancel", 0}}) {
    ui::ResetDriver();
    std::string error;
    ASSERT_TRUE(ui::AddScriptText(script, &error));
    DevmodeBuffer out;
    EXPECT_EQ(AdvancedDocumentPropertiesEntry(nullptr, h, const_cast<LPWSTR>(kPrinter), out.get(), nullptr), result);
  }
}

TEST_F(UiSheetTest, WithoutTheCommonSheetLibraryThePromptFails) {
  SetMachine("[machine]\nMissingLibraries=compstui.dll\n");
  HANDLE h = Open();
  DevmodeBuffer out;
  // A sheet that cannot be shown gives -1, which the caller can tell from both IDOK and IDCANCEL,
  // and the output buffer stays unwritten.
  EXPECT_EQ(DocumentPropertiesEntry(nullptr, h, const_cast<LPWSTR>(kPrinter), out.get(), nullptr, DM_PROMPT | DM_COPY),
            -1);
  EXPECT_TRUE(out.Untouched());
  EXPECT_FALSE(PrinterPropertiesEntry(nullptr, h));
  // Without a prompt the library is not needed.
  EXPECT_EQ(DocumentPropertiesEntry(nullptr, h, const_cast<LPWSTR>(kPrinter), out.get(), nullptr, DM_COPY), IDOK);
}

TEST_F(UiSheetTest, PrinterPropertiesWithoutTheRightToStoreRunInNoPermissionMode) {
  struct Case {
    const char* user;
    DWORD access;
    BYTE noPermission;
    DWORD canWrite;
    bool refreshNotice;  // the first device sheet tells of the preset refresh
  } cases[] = {
      {"[user]\nName=admin\nGroups=Administrators,Users\n", PRINTER_ALL_ACCESS, 0, 1, true},
      {"[user]\nName=someone\nGroups=Users\n", PRINTER_ACCESS_USE, 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    ui::ResetDriver();
    // The temporary stream closes at the end of this statement, so the new user is fully on disk
    // before OpenPrinterW runs; truncating removes the user of the case before.
    std::ofstream(rootPath("machine.ini"), std::ios::trunc) << c.user;
    HANDLE h = nullptr;
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, c.access};
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kPrinter), &h, &defaults));
    // 9 is neither of the values expected, so if the check below never runs or stops at its
    // ASSERT, the comparisons after the sheet fail.
    BYTE noPermission = 9;
    DWORD canWrite = 9;
    if (c.refreshNotice) ui::AnswerMessageBox(IDOK);
    // The values are taken while the sheet is up, because ShownContext is asked for the context of
    // the sheet on show; the step is therefore queued before PrinterPropertiesEntry is called.
    ui::Check("the sheet's settings", [&] {
      SettingsContext* ctx = ShownContext();
      ASSERT_TRUE(ctx);
      noPermission = BYTE(GetOptionValue(ctx, kField_zdmNoPermission));
      canWrite = ctx->workArea->sheet.canWritePrinter;
    });
    ui::PressSheetButton(PSBTN_OK);
    EXPECT_TRUE(PrinterPropertiesEntry(nullptr, h));
    ClosePrinter(h);
    // The context cache is purged between the cases, after the handle is closed, so the second
    // user's sheet does not start from the first user's context.
    PurgeContextCache(1);
    EXPECT_EQ(noPermission, c.noPermission);
    EXPECT_EQ(canWrite, c.canWrite);
    EXPECT_EQ(ui::StuckReport(), "");
  }
}

TEST_F(UiSheetTest, DocumentEventsByNumber) {
  HANDLE h = Open();
  struct Case {
    // The event number may carry the 0x10000 bit: 0x10006 answers as 6 does and 0x1000D as 13
    // does. Event 5, the document start, is left to the next test.
    int event;
    INT result;
  } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 0}, {4, 0}, {6, 1}, {7, 0}, {8, 0}, {9, 0}, {10, 0}, {11, 0}, {12, 0}, {13, 1}, {14, 0}, {0x10006, 1}, {0x1000D, 1}};
  for (const Case& c : cases) EXPECT_EQ(DocumentEventEntry(h, nullptr, c.event, 0, nullptr, 0, nullptr), c.result) << c.event;
  EXPECT_TRUE(ui::EventLog().empty());
}

TEST_F(UiSheetTest, EachDocumentStartSendsTheStringsOnce) {
  HANDLE h = Open();
  zolp::PrinterRecord r;
  ASSERT_TRUE(zolp::LoadPrinter(kPrinter, r));
  std::u16string driverPath = r.driverFolder + u"\\" + r.driverFile;
  std::string host;
  ASSERT_TRUE(zolp::MapPath(driverPath, host));
  // The built graphics driver is put where the printer's record says its driver file lies, since
  // LoadGraphicsDriver is given that path and not the build folder's.
  std::filesystem::copy_file(BinaryPath("lib/zolpgr.so"), host, std::filesystem::copy_options::overwrite_existing);
  zolp::GraphicsDriver driver;
  zolp::DeviceContextHost dc;
  std::string error;
  ASSERT_TRUE(zolp::LoadGraphicsDriver(driverPath, driver, &error)) << error;
  ASSERT_TRUE(zolp::CreateDeviceContext(driver, nullptr, kPrinter, h, dc, &error)) << error;
  HDC hdc = zolp::RegisterPrinterDC(dc);
  const std::string escape = "escape 122 " + std::to_string(4 * sizeof(EscapeStringRecord));
  // Five events with two document starts among them, the second with the 0x10000 bit set. Two
  // escapes are expected in the log, so neither the pages nor the document end may send the
  // strings.
  for (int event : {DOCUMENTEVENT_STARTDOC, DOCUMENTEVENT_STARTPAGE, DOCUMENTEVENT_STARTPAGE, DOCUMENTEVENT_ENDDOC,
                    DOCUMENTEVENT_STARTDOC | 0x10000})
    DocumentEventEntry(h, hdc, event, 0, nullptr, 0, nullptr);
  EXPECT_EQ(ui::EventLog(), (std::vector<std::string>{escape, escape}));
  // Taken down in the reverse order of setting up: the handle, then the device context made by the
  // driver, then the driver itself.
  zolp::ReleasePrinterDC(hdc);
  zolp::DeleteDeviceContext(dc);
  zolp::UnloadGraphicsDriver(driver);
}

TEST_F(UiSheetTest, TheLibraryExportsItsTwelveEntryPoints) {
  zolp::PrinterRecord r;
  ASSERT_TRUE(zolp::LoadPrinter(kPrinter, r));
  std::u16string path = r.driverFolder + u"\\" + r.configFile;
  std::string host;
  ASSERT_TRUE(zolp::MapPath(path, host));
  std::filesystem::copy_file(BinaryPath("lib/zolpui.so"), host, std::filesystem::copy_options::overwrite_existing);
  HMODULE library = LoadLibraryW(path.c_str());
  ASSERT_TRUE(library) << GetLastError();
  for (const char* name : {"DllMain", "DrvDevicePropertySheets", "DrvDocumentEvent", "DrvDocumentPropertySheets",
                           "DrvConvertDevMode", "DevQueryPrintEx", "DrvUpgradePrinter", "DrvPrinterEvent",
                           "DrvDeviceCapabilities", "DrvDocumentProperties", "DrvAdvancedDocumentProperties",
                           "PrinterProperties"})
    EXPECT_TRUE(GetProcAddress(library, name)) << name;
  // The internal name must not be found, which shows that the library exports chosen names and not
  // every function it holds.
  EXPECT_FALSE(GetProcAddress(library, "DocumentPropertiesEntry"));
  // Through the export: the size query.
  using Properties = LONG(WINAPI*)(HWND, HANDLE, LPWSTR, PDEVMODEW, PDEVMODEW, DWORD);
  auto properties = reinterpret_cast<Properties>(GetProcAddress(library, "DrvDocumentProperties"));
  ASSERT_TRUE(properties);
  EXPECT_EQ(properties(nullptr, Open(), const_cast<LPWSTR>(kPrinter), nullptr, nullptr, 0), 1236);
  EXPECT_TRUE(FreeLibrary(library));
}
