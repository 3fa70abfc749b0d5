// The old-style file dialogs over real folders: the lists they show, the
// names they return (default extension, several names, patterns that re-list),
// the path check, the hook's say over the dialog's own handling, the errors;
// and the 16-bit file calls and the documents folder beside them.
#include "windows.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "test_root.h"
#include "windows/window_driver.h"

namespace ui = zolp::ui;

namespace {

// Copies a list box's entries out in list order, so the tests compare order as well as content.
// LB_GETTEXT is told no buffer size, hence the MAX_PATH buffer, cleared anew for each entry.
std::vector<std::u16string> Items(HWND dialog, int id) {
  std::vector<std::u16string> items;
  HWND list = GetDlgItem(dialog, id);
  for (LRESULT i = 0, n = SendMessageW(list, LB_GETCOUNT, 0, 0); i < n; ++i) {
    WCHAR text[MAX_PATH] = {};
    SendMessageW(list, LB_GETTEXT, WPARAM(i), LPARAM(text));
    items.push_back(text);
  }
  return items;
}

// Counts the OK and Cancel commands the hook saw and keeps the first OK to
// itself.
int g_hookCommands = 0;
// A nonzero result keeps the message from the dialog's own handling, and zero lets it through. The
// counter is raised before the test, so an OK is kept back only if it is the first command of
// either kind: after a Cancel, an OK would pass.
UINT_PTR CALLBACK CountingHook(HWND, UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_COMMAND || (LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL)) return 0;
  ++g_hookCommands;
  return LOWORD(wParam) == IDOK && g_hookCommands == 1;
}

class FileDialogs : public MachineRootTest {
 protected:
  // The base class runs first, because rootPath needs the machine root in place. The names differ
  // in case and extension so that one listing shows both case-blind matching and filtering.
  void SetUp() override {
    MachineRootTest::SetUp();
    ui::ResetDriver();
    std::filesystem::create_directories(rootPath("c/Work/Sub"));
    for (const char* name : {"a.zst", "B.ZST", "c.txt"}) std::ofstream(rootPath(std::string("c/Work/") + name)) << "x";
  }
  // Goes in the reverse order of SetUp: windows are gone before the driver is reset and before the
  // base class ends the machine root.
  void TearDown() override {
    ui::DestroyAllWindows();
    ui::ResetDriver();
    MachineRootTest::TearDown();
  }

  // The struct points at the fixture's own buffer, so each call that uses it writes its names to
  // file_. The filter is pairs of label and pattern ended by an empty string; the literal's own
  // terminator supplies the last null. The filter index counts from 1, which picks *.zst.
  OPENFILENAMEW Ofn(DWORD flags) {
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFilter = u"Settings\0*.zst\0All\0*.*\0";
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file_;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrInitialDir = u"C:\\Work";
    ofn.lpstrDefExt = u"zst";
    ofn.Flags = flags;
    return ofn;
  }

  WCHAR file_[MAX_PATH] = {};
};

}  // namespace

TEST_F(FileDialogs, ListsTheFolderAndReturnsTheNameWithTheDefaultExtension) {
  OPENFILENAMEW ofn = Ofn(OFN_PATHMUSTEXIST);
  // The checks and typed names are lined up before GetSaveFileNameW, since that call does not
  // return until its dialog closes. They take effect in the order written here.
  ui::Check("the lists", [] {
    HWND d = ui::ModalWindow();
    EXPECT_EQ(Items(d, lst1), (std::vector<std::u16string>{u"a.zst", u"B.ZST"}));
    EXPECT_EQ(Items(d, lst2), (std::vector<std::u16string>{u"C:", u"Work", u"Sub"}));
    // Entry 1 is Work, the open folder; the drive stands above it and its subfolder Sub below.
    EXPECT_EQ(SendDlgItemMessageW(d, lst2, LB_GETCURSEL, 0, 0), 1);
    WCHAR name[32] = {};
    GetDlgItemTextW(d, edt1, name, 32);
    EXPECT_EQ(std::u16string(name), u"*.zst");
  });
  ui::EnterFileName(u"*.txt");  // a pattern lists again
  ui::Check("listed again", [] { EXPECT_EQ(Items(ui::ModalWindow(), lst1), std::vector<std::u16string>{u"c.txt"}); });
  ui::EnterFileName(u"Sub");  // a folder opens, and the name box keeps what was typed
  ui::Check("the subfolder", [] {
    // Sub holds no folders, so the list reads as before, and only the selection, moved from 1 to
    // 2, shows that the folder was opened.
    EXPECT_EQ(Items(ui::ModalWindow(), lst2), (std::vector<std::u16string>{u"C:", u"Work", u"Sub"}));
    EXPECT_EQ(SendDlgItemMessageW(ui::ModalWindow(), lst2, LB_GETCURSEL, 0, 0), 2);
    WCHAR name[32] = {};
    GetDlgItemTextW(ui::ModalWindow(), edt1, name, 32);
    EXPECT_EQ(std::u16string(name), u"Sub");
  });
  // Taken from the open folder Sub, this leads back to C:\Work. The name has no extension, so the
  // default zst is added.
  ui::EnterFileName(u"..\\new");
  EXPECT_TRUE(GetSaveFileNameW(&ofn));
  EXPECT_EQ(ui::StuckReport(), "");
  EXPECT_EQ(std::u16string(file_), u"C:\\Work\\new.zst");
  // "C:\Work\" is 8 characters, so the name starts at 8; "new." takes 4 more, which puts the
  // extension at 12.
  EXPECT_EQ(ofn.nFileOffset, 8);
  EXPECT_EQ(ofn.nFileExtension, 12);
  EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST_F(FileDialogs, SeveralNamesComeBackAfterTheFolderAndAMissingPathIsRefused) {
  OPENFILENAMEW ofn = Ofn(OFN_ALLOWMULTISELECT | OFN_PATHMUSTEXIST);
  // The refused name leaves the dialog open once its message box is answered, so the two files
  // below are chosen in the same dialog.
  ui::EnterFileName(u"C:\\Nowhere\\x.zst");
  ui::AnswerMessageBox(IDOK);
  ui::ChooseFiles({u"a.zst", u"B.ZST"});
  EXPECT_TRUE(GetOpenFileNameW(&ofn));
  EXPECT_EQ(ui::StuckReport(), "");
  ASSERT_EQ(ui::MessageBoxLog().size(), 1u);  // the missing folder
  EXPECT_EQ(std::u16string(file_), u"C:\\Work a.zst B.ZST");
  // "C:\Work" is 7 characters and the space after it one more, so the first file name starts at 8.
  EXPECT_EQ(ofn.nFileOffset, 8);
}

TEST_F(FileDialogs, TheHookAnswersFirstAndCancelAndErrorsAreTold) {
  // The counter is global and the hook's answer depends on it, so it must start from zero here.
  g_hookCommands = 0;
  OPENFILENAMEW ofn = Ofn(OFN_ENABLEHOOK);
  ofn.lpfnHook = CountingHook;
  ui::EnterFileName(u"a.zst");  // the hook keeps this OK to itself
  ui::Click(IDCANCEL);
  EXPECT_FALSE(GetOpenFileNameW(&ofn));
  EXPECT_EQ(ui::StuckReport(), "");
  // The kept OK and the Cancel that closed the dialog.
  EXPECT_EQ(g_hookCommands, 2);
  // A cancelled dialog also returns FALSE; the zero error code is what tells it from a failure.
  EXPECT_EQ(CommDlgExtendedError(), 0u);

  OPENFILENAMEW missing = Ofn(OFN_ENABLETEMPLATE);
  missing.hInstance = GetModuleHandleW(nullptr);
  missing.lpTemplateName = MAKEINTRESOURCEW(4321);
  EXPECT_FALSE(GetOpenFileNameW(&missing));
  EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_FINDRESFAILURE));
  OPENFILENAMEW small = Ofn(0);
  // Too small for the structure, so the call fails before a dialog opens; that is why no input is
  // lined up for it.
  small.lStructSize = 20;
  EXPECT_FALSE(GetOpenFileNameW(&small));
  EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_STRUCTSIZE));
}

TEST_F(FileDialogs, SixteenBitFileCallsAndTheDocumentsFolder) {
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // it is opened below.
  std::ofstream(rootPath("c/Work/data.bin"), std::ios::binary) << "0123456789";
  HFILE f = _lopen("C:\\Work\\data.bin", OF_READ);
  ASSERT_NE(f, HFILE_ERROR);
  EXPECT_EQ(_llseek(f, 4, FILE_BEGIN), 4);
  char buffer[8] = {};
  // Reading three bytes from offset 4 gives "456"; the zeroed buffer supplies the terminator for
  // the string made from it.
  EXPECT_EQ(_lread(f, buffer, 3), 3u);
  EXPECT_EQ(std::string(buffer), "456");
  EXPECT_EQ(_lclose(f), 0);
  EXPECT_EQ(_lopen("C:\\Work\\none.bin", OF_READ), HFILE_ERROR);
  WCHAR documents[MAX_PATH] = {};
  ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, documents), S_OK);
  EXPECT_NE(GetFileAttributesW(documents), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(SHGetFolderPathW(nullptr, 0x7777, nullptr, SHGFP_TYPE_CURRENT, documents), E_INVALIDARG);
}
