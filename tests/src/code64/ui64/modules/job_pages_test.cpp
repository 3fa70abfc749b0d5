// The job-type and authentication dialogs acted on as the pages report a
// user's typing, pasting and buttons to the job module: what is refused, the
// passwords and keys typed twice, the job-merge file check, the disk limit,
// the hidden functions and the substitute driver version.
#include <gtest/gtest.h>
#include <cstring>
#include <prsht.h>
#include <string>
#include <vector>
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/system/resource_strings.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/context/option_helpers.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "sheets_fixture.h"
#include "text/utf.h"
#include "ui64/modules/job_page_controls.h"
#include "ui64/modules/module_procedures.h"
#include "ui64/services/control_lookups.h"
#include "ui64/services/job_merge_file.h"
#include "ui64/sheets/page_refresh.h"
#include "ui64/sheets/sub_dialogs.h"

namespace ui = zolp::ui;

namespace {

class JobPagesTest : public UiSheetTest {
 protected:
  void SetUp() override {
    UiSheetTest::SetUp();
    ctx = SheetContext();
    ASSERT_NE(ctx, nullptr);
  }
  void TearDown() override {
    for (PageRecord* page : shown_) {
      page->window = nullptr;
      for (int i = 0; i < page->controlCount; ++i) page->controls[i].window = nullptr;
    }
    UiSheetTest::TearDown();
  }

  PageRecord* Page(uint16_t id) {
    PageRecord* page = FindPageById(ctx, id);
    EXPECT_NE(page, nullptr) << id;
    return page;
  }
  // The page as a dialog window holding an edit for each listed control.
  PageRecord* Shown(uint16_t id, std::initializer_list<uint16_t> edits) {
    PageRecord* page = Page(id);
    if (!page) return nullptr;
    page->window = CreateWindowExW(0, u"#32770", u"", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    for (uint16_t edit : edits) {
      ControlRecord* control = FindControlByControlId(ctx, page, edit);
      EXPECT_NE(control, nullptr) << edit;
      HWND w = CreateWindowExW(0, u"Edit", u"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, page->window,
                               HMENU(UINT_PTR(edit)), nullptr, nullptr);
      if (control) control->window = w;
    }
    shown_.push_back(page);
    return page;
  }

  int Send(PageRecord* page, uint16_t controlId, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    ControlRecord* control = controlId ? FindControlByControlId(ctx, page, controlId) : nullptr;
    EXPECT_TRUE(!controlId || control) << controlId;
    return JobModuleMessageProc(ctx, page, control, message, wParam, lParam, nullptr);
  }
  int Press(PageRecord* page, WORD button) { return Send(page, 0, WM_COMMAND, button); }

  static void PutClipboardBytes(const std::string& bytes) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size() + 1);
    std::memcpy(GlobalLock(h), bytes.c_str(), bytes.size() + 1);
    GlobalUnlock(h);
    SetClipboardData(CF_TEXT, h);
    CloseClipboard();
  }

  std::u16string String(UINT id) {
    WCHAR text[1025] = {};
    LoadResourceString(ctx, id, text, 1025, 0);
    return text;
  }
  std::vector<std::u16string> Messages() {
    std::vector<std::u16string> texts;
    for (const auto& m : ui::MessageBoxLog()) texts.push_back(m.text);
    return texts;
  }
  void UserIni(const char16_t* key, const char16_t* value) {
    std::u16string ini = GetUserSettingsIniPath(ctx);
    CreateDirectoryW(ini.substr(0, ini.rfind(u'\\')).c_str(), nullptr);
    ASSERT_TRUE(WriteIniString(GetSettingsSectionName(ctx), key, value, ini.c_str()));
  }
  static std::u16string WindowsFolder() {
    WCHAR folder[MAX_PATH] = {};
    GetWindowsDirectoryW(folder, MAX_PATH);
    return folder;
  }
  static DWORD PrinterDword(HANDLE h, const char16_t* name, DWORD* value) {
    DWORD type = 0, needed = 0;
    return GetPrinterDataW(h, const_cast<LPWSTR>(name), &type, reinterpret_cast<BYTE*>(value), sizeof *value, &needed);
  }

  SettingsContext* ctx = nullptr;
  std::vector<PageRecord*> shown_;
};

TEST_F(JobPagesTest, TypedCharactersFollowTheRuleOfTheirEdit) {
  struct Case {
    uint16_t page, control;
    WCHAR character;
    int refused;
  } cases[] = {
      {1019, 2423, u'"', 1},
      {1019, 2423, u'a', 0},
      {1019, 3107, u'"', 1},
      {1019, 2245, u'"', 0},
      {4022, 3003, u'"', 1},
      {4022, 3003, u'n', 0},
      {4022, 3006, u'"', 0},
      {4022, 3006, 0x01, 1},
      {4020, 2996, VK_BACK, 0},
      {4019, 2988, u'~', 0},
      {4019, 2988, 0x7F, 1},
      {4019, 2988, VK_BACK, 0},
      {4021, 2999, 0xE9, 1},
      {4021, 2999, u' ', 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.page << "/" << k.control << " char " << int(k.character));
    EXPECT_EQ(Send(Page(k.page), k.control, WM_CHAR, k.character), k.refused);
  }
}

TEST_F(JobPagesTest, PastesAreJudgedByTheClipboardBytesTheEditWouldTake) {
  SetMachine("[locale]\nACP=932\n");
  struct Case {
    const char* what;
    uint16_t page, control;
    std::string clipboard;
    int refused;
  } cases[] = {
      {"letters and digits into the user id", 1019, 2241, "Ab12xy90", 0},
      {"a hyphen in the user id", 1019, 2241, "Ab-1", 1},
      {"a hyphen in the printer options' user id", 1010, 2241, "-", 1},
      {"a hyphen past the eight bytes the user id holds", 1019, 2241, "Ab12xy90-", 0},
      {"a double-byte character in the user id", 1019, 2241, "\x82\xA0", 1},
      {"a password edit never takes a paste", 1019, 2245, "1234", 1},
      {"nor the stored-job password", 1019, 2533, "1234", 1},
      {"nor the authentication password", 4022, 3006, "pw", 1},
      {"nor the network key", 4019, 2988, "key", 1},
      {"nor the disk limit", 4029, 3110, "12", 1},
      {"a quote in a document name", 1019, 2532, "a\"b", 1},
      {"a quote that is the second byte of a double-byte character", 1019, 2532, "a\x82\"b", 0},
      {"a quote past the sixteen bytes of the owner", 1019, 2423, "0123456789abcdef\"", 0},
      {"a quote within them", 1019, 2423, "0123456789abcde\"", 1},
      {"a user name", 4022, 3003, "alice.smith", 0},
      {"a quote in a user name", 4022, 3003, "al\"ice", 1},
      {"a double-byte user name", 4022, 3003, "\x82\xA0", 1},
      {"an edit without a rule", 1019, 4000, "\"-\"", 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    PutClipboardBytes(k.clipboard);
    EXPECT_EQ(Send(Page(k.page), k.control, WM_PASTE), k.refused);
  }
}

TEST_F(JobPagesTest, TheMergeFolderExpandsTheWindowsMarkers) {
  const std::u16string windows = WindowsFolder();
  ASSERT_GT(windows.size(), 2u);
  struct Case {
    const char16_t* stored;  // null: no key
    std::u16string folder;
  } cases[] = {
      {nullptr, windows + u"\\Temp\\Ksp"},
      {u"<OSDRIVE>\\Jobs", windows.substr(0, 2) + u"\\Jobs"},
      {u"<OS>\\Merge", windows + u"\\Merge"},
      {u"D:\\Own\\Jobs", u"D:\\Own\\Jobs"},
      {u"x<OS>", u"x<OS>"},
  };
  for (const Case& k : cases) {
    if (k.stored) UserIni(u"DrvDefJobMergePath", k.stored);
    WCHAR folder[MAX_PATH] = {};
    ASSERT_EQ(ResolveJobMergeFolder(ctx, folder, MAX_PATH), 1);
    EXPECT_EQ(std::u16string(folder), k.folder) << (k.stored ? "stored" : "default");
  }
}

TEST_F(JobPagesTest, AMergeFileNameIsRefusedForItsCharactersOrAnExistingFile) {
  UserIni(u"DrvDefJobMergePath", u"<OSDRIVE>\\Jobs");
  const std::u16string folder = WindowsFolder().substr(0, 2) + u"\\Jobs";
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  HANDLE file = CreateFileW((folder + u"\\report.ksp").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  for (const char16_t* name : {u"a\\b", u"a/b", u"c:report", u"a;b", u"a,b", u"a*", u"a?", u"a\"b", u"<a", u"a>", u"a|b"})
    EXPECT_EQ(CheckJobMergeFileName(ctx, name), kString_FileNameCharacters) << std::string(name, name + 1);
  EXPECT_EQ(CheckJobMergeFileName(ctx, u"report"), kString_JobMergeFileExists);
  EXPECT_EQ(CheckJobMergeFileName(ctx, u"other"), 0u);
  EXPECT_EQ(CheckJobMergeFileName(ctx, u""), 0u);
  // The extension comes from the user settings as well.
  UserIni(u"DrvDefJobMergeFileExt", u"prn");
  EXPECT_EQ(CheckJobMergeFileName(ctx, u"report"), 0u);
}

TEST_F(JobPagesTest, JobDialogOkChecksTheMergeFileAndKeepsTheDialogOpenOnARefusal) {
  UserIni(u"DrvDefJobMergePath", u"<OSDRIVE>\\Jobs");
  PageRecord* page = Shown(1019, {2243});
  SetOptionValue(ctx, kField_zdmPrnMethod, 5);
  SetText(ctx, kField_zdmMergeFileName, u"c:job");
  ui::AnswerMessageBox(IDOK);
  EXPECT_EQ(Press(page, IDOK), 1);
  EXPECT_EQ(Messages(), std::vector<std::u16string>{String(kString_FileNameCharacters)});
  EXPECT_EQ(GetFocus(), GetDlgItem(page->window, 2243));
  // A good name closes; a job-merge name for another method is not looked at.
  ui::ResetDriver();
  SetText(ctx, kField_zdmMergeFileName, u"job");
  EXPECT_EQ(Press(page, IDOK), 0);
  SetOptionValue(ctx, kField_zdmPrnMethod, 0);
  SetText(ctx, kField_zdmMergeFileName, u"c:job");
  EXPECT_EQ(Press(page, IDOK), 0);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(JobPagesTest, AnEditedJobPasswordMustBeTypedTwice) {
  struct Case {
    uint64_t method;
    uint16_t control, field;
  } cases[] = {
      {1, 2245, kField_zdmJOBPassword},
      {3, 2533, kField_zdmStoredPassword},
      {9, 3060, kField_zdmStoredPassword},
      {10, 3108, kField_zdmStoredPassword},
  };
  PageRecord* page = Shown(1019, {2245, 2533, 3060, 3108});
  for (const Case& k : cases) {
    SCOPED_TRACE(k.control);
    ui::ResetDriver();
    SetOptionValue(ctx, kField_zdmPrnMethod, k.method);
    ClearUpdateFlags(ctx, kUpdateJobPasswordEdited);
    // Typing marks the password as edited.
    SetWindowTextW(GetDlgItem(page->window, k.control), u"1234");
    EXPECT_EQ(Send(page, k.control, WM_COMMAND, MAKEWPARAM(k.control, EN_CHANGE)), 1);
    EXPECT_EQ(Text(ctx, k.field), u"1234");
    EXPECT_TRUE(GetUpdateFlags(ctx) & kUpdateJobPasswordEdited);
    // No second copy was typed: the two differ, the password is emptied and
    // the dialog stays open on it.
    ui::Click(IDOK);
    ui::AnswerMessageBox(IDOK);
    EXPECT_EQ(Press(page, IDOK), 1);
    EXPECT_EQ(Messages(), std::vector<std::u16string>{String(10034)});
    EXPECT_EQ(Text(ctx, k.field), u"");
    EXPECT_EQ(GetFocus(), GetDlgItem(page->window, k.control));
    WCHAR shown[16] = {};
    GetWindowTextW(GetDlgItem(page->window, k.control), shown, 16);
    EXPECT_EQ(std::u16string(shown), u"");
  }
  // Typed again alike, the password stays and the dialog may close.
  ui::ResetDriver();
  SetOptionValue(ctx, kField_zdmPrnMethod, 1);
  SetWindowTextW(GetDlgItem(page->window, 2245), u"1234");
  Send(page, 2245, WM_COMMAND, MAKEWPARAM(2245, EN_CHANGE));
  ui::AddStep("type the password again",
              [] { SetDlgItemTextW(ui::FindDialogByTemplate(4005), 2527, u"1234"); });
  ui::Click(IDOK);
  EXPECT_EQ(Press(page, IDOK), 0);
  EXPECT_EQ(ui::StuckReport(), "");
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(Text(ctx, kField_zdmJOBPassword), u"1234");
  // An empty password needs no confirmation; Cancel forgets the edit.
  SetWindowTextW(GetDlgItem(page->window, 2245), u"");
  Send(page, 2245, WM_COMMAND, MAKEWPARAM(2245, EN_CHANGE));
  ui::ResetDriver();
  EXPECT_EQ(Press(page, IDOK), 0);
  EXPECT_FALSE(GetUpdateFlags(ctx) & kUpdateJobPasswordEdited);
  AddUpdateFlags(ctx, kUpdateJobPasswordEdited);
  EXPECT_EQ(Press(page, IDCANCEL), 0);
  EXPECT_FALSE(GetUpdateFlags(ctx) & kUpdateJobPasswordEdited);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(JobPagesTest, TheAuthenticationPasswordIsConfirmedBeforeTheItemsReachTheCompanion) {
  PlaceJobCompanion();
  PageRecord* page = Shown(4022, {3003, 3006});
  SetOptionValue(ctx, kField_zdmPrnFuncAuthenticationMode, 1);
  SetText(ctx, kField_wdmAuthenticationUserName, u"alice");
  SetText(ctx, kField_wdmAuthenticationPassword, u"secret");
  ui::Click(IDOK);
  ui::AnswerMessageBox(IDOK);
  EXPECT_EQ(Press(page, IDOK), 1);
  EXPECT_EQ(Messages(), std::vector<std::u16string>{String(12013)});
  EXPECT_EQ(Text(ctx, kField_wdmAuthenticationPassword), u"");
  EXPECT_EQ(Text(ctx, kField_wdmChkAuthenticationPassword), u"");
  EXPECT_EQ(GetFocus(), GetDlgItem(page->window, 3006));
  EXPECT_EQ(CompanionItems(), "") << "nothing is sent while the dialog stays open";
  // Without a password the user name goes alone and the password item is emptied.
  ui::ResetDriver();
  EXPECT_EQ(Press(page, IDOK), 0);
  EXPECT_TRUE(Messages().empty());
  EXPECT_NE(CompanionItems().find("9=alice\n"), std::string::npos) << CompanionItems();
  EXPECT_NE(CompanionItems().find("10=\n"), std::string::npos) << CompanionItems();
}

TEST_F(JobPagesTest, TheNetworkKeyIsConfirmedOnApplyInSecureMode) {
  PageRecord* page = Shown(4019, {2988});
  ctx->currentPageId = 4019;
  EXPECT_EQ(Send(page, 2988, WM_SETFOCUS), 0);
  EXPECT_TRUE(GetUpdateFlags(ctx) & kUpdateNetworkKeyEdited);
  SetText(ctx, kField_wdmAuthenticationNetworkKey, u"k3y");
  NMHDR apply{page->window, 0, UINT(PSN_APPLY)};
  // Outside secure mode the key is taken as typed.
  EXPECT_EQ(Send(page, 0, WM_NOTIFY, 0, LPARAM(&apply)), 0);
  EXPECT_FALSE(GetUpdateFlags(ctx) & kUpdateNetworkKeyEdited);
  EXPECT_EQ(Text(ctx, kField_wdmAuthenticationNetworkKey), u"k3y");
  // In secure mode a key not typed again is refused and the page stays.
  SetOptionValue(ctx, kField_zdmPrnFuncAuthenticationMode, 1);
  SetOptionValue(ctx, kField_zdmPrnFuncAuthenticationSecureMode, 1);
  AddUpdateFlags(ctx, kUpdateNetworkKeyEdited);
  ui::Click(IDOK);
  ui::AnswerMessageBox(IDOK);
  EXPECT_EQ(Send(page, 0, WM_NOTIFY, 0, LPARAM(&apply)), 1);
  EXPECT_EQ(GetWindowLongPtrW(page->window, DWLP_MSGRESULT), PSNRET_INVALID_NOCHANGEPAGE);
  EXPECT_EQ(Messages(), std::vector<std::u16string>{String(12014)});
  EXPECT_EQ(Text(ctx, kField_wdmAuthenticationNetworkKey), u"");
  EXPECT_EQ(Text(ctx, kField_wdmChkAuthenticationNetworkKey), u"");
  EXPECT_EQ(GetFocus(), GetDlgItem(page->window, 2988));
  // Reset forgets the edit.
  NMHDR reset{page->window, 0, UINT(PSN_RESET)};
  EXPECT_EQ(Send(page, 0, WM_NOTIFY, 0, LPARAM(&reset)), 0);
  EXPECT_FALSE(GetUpdateFlags(ctx) & kUpdateNetworkKeyEdited);
}

TEST_F(JobPagesTest, TheDiskLimitIsStoredOnlyWhenItIsANumber) {
  PageRecord* page = Shown(4029, {3110});
  DWORD stored = 0;
  SetOptionValue(ctx, kField_zdmDiskSpace, uint32_t(-1));
  EXPECT_EQ(Press(page, IDOK), 1);
  EXPECT_EQ(GetFocus(), GetDlgItem(page->window, 3110));
  EXPECT_NE(PrinterDword(ctx->printer, u"DiskLimit", &stored), DWORD(ERROR_SUCCESS));
  SetOptionValue(ctx, kField_zdmDiskSpace, 500);
  EXPECT_EQ(Press(page, IDOK), 0);
  ASSERT_EQ(PrinterDword(ctx->printer, u"DiskLimit", &stored), DWORD(ERROR_SUCCESS));
  EXPECT_EQ(stored, 500u);
}


TEST_F(JobPagesTest, HiddenFunctionsAreStoredAndDeletedWhenOff) {
  PageRecord* page = Shown(1065, {});
  DWORD value = 0;
  SetOptionValue(ctx, kField_zdmHidden2Func3, 1);
  SetOptionValue(ctx, kField_zdmHidden2Func4, 1);
  EXPECT_EQ(Press(page, IDOK), 0);
  ASSERT_EQ(PrinterDword(ctx->printer, u"KSFSave", &value), DWORD(ERROR_SUCCESS));
  EXPECT_EQ(value, 1u);
  ASSERT_EQ(PrinterDword(ctx->printer, u"KDFSave", &value), DWORD(ERROR_SUCCESS));
  EXPECT_EQ(value, 1u);
  SetOptionValue(ctx, kField_zdmHidden2Func3, 0);
  EXPECT_EQ(Press(page, IDOK), 0);
  EXPECT_EQ(PrinterDword(ctx->printer, u"KSFSave", &value), DWORD(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(PrinterDword(ctx->printer, u"KDFSave", &value), DWORD(ERROR_SUCCESS));
}

TEST_F(JobPagesTest, AVersionDialogShowsTheSubstituteAndPutsTheRealVersionBack) {
  SetText(ctx, kField_wdmDriverVersion, u"7.72");
  for (uint16_t dialog : {1025, 4027}) {
    for (WORD button : {IDOK, IDCANCEL}) {
      SCOPED_TRACE(testing::Message() << dialog << " closed with " << button);
      PageRecord* page = Page(dialog);
      ASSERT_TRUE(WriteIniString(u"common", u"DummyVersion", u"9.99", GetModelListIniPath(ctx)));
      EXPECT_EQ(Send(page, 0, WM_INITDIALOG), 0);
      EXPECT_EQ(Text(ctx, kField_wdmDriverVersion), u"9.99");
      EXPECT_EQ(Press(page, button), 0);
      EXPECT_EQ(Text(ctx, kField_wdmDriverVersion), u"7.72");
      // Without a substitute the version is left alone.
      ASSERT_TRUE(WriteIniString(u"common", u"DummyVersion", u"", GetModelListIniPath(ctx)));
      EXPECT_EQ(Send(page, 0, WM_INITDIALOG), 0);
      SetText(ctx, kField_wdmDriverVersion, u"7.72");
      EXPECT_EQ(Press(page, button), 0);
      EXPECT_EQ(Text(ctx, kField_wdmDriverVersion), u"7.72");
    }
  }
}

}  // namespace

namespace {

// The version dialog from its template on a sheet: its list shows the
// summary as it is painted, the stored driver and printer versions among it,
// each line in words (no line is a bracketed placeholder).
class VersionDialogWindowTest : public UiSheetTest {};

TEST_F(VersionDialogWindowTest, TheListShowsTheSummaryWithTheStoredDriverVersion) {
  constexpr UINT kDriverVersionLabel = 13332, kDriverName = 13001, kSystemLabel = 13333, kEmulationLabel = 13334;
  SettingsContext* ctx = SheetContext();
  ASSERT_NE(ctx, nullptr);
  SetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmDriverVersion), u"7.72");
  SetFieldString(ctx, FindFieldDescriptor(ctx, kField_zdmSystemVersion), u"1.20");
  SetFieldString(ctx, FindFieldDescriptor(ctx, kField_zdmEmulationVersion), u"3.4.1");
  auto resource = [ctx](UINT id) {
    WCHAR buffer[128] = {};
    LoadResourceString(ctx, id, buffer, 128, 1);
    return std::u16string(buffer);
  };
  const std::u16string label = resource(kDriverVersionLabel);
  ui::AddStep("open the version dialog", [&] { OpenSubDialog(ctx, 4, kDialog_DIALOG_VERSION2, ui::CurrentSheetPage()); });
  ui::Check("the list holds the summary", [&] {
    HWND dialog = ui::FindDialogByTemplate(kDialog_DIALOG_VERSION2);
    ASSERT_TRUE(dialog);
    UpdateWindow(dialog);
    WCHAR text[4096] = {};
    GetDlgItemTextW(dialog, kControl_VERSION2_STATUS_LIST, text, 4096);
    const std::u16string shown = text;
    EXPECT_NE(shown.find(label + u"7.72\r\n"), std::u16string::npos) << zolp::Utf16ToUtf8(shown);
    EXPECT_NE(shown.find(u"\r\n" + resource(kDriverName) + u"\r\n"), std::u16string::npos) << zolp::Utf16ToUtf8(shown);
    EXPECT_NE(shown.find(resource(kSystemLabel) + u"1.20\r\n"), std::u16string::npos) << zolp::Utf16ToUtf8(shown);
    EXPECT_NE(shown.find(resource(kEmulationLabel) + u"3.4.1\r\n"), std::u16string::npos) << zolp::Utf16ToUtf8(shown);
    for (size_t at = 0; at < shown.size(); at = shown.find(u"\r\n", at) + 2) {
      EXPECT_NE(shown[at], u'[') << zolp::Utf16ToUtf8(shown.substr(at));
      if (shown.find(u"\r\n", at) == std::u16string::npos) break;
    }
  });
  ui::Click(IDOK);
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {1002});
}

// The disk limit and the overlay's entry number are numbers typed into the
// edits of their dialogs: a number set before shows as its digits (never as
// text the field cannot hold), and what is typed is the number kept.
TEST_F(VersionDialogWindowTest, NumberEditsShowAndTakeTheirNumbers) {
  const struct {
    uint16_t dialog, edit, field;
  } cases[] = {{4029, 3110, kField_zdmDiskSpace}, {4025, 4000, kField_wdmImageFormNumber}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dialog);
    ui::ResetDriver();
    SettingsContext* ctx = SheetContext();
    ASSERT_NE(ctx, nullptr);
    SetOptionValue(ctx, c.field, 42);
    ui::AddStep("open the dialog", [&] { OpenSubDialog(ctx, 4, c.dialog, ui::CurrentSheetPage()); });
    ui::Check("the number shows", [&] {
      HWND dialog = ui::FindDialogByTemplate(c.dialog);
      ASSERT_TRUE(dialog);
      SetFocus(GetDlgItem(dialog, 2));  // the edit shows the number once it has no focus
      UpdateWindow(dialog);
      WCHAR text[32] = {};
      GetDlgItemTextW(dialog, c.edit, text, 32);
      EXPECT_EQ(std::u16string(text), u"42");
    });
    ui::Check("into the edit", [&] { SetFocus(GetDlgItem(ui::FindDialogByTemplate(c.dialog), c.edit)); });
    ui::PressKeys(VK_END, ui::kNoKeys);
    ui::TypeText(u"0");
    ui::Check("the typed number is kept", [&] { EXPECT_EQ(GetOptionValue(ctx, c.field), 420u); });
    ui::Click(IDOK);
    ui::PressSheetButton(PSBTN_CANCEL);
    RunSheet(ctx, {1002});
    EXPECT_EQ(ui::StuckReport(), "");
  }
}

// The user code confirmation shows the code typed before it, beside its
// label, or says that none was typed; No leaves the code to be typed again.
TEST_F(VersionDialogWindowTest, TheUserCodeConfirmationShowsTheCode) {
  const struct {
    std::u16string code, shown;
  } cases[] = {{u"4711", u"4711"}, {u"", u"(none)"}};
  for (const auto& c : cases) {
    ui::ResetDriver();
    SettingsContext* ctx = SheetContext();
    ASSERT_NE(ctx, nullptr);
    SetFieldString(ctx, FindFieldDescriptor(ctx, kField_zdmLogCode), c.code.c_str());
    INT_PTR answer = 0;
    ui::AddStep("open the confirmation", [&] { answer = OpenSubDialog(ctx, 4, 1028, ui::CurrentSheetPage()); });
    ui::Check("the code shows", [&] {
      HWND dialog = ui::FindDialogByTemplate(1028);
      ASSERT_TRUE(dialog);
      UpdateWindow(dialog);
      WCHAR text[32] = {};
      GetDlgItemTextW(dialog, 4001, text, 32);
      EXPECT_EQ(std::u16string(text), c.shown);
    });
    ui::Click(IDNO);
    ui::PressSheetButton(PSBTN_CANCEL);
    RunSheet(ctx, {1002});
    EXPECT_EQ(answer, IDNO);
    EXPECT_EQ(ui::StuckReport(), "");
  }
}

// As a person reaches it: the code typed in the user-code dialog, then OK,
// is the code the confirmation asks about; No goes back to the typing.
TEST_F(VersionDialogWindowTest, TheConfirmationAsksAboutTheTypedCode) {
  SettingsContext* ctx = SheetContext();
  ASSERT_NE(ctx, nullptr);
  std::u16string shown;
  ui::AddStep("open the user code dialog", [&] { OpenSubDialog(ctx, 4, 1027, ui::CurrentSheetPage()); });
  ui::ClickIn(1027, 4002);
  ui::TypeText(u"1234");
  ui::ClickIn(1027, IDOK);
  ui::Check("the confirmation", [&] {
    HWND dialog = ui::FindDialogByTemplate(1028);
    ASSERT_TRUE(dialog);
    WCHAR text[32] = {};
    GetDlgItemTextW(dialog, 4001, text, 32);
    shown = text;
  });
  ui::Click(IDNO);
  ui::Check("back to the typing", [&] { EXPECT_TRUE(ui::FindDialogByTemplate(1027)); });
  ui::ClickIn(1027, IDCANCEL);
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {1002});
  EXPECT_EQ(shown, u"1234");
  EXPECT_EQ(ui::StuckReport(), "");
}

}  // namespace

namespace {

class SamplePrintTypeDialog : public UiSheetTest {
 protected:
  static constexpr const char16_t* kSample = u"Sample Printer";
  static constexpr uint16_t kPrintTypeDialog = 1019, kBasicPage = 1002, kPrintTypeCombo = 2041,
                            kPrintTypeButton = 2207;
  void SetUp() override {
    UiSheetTest::SetUp();
    AddSamplePrinter(kSample);
  }
};

}  // namespace

// The print type dialog of the sample printer shows what the chosen print
// method asks for, each box with its label, and hides the boxes of the other
// methods (those of one field share a spot): a user ID for every method but
// normal printing, a password for a locked or stored job, a document name
// for a stored or held one, an owner for a stored one. A change of method
// while the dialog is open shows the new method's boxes; the Print Type
// button opens the dialog only while a method other than normal is chosen.
TEST_F(SamplePrintTypeDialog, OnlyTheChosenMethodsBoxesShow) {
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  // Every label, box and text of the dialog that belongs to some method.
  const std::vector<uint16_t> all = {4001, 2241, 4003, 4005, 2245, 2533, 3060, 3108, 4018, 4000, 2532,
                                     3058, 3059, 3107, 2243, 4016, 4017, 4025, 2423, 4015, 4020};
  const struct {
    const char16_t* name;
    uint32_t method;
    std::vector<uint16_t> shown;
  } cases[] = {
      // First as the page chose it.
      {u"Stored Print", 3, {4001, 2241, 4003, 4005, 2533, 4018, 4000, 2532, 4016, 4025, 2423, 4015}},
      {u"Locked Print", 1, {4001, 2241, 4003, 4005, 2245, 4018}},
      {u"Sample Print", 2, {4001, 2241, 4003}},
      {u"Hold Print", 8, {4001, 2241, 4003, 4000, 3058, 4016}},
      {u"Normal Print", 0, {}},
  };
  auto shownOf = [&](HWND dialog) {
    std::vector<uint16_t> shown;
    for (uint16_t id : all)
      if (IsWindowVisible(GetDlgItem(dialog, id))) shown.push_back(id);
    return shown;
  };
  ui::Check("the button is off for normal printing", [] {
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(ui::CurrentSheetPage(), kPrintTypeButton)));
  });
  // Chosen on the page, the Print Type button opens the dialog with the method's boxes.
  ui::ChooseComboText(kPrintTypeCombo, u"Stored Print");
  ui::Click(kPrintTypeButton);
  for (const auto& c : cases) {
    ui::Check(zolp::Utf16ToUtf8(c.name), [&] {
      HWND dialog = ui::FindDialogByTemplate(kPrintTypeDialog);
      ASSERT_TRUE(dialog);
      if (&c != &cases[0]) {
        // Changed while the dialog is open, as the page's combo does.
        SetOptionValue(ctx, kField_zdmPrnMethod, c.method);
        RefreshPage(ctx, FindPageByWindow(ctx, dialog), 1);
      }
      EXPECT_EQ(shownOf(dialog), c.shown);
      // Each box shown stands beside its label, on one line.
      for (auto [label, box] : {std::pair<int, int>{4001, 2241}, {4005, 2245}, {4005, 2533}, {4000, 2532}, {4000, 3058}, {4025, 2423}}) {
        if (!IsWindowVisible(GetDlgItem(dialog, box))) continue;
        RECT l{}, b{};
        GetWindowRect(GetDlgItem(dialog, label), &l);
        GetWindowRect(GetDlgItem(dialog, box), &b);
        EXPECT_TRUE(l.right <= b.left && l.top < b.bottom && l.bottom > b.top) << label << " beside " << box;
      }
    });
  }
  ui::Click(IDCANCEL);
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {kBasicPage}, true);
  EXPECT_EQ(ui::StuckReport(), "");
}
