// The file dialogs of the file-dialog pages, driven as a user does: the
// name rules and messages of the save page, several files on the open page
// against the preset limit, the delete button's in-use test and its marks,
// and the spool-folder chooser.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/printer_data/registry_access.h"
#include "persistence/settings_files/settings_file_transfer.h"
#include "persistence/system/resource_strings.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/context/option_helpers.h"
#include "settings/fields/field_ids.h"
#include "sheets_fixture.h"
#include "ui64/modules/preset_list_entries.h"
#include "ui64/sheets/sub_dialogs.h"

namespace ui = zolp::ui;

namespace {

constexpr int kModalDialog = 4;

// Pads to two digits, so 3 gives "03" and the names made from it sort in the order of their
// numbers.
std::u16string Number(int i) {
  WCHAR text[16];
  wsprintfW(text, u"%02d", i);
  return text;
}

bool Exists(const std::u16string& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

// What the file-dialog tests share: a context with an empty preset list, folders the dialogs open
// in, and a way to name the messages shown by their resource ids.
class FileDialogTest : public UiSheetTest {
 protected:
  // Returns null when no context could be made, so each test asserts the result before using it.
  // The settings folder is created here because the tests save their presets' files into it.
  SettingsContext* FileContext() {
    SettingsContext* ctx = SheetContext();
    if (!ctx) return nullptr;
    CreateDirectoryW(u"C:\\_zolp", nullptr);
    ResetPresetList(ctx);
    return ctx;
  }

  // Creates the folder as well as storing it, so the dialog has a real folder to open in and the
  // tests can save files there. A folder that already exists does no harm, as the result is
  // ignored.
  static void SetLastFolder(SettingsContext* ctx, const WCHAR* key, const WCHAR* folder) {
    CreateDirectoryW(folder, nullptr);
    WriteIniString(GetPrinterSection(ctx), key, folder, GetUserSettingsIniPath(ctx));
  }

  static std::u16string Message(SettingsContext* ctx, UINT id) {
    WCHAR text[kTextBufferChars] = {};
    LoadResourceString(ctx, id, text, kTextBufferChars, 0);
    return text;
  }

  // The ids of the messages shown, by their texts.
  static std::vector<UINT> MessagesShown(SettingsContext* ctx) {
    std::vector<UINT> ids;
    for (const ui::MessageBoxRecord& m : ui::MessageBoxLog()) {
      // A text that matches none of the ids stays 0, which no test expects, so an unknown message
      // fails the comparison of the lists.
      UINT found = 0;
      for (UINT id : {10023u, 10024u, 10025u, 10026u, 10027u, 10028u, 10043u, 10049u, 374u, 375u})
        if (m.text == Message(ctx, id)) found = id;
      ids.push_back(found);
      EXPECT_EQ(m.caption, kPrinter);
      // The mask 0xF0 keeps only the icon bits, so a box passes whichever buttons it has.
      EXPECT_EQ(m.style & 0xF0u, UINT(MB_ICONWARNING));
    }
    return ids;
  }

  // A settings file saved from the current settings.
  static void SaveFile(SettingsContext* ctx, const std::u16string& path) {
    // The ASSERT leaves only this helper, not the test that calls it; it also needs the function
    // to return void.
    ASSERT_EQ(SaveSettingsToFile(ctx->printer, path.c_str(), kTransferSettings, ctx), 1);
  }

  // A path that cannot be mapped and a file that cannot be opened both give an empty string.
  static std::string Bytes(const std::u16string& path) {
    std::string host;
    if (!zolp::MapPath(path, host)) return {};
    std::ifstream in(host, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(FileDialogTest, TheSavePageAddsTheExtensionAsksToChangeAWrongOneAndRefusesLongNames) {
  // 259 - 9 - 4 leaves 246 letters. The full path of 259 characters would just fit MAX_PATH with
  // its terminator, and the page still refuses it with message 10024.
  const std::u16string longName(259 - 9 - 4, u'n');  // "C:\saves\" + name + ".zst": 259 characters
  struct Case {
    const char* name;
    std::u16string typed;
    std::vector<UINT> messages;
    int answer;             // to the message shown, when there is one
    const char16_t* saved;  // the file made, or none
  } cases[] = {
      {"no extension", u"name", {}, 0, u"C:\\saves\\name.zst"},
      {"wrong extension changed", u"other.txt", {10025}, IDOK, u"C:\\saves\\other.zst"},
      {"wrong extension kept", u"kept.txt", {10025}, IDCANCEL, nullptr},
      {"too long", longName + u".zst", {10024}, IDOK, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::ResetDriver();
    SettingsContext* ctx = FileContext();
    ASSERT_TRUE(ctx);
    SetLastFolder(ctx, u"ZstSavePath", u"C:\\saves");
    // The steps are queued first, because OpenSubDialog runs the dialog modally and returns only
    // when it is closed.
    ui::EnterFileName(c.typed);
    if (c.answer) ui::AnswerMessageBox(c.answer);
    // A refused name leaves the dialog open, so a case that saves nothing needs Cancel to end it,
    // and the result is then 0.
    if (!c.saved) ui::Click(IDCANCEL);
    INT_PTR result = OpenSubDialog(ctx, kModalDialog, 4009, nullptr);
    EXPECT_EQ(ui::StuckReport(), "");
    EXPECT_EQ(MessagesShown(ctx), c.messages);
    EXPECT_EQ(result, c.saved ? 1 : 0);
    if (c.saved) {
      EXPECT_TRUE(Exists(c.saved));
      EXPECT_EQ(std::u16string(GetLastChosenFilePath(ctx)), c.saved);
      WCHAR folder[MAX_PATH] = {};
      // A successful save also stores its folder under ZstSavePath, the key that set the starting
      // folder above.
      ReadIniString(GetPrinterSection(ctx), u"ZstSavePath", u"", folder, MAX_PATH, GetUserSettingsIniPath(ctx));
      EXPECT_EQ(std::u16string(folder), u"C:\\saves");
    }
    // Checked in every case: refusing the change of extension must write neither the name as typed
    // nor the changed one.
    EXPECT_FALSE(Exists(u"C:\\saves\\kept.txt"));
    EXPECT_FALSE(Exists(u"C:\\saves\\kept.zst"));
  }
}

TEST_F(FileDialogTest, SeveralFilesOnTheOpenPageMayNotTakeThePresetsPastSixteen) {
  SettingsContext* ctx = FileContext();
  ASSERT_TRUE(ctx);
  for (int i = 0; i < 5; ++i) {
    std::u16string file = u"C:\\_zolp\\p" + Number(i) + u".zst";
    SaveFile(ctx, file);
    AppendPresetListEntry(ctx, file.c_str(), (u"Preset " + Number(i)).c_str(), u"");
  }
  // Must come before the files are saved, as it creates C:\open.
  SetLastFolder(ctx, u"OpenFilePath", u"C:\\open");
  std::vector<std::u16string> names;
  for (int i = 0; i < 12; ++i) {
    names.push_back(u"m" + Number(i) + u".zst");
    SaveFile(ctx, u"C:\\open\\" + names.back());
  }
  // Twelve with five presets: refused, the dialog stays.
  ui::ChooseFiles(names);
  ui::Click(IDCANCEL);
  EXPECT_EQ(OpenSubDialog(ctx, kModalDialog, 4001, nullptr), 0);
  EXPECT_EQ(MessagesShown(ctx), std::vector<UINT>{10049});
  // Eleven pass, each loaded on trial.
  ui::ResetDriver();
  // Five presets and twelve files would make 17, one past the limit of 16; dropping m11.zst leaves
  // eleven and exactly 16.
  names.pop_back();
  ui::ChooseFiles(names);
  EXPECT_EQ(OpenSubDialog(ctx, kModalDialog, 4001, nullptr), 1);
  EXPECT_EQ(ui::StuckReport(), "");
  EXPECT_TRUE(ui::MessageBoxLog().empty());
  EXPECT_EQ(ctx->workArea->subDialogResult, 1u);
  std::vector<std::u16string> chosen = GetLastChosenFiles(ctx);
  ASSERT_EQ(chosen.size(), 11u);
  EXPECT_EQ(chosen.front(), u"C:\\open\\m00.zst");
  EXPECT_EQ(chosen.back(), u"C:\\open\\m10.zst");
}

TEST_F(FileDialogTest, DeletingAFileInUseIsRefusedAndOnlyFilesOfTheSettingsFoldersAreMarked) {
  SettingsContext* ctx = FileContext();
  ASSERT_TRUE(ctx);
  std::vector<std::u16string> listed = {u"C:\\_zolp\\p00.zst", u"C:\\_zolp\\p01.zst"};
  CreateDirectoryW(u"C:\\elsewhere", nullptr);
  const std::u16string outside = u"C:\\elsewhere\\x.zst";
  for (const std::u16string& f : listed) SaveFile(ctx, f);
  SaveFile(ctx, outside);
  // Saved but never added to the preset list, so it is the one file here that is not in use.
  SaveFile(ctx, u"C:\\_zolp\\free.zst");
  // The outside file joins the list last, so that the first two entries are the files in the
  // settings folder, which the check of the marks relies on.
  listed.push_back(outside);
  for (const std::u16string& f : listed) AppendPresetListEntry(ctx, f.c_str(), u"P", u"");
  // Taken after the file is listed as a preset, so the comparison at the end shows only what the
  // delete page did to it.
  const std::string outsideBefore = Bytes(outside);
  SetLastFolder(ctx, u"SaveFilePath", u"C:\\_zolp");
  struct Case {
    const char* name;
    std::u16string typed;
    std::vector<UINT> messages;
    bool deleted;
  } cases[] = {
      {"a preset's file", u"p01.zst", {375}, false},
      {"a listed file outside the settings folders", outside, {375}, false},
      {"a missing file", u"gone.zst", {10027}, false},
      {"a free file", u"free", {10028}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::ResetDriver();
    ui::EnterFileName(c.typed, 5003);
    ui::AnswerMessageBox(IDOK);
    if (!c.deleted) ui::Click(IDCANCEL);
    OpenSubDialog(ctx, kModalDialog, 4002, nullptr);
    EXPECT_EQ(ui::StuckReport(), "");
    EXPECT_EQ(MessagesShown(ctx), c.messages);
    for (const std::u16string& f : listed) EXPECT_TRUE(Exists(f));
    // The free file must survive every case but the last. The deleting case has to stay last, as a
    // case after it would find the file gone.
    EXPECT_EQ(Exists(u"C:\\_zolp\\free.zst"), !c.deleted);
  }
  // The default of 7 tells a mark that was written as 0 from one that is missing. The file outside
  // must have no mark, so its bytes are compared instead.
  for (size_t i = 0; i < 2; ++i) EXPECT_EQ(ReadIniInt(u"ZOLP", u"USED", 7, listed[i].c_str()), 0u);
  EXPECT_EQ(Bytes(outside), outsideBefore);
}

TEST_F(FileDialogTest, TheSpoolFolderChooserStoresTheFolderOrEmptyForTheDefault) {
  SettingsContext* ctx = FileContext();
  ASSERT_TRUE(ctx);
  WCHAR windows[MAX_PATH] = {};
  GetWindowsDirectoryW(windows, MAX_PATH);
  // The chooser's starting folder is created so that the relative name in the first case has a
  // base: two levels up from a Temp folder such as C:\Windows\Temp is C:\, which leads to
  // C:\spool.
  const std::u16string temp = std::u16string(windows) + u"\\Temp";
  CreateDirectoryW(temp.c_str(), nullptr);
  CreateDirectoryW(u"C:\\spool", nullptr);
  // The chooser opens in the temporary folder while nothing is stored.
  struct Case {
    const char* name;
    int button;             // 2887 the default folder, else OK with the folder typed
    const char16_t* typed;  // the name box keeps it, and OK on it again chooses the folder it opened
    const char16_t* stored;
  } cases[] = {
      {"a folder named from the one shown", IDOK, u"..\\..\\spool", u"C:\\spool"},
      {"a folder", IDOK, u"C:\\spool", u"C:\\spool"},
      {"the default temporary folder", 2887, nullptr, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::ResetDriver();
    // Stores an empty string, just its terminator, before each case, so a folder left by the case
    // before cannot pass for this one's result.
    SetPrinterDataTyped(ctx->printer, u"", sizeof(WCHAR), REG_SZ, u"SpoolDirectory");
    if (c.button == 2887) ui::Click(2887);
    else ui::EnterFileName(c.typed);
    ui::Click(IDOK);  // the folder now shown is chosen
    OpenSubDialog(ctx, kModalDialog, 4015, nullptr);
    EXPECT_EQ(ui::StuckReport(), "");
    // Starts as "?" so that a read which writes nothing is not mistaken for the empty string that
    // stands for the default folder.
    WCHAR value[MAX_PATH] = {u'?'};
    EXPECT_EQ(GetPrinterDataValue(ctx->printer, value, sizeof value, u"SpoolDirectory"), 1);
    EXPECT_EQ(std::u16string(value), c.stored);
  }
}
