// The sheet callbacks: pages in table order, disabled pages left out, the
// header, the stores at the end, the installation INI and the reasons.
#include <gtest/gtest.h>
#include <fstream>
#include <iterator>
#include <vector>
#include "persistence/bidi/bidi_settings.h"
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/printer_data/printer_data_store.h"
#include "session/contexts.h"
#include "settings/context/option_helpers.h"
#include "settings/fields/field_ids.h"
#include "sheets_fixture.h"
#include "text/utf.h"
#include "ui64/services/bidi_sheet_state.h"

namespace ui = zolp::ui;

namespace {

// A common sheet of the test's own: records the pages the callback adds and
// the results it reports.
struct RecordingSheet {
  // The sheet owns these handles once the callback has added them; the destructor destroys them.
  std::vector<HPROPSHEETPAGE> pages;
  std::vector<LPARAM> results;

  // The handle is the RecordingSheet that InfoFor put into hComPropSheet, which is how a static
  // function reaches its object. Any function is answered with 1, a success, so the callback under
  // test never sees a refusal.
  static LONG_PTR CALLBACK Function(HANDLE handle, UINT function, LPARAM a, LPARAM b) {
    auto* self = static_cast<RecordingSheet*>(handle);
    if (function == CPSFUNC_ADD_HPROPSHEETPAGE) {
      self->pages.push_back(reinterpret_cast<HPROPSHEETPAGE>(a));
      return 1;
    }
    // The result travels in the second parameter.
    if (function == CPSFUNC_SET_RESULT) self->results.push_back(b);
    return 1;
  }
  std::vector<int> Templates() const {
    std::vector<int> out;
    // The template member holds a resource id in place of a pointer to a name, so the pointer's
    // value is the id.
    for (HPROPSHEETPAGE p : pages) out.push_back(int(uintptr_t(ui::DescribeSheetPage(p)->pszTemplate)));
    return out;
  }
  ~RecordingSheet() {
    for (HPROPSHEETPAGE p : pages) DestroyPropertySheetPage(p);
  }
};

// The structure keeps a plain pointer to the sheet, which must therefore outlive every call made
// with it. The tests declare the sheet first for that reason.
PROPSHEETUI_INFO InfoFor(RecordingSheet& sheet, LPARAM header) {
  PROPSHEETUI_INFO info{};
  info.cbSize = sizeof info;
  info.Reason = PROPSHEETUI_REASON_INIT;
  info.hComPropSheet = &sheet;
  info.pfnComPropSheet = RecordingSheet::Function;
  info.lParamInit = header;
  return info;
}

}  // namespace

class SheetCallbackTest : public UiSheetTest {
 protected:
  void SetUp() override {
    // The base class sets up first, since a printer is opened right after it.
    UiSheetTest::SetUp();
    printer_ = Open();
    document_.cbSize = sizeof document_;
    document_.hPrinter = printer_;
    document_.pszPrinterName = const_cast<LPWSTR>(kPrinter);
    // This points into the vector's storage: out_ may be refilled but not resized while the header
    // is in use.
    document_.pdmOut = reinterpret_cast<DEVMODEW*>(out_.data());
    document_.fMode = DM_COPY | DM_PROMPT;
    device_.cbSize = sizeof device_;
    device_.hPrinter = printer_;
    device_.pszPrinterName = const_cast<LPWSTR>(kPrinter);
  }

  // The same info must be passed from INIT to DESTROY, because its UserData carries the context
  // from one reason to the next.
  LONG Reason(PROPSHEETUI_INFO& info, WORD reason, LPARAM lParam = 0, bool device = false) {
    info.Reason = reason;
    return device ? DevicePropertySheets(&info, lParam) : DocumentPropertySheets(&info, lParam);
  }

  HANDLE printer_ = nullptr;
  std::vector<BYTE> out_ = std::vector<BYTE>(1236, 0);
  DOCUMENTPROPERTYHEADER document_{};
  DEVICEPROPERTYHEADER device_{};
};

TEST_F(SheetCallbackTest, EachSheetTakesItsPagesInTableOrder) {
  // The lists give the template ids in the order the pages must be added; the document and device
  // sheets go through the same steps and differ only in header, callback and list.
  struct Case {
    bool device;
    std::vector<int> templates;
  } cases[] = {{false, {1001, 1002, 1003, 1004, 1005, 1006, 1010, 4023}}, {true, {1011, 1008, 1015, 4019}}};
  for (const Case& c : cases) {
    RecordingSheet sheet;
    PROPSHEETUI_INFO info = InfoFor(sheet, c.device ? LPARAM(&device_) : LPARAM(&document_));
    ASSERT_EQ(Reason(info, PROPSHEETUI_REASON_INIT, 0, c.device), 1);
    EXPECT_EQ(sheet.Templates(), c.templates);
    for (HPROPSHEETPAGE p : sheet.pages) {
      const PROPSHEETPAGEW* page = ui::DescribeSheetPage(p);
      EXPECT_EQ(page->dwSize, 96u);
      EXPECT_EQ(page->dwFlags, DWORD(PSP_HASHELP));
      // Each page carries the sheet's context, the same value the callback left in UserData.
      EXPECT_EQ(page->lParam, LPARAM(info.UserData));
      EXPECT_TRUE(page->hInstance);
    }
    PROPSHEETUI_INFO_HEADER header{};
    header.cbSize = sizeof header;
    EXPECT_EQ(Reason(info, PROPSHEETUI_REASON_GET_INFO_HEADER, LPARAM(&header), c.device), 1);
    EXPECT_EQ(header.Flags, 6);
    EXPECT_EQ(std::u16string(header.pTitle), kPrinter);
    EXPECT_EQ(header.IconID, 64082u);
    EXPECT_EQ(header.hInst, GetUiModuleHandle());
    EXPECT_EQ(Reason(info, PROPSHEETUI_REASON_GET_ICON, 0, c.device), -1);
    EXPECT_EQ(Reason(info, 5, 0, c.device), 1);
    EXPECT_EQ(Reason(info, PROPSHEETUI_REASON_DESTROY, 0, c.device), 1);
    // Nothing was applied, so the sheet ends as cancelled and no result is reported to the common
    // sheet.
    EXPECT_EQ(info.Result, ULONG_PTR(CPSUI_CANCEL));
    EXPECT_TRUE(sheet.results.empty());
    // After DESTROY the context is gone: every later reason fails.
    EXPECT_EQ(info.UserData, 0u);
    EXPECT_EQ(Reason(info, PROPSHEETUI_REASON_SET_RESULT, 0, c.device), -1);
  }
}

TEST_F(SheetCallbackTest, APageWhoseSymbolIsDisabledIsLeftOut) {
  // A description that disables the layout page while the tandem unit is
  // absent (as it is here).
  std::ifstream sample(SourcePath("tests/fixtures/small_printer/KQ5CE1A0.dat"), std::ios::binary);
  std::string text(std::istreambuf_iterator<char>(sample), {});
  // The sample description is copied under another name with a constraint appended, so the
  // original fixture stays as it is for the other tests.
  std::ofstream(rootPath("KQ5CE1A1.dat"), std::ios::binary | std::ios::trunc)
      << text << "\n*OpenUI *ZPD_IDD_EDIT: TypeUnknown\n*CloseUI: *ZPD_IDD_EDIT\n"
      << "*Exclusive: { ZPD_IDD_EDIT NoTandem NULL NULL NULL NULL NULL NULL }\n";
  zolp::PrinterRecord r;
  r.name = u"Office Layoutless";
  r.driverName = kModel;
  std::string error;
  ASSERT_TRUE(zolp::AddPrinter(r, rootPath("KQ5CE1A1.dat"), &error)) << error;
  // This replaces the printer opened in SetUp; handle and name have to change together.
  document_.hPrinter = Open(u"Office Layoutless");
  document_.pszPrinterName = const_cast<LPWSTR>(u"Office Layoutless");
  RecordingSheet sheet;
  PROPSHEETUI_INFO info = InfoFor(sheet, LPARAM(&document_));
  ASSERT_EQ(Reason(info, PROPSHEETUI_REASON_INIT), 1);
  // The full list without 1003; the pages after it move up and keep their order.
  EXPECT_EQ(sheet.Templates(), (std::vector<int>{1001, 1002, 1004, 1005, 1006, 1010, 4023}));
  Reason(info, PROPSHEETUI_REASON_DESTROY);
}

TEST_F(SheetCallbackTest, AppliedSettingsAreStoredAndReported) {
  RecordingSheet sheet;
  PROPSHEETUI_INFO info = InfoFor(sheet, LPARAM(&document_));
  ASSERT_EQ(Reason(info, PROPSHEETUI_REASON_INIT), 1);
  auto* ctx = reinterpret_cast<SettingsContext*>(info.UserData);
  // Set by hand in place of a press of OK; DESTROY looks at it to choose between storing and
  // cancelling.
  ctx->workArea->sheet.applied = 1;
  EXPECT_EQ(Reason(info, PROPSHEETUI_REASON_DESTROY), 1);
  EXPECT_EQ(info.Result, ULONG_PTR(CPSUI_OK));
  // Exactly one report is expected, where a cancelled sheet makes none.
  EXPECT_EQ(sheet.results, std::vector<LPARAM>{CPSUI_OK});
  // The buffer was zeroed, so a size of 220, that of the public DEVMODEW, shows that the settings
  // were written out.
  EXPECT_EQ(reinterpret_cast<DEVMODEW*>(out_.data())->dmSize, 220);
}

// The language is taken from the INI only when the installation mark is set, and only the low byte
// of each number counts: 257 is 0x101 and gives 1, 261 is 0x105 and gives 5.
TEST_F(SheetCallbackTest, TheInstallationIniSetsTheLanguageOnce) {
  struct Case {
    const char* name;
    const char* keys;
    uint64_t language;  // 0xFF: as loaded
  } cases[] = {
      {"installed", "ZolpInstDone=1\nDispLang=3\n", 3},
      {"installed, high bytes ignored", "ZolpInstDone=257\nDispLang=261\n", 5},
      {"not yet synchronised", "ZolpInstDone=0\nDispLang=3\n", 0xFF},
      {"no key", "DispLang=3\n", 0xFF},
  };
  // The loaded language, the path and the section name are all taken from this context before the
  // loop, because each round ends by purging the context cache.
  SettingsContext* probe = Context(printer_);
  uint64_t loaded = GetOptionValue(probe, kField_zdmLanguageID);
  WCHAR path[MAX_PATH] = {};
  MakeSettingsDirPath(path, MAX_PATH, u"KQ00C170.ini", probe);
  std::string host;
  // The driver's path is a Windows path; the test needs the host's own to write the file.
  ASSERT_TRUE(zolp::MapPath(path, host));
  std::string section = zolp::Utf16ToUtf8(GetPrinterSection(probe));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    // Truncating drops the keys of the previous case, so "no key" really has none.
    std::ofstream(host, std::ios::trunc) << "[" << section << "]\n"
                                         << c.keys;
    RecordingSheet sheet;
    PROPSHEETUI_INFO info = InfoFor(sheet, LPARAM(&document_));
    ASSERT_EQ(Reason(info, PROPSHEETUI_REASON_INIT), 1);
    auto* ctx = reinterpret_cast<SettingsContext*>(info.UserData);
    EXPECT_EQ(GetOptionValue(ctx, kField_zdmLanguageID), c.language == 0xFF ? loaded : c.language);
    Reason(info, PROPSHEETUI_REASON_DESTROY);
    PurgeContextCache(1);  // the next case reads the INI into a new context
  }
}

TEST_F(SheetCallbackTest, TheSampleSheetsOpenAndCloseThroughTheWindowSystem) {
  struct Case {
    const char* script;
    DWORD result;
  } cases[] = {{"page 1\npage 7\nok\n", 1}, {"page 3\ncancel\n", 0}};
  for (const Case& c : cases) {
    // Steps and events of the previous script must not reach the next one.
    ui::ResetDriver();
    std::string error;
    ASSERT_TRUE(ui::AddScriptText(c.script, &error));
    // Cleared in place, so that the size checked at the end tells whether this run wrote the
    // settings: 220 after OK, 0 after Cancel.
    std::fill(out_.begin(), out_.end(), 0);
    // A value neither outcome uses, so a result that was not written shows.
    DWORD result = 99;
    EXPECT_EQ(CallCommonPropertySheetUI(nullptr, DocumentPropertySheets, LPARAM(&document_), &result), LONG(c.result));
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(ui::StuckReport(), "");
    EXPECT_EQ(reinterpret_cast<DEVMODEW*>(out_.data())->dmSize, c.result ? 220 : 0);
  }
}

TEST_F(SheetCallbackTest, OkAfterThePrintersDefaultsWereTakenOverRecordsIt) {
  // The starting state is the first flag at 1 and the second at 0. The first OK turns the second
  // to 1, and that alone makes the next round differ.
  ASSERT_TRUE(WriteBidiFlag(printer_, 1, nullptr));
  ASSERT_TRUE(WriteBidiExFlagToPrinterData(printer_, 0));
  // Nothing is reset between the rounds: the second opens the sheet on the flags the first one
  // left.
  for (bool first : {true, false}) {
    SCOPED_TRACE(first ? "first" : "second");
    RecordingSheet sheet;
    PROPSHEETUI_INFO info = InfoFor(sheet, LPARAM(&document_));
    ASSERT_EQ(Reason(info, PROPSHEETUI_REASON_INIT), 1);
    auto* ctx = reinterpret_cast<SettingsContext*>(info.UserData);
    // The copy kept to restore the printer's defaults exists only the first time.
    EXPECT_EQ(ctx->workArea->sheet.savedRecord != nullptr, first);
    ctx->workArea->sheet.applied = 1;
    EXPECT_EQ(Reason(info, PROPSHEETUI_REASON_DESTROY), 1);
    // The 9 is overwritten by the read; the flag must be 1 after both rounds, recorded by the
    // first and kept by the second.
    DWORD ex = 9;
    ASSERT_TRUE(ReadBidiExFlagFromPrinterData(printer_, &ex));
    EXPECT_EQ(ex, 1u);
  }
}
