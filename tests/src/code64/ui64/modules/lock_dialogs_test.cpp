// The administrator's lock dialog acted on as a user would, the lock commands,
// the locked stamp copies and the lock keys taken out of exported files.
#include <gtest/gtest.h>
#include <string>
#include "control_items.h"
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/system/resource_strings.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "sheets_fixture.h"
#include "ui64/modules/module_procedures.h"
#include "ui64/sheets/sub_dialogs.h"

namespace ui = zolp::ui;

namespace {


// Drives the lock module without opening a sheet: SetUp hangs a bare dialog window and a few child
// controls on the page's record, and the tests call the module's message, command and notify
// procedures directly. Each call is synchronous, so its effect on the settings, the control texts
// and the ini file can be checked on the next line.
class LockDialogTest : public UiSheetTest {
 protected:
  // The base fixture has to be set up first, because the context comes from it, and the ini path
  // and the page record are both looked up through that context.
  void SetUp() override {
    UiSheetTest::SetUp();
    ctx = SheetContext();
    ASSERT_NE(ctx, nullptr);
    ini = GetUserSettingsIniPath(ctx);
    // Everything before the last backslash is the ini's folder. The result is ignored because the
    // folder may already exist, which is fine here.
    CreateDirectoryW(ini.substr(0, ini.rfind(u'\\')).c_str(), nullptr);
    page = FindPageById(ctx, kDialog_DIALOG_LIMITATION);
    // The handle goes into the page record itself, so code that starts from the record reaches
    // this window. It has no WS_VISIBLE style and stays hidden.
    page->window = CreateWindowExW(0, u"#32770", u"", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    // The edit boxes receive the texts that Text reads back; the two check boxes in the next loop
    // are those that Click works on.
    for (uint16_t id : {3142, 3146, 3144, 3150, 3154}) Place(id, u"Edit", ES_READONLY);
    for (uint16_t id : {3147, 3151}) Place(id, u"Button", BS_AUTOCHECKBOX);
  }
  // Destroying the parent window destroys the child controls with it. The handle in the page
  // record is then cleared so that no dead window stays there, and the base fixture is torn down
  // last.
  void TearDown() override {
    if (page->window) DestroyWindow(page->window);
    page->window = nullptr;
    UiSheetTest::TearDown();
  }

  // Creates a child window for a control the page's record already lists, and stores its handle
  // there. The id is passed in the menu argument, which is how a child window gets the id that
  // GetDlgItem and CheckDlgButton search for. The record must exist, since the lookup is not
  // checked.
  ControlRecord* Place(uint16_t controlId, const char16_t* className, DWORD style) {
    ControlRecord* control = FindControlByControlId(ctx, page, controlId);
    control->window = CreateWindowExW(0, className, u"", WS_CHILD | WS_VISIBLE | style, 10, 10, 100, 20, page->window,
                                      HMENU(UINT_PTR(controlId)), nullptr, nullptr);
    return control;
  }
  // Returns the module procedure's own result. A null control stands for a message to the dialog
  // as a whole, as with WM_INITDIALOG or IDOK.
  int Send(ControlRecord* control, UINT message, WPARAM wParam) {
    return LockModuleMessageProc(ctx, page, control, message, wParam, 0, nullptr);
  }
  // A real click would toggle an auto check box before the parent is notified. No click happens
  // here, so the wanted state is set first and the BN_CLICKED notification is then sent by hand,
  // with the id in the low word and the code in the high word.
  int Click(uint16_t controlId, UINT state) {
    ControlRecord* control = FindControlByControlId(ctx, page, controlId);
    CheckDlgButton(page->window, controlId, state);
    return Send(control, WM_COMMAND, MAKEWPARAM(controlId, BN_CLICKED));
  }
  std::u16string Text(uint16_t controlId) {
    WCHAR text[1025] = {};
    GetWindowTextW(GetDlgItem(page->window, controlId), text, 1025);
    return text;
  }
  // Builds the expected text from the value through the field's own choice mapping and the string
  // resources, so the tests hold no literal wording for it.
  std::u16string ChoiceText(uint16_t field, uint32_t value) {
    WCHAR text[1025] = {};
    LoadResourceString(ctx, FieldValueToChoice(ctx, FindFieldDescriptor(ctx, field), value), text, 1025, 0);
    return text;
  }
  std::u16string Read(const std::u16string& file, const char16_t* section, const std::u16string& key) {
    WCHAR text[64] = {};
    GetPrivateProfileStringW(section, key.c_str(), u"<none>", text, 64, file.c_str());
    return text;
  }
  uint64_t Get(uint16_t field) { return GetOptionValue(ctx, field); }
  void Set(uint16_t field, uint64_t value) { SetOptionValue(ctx, field, value); }
  void WritePrinterKey(const char16_t* key, const char16_t* value) {
    WriteIniString(GetPrinterSection(ctx), key, value, ini.c_str());
  }

  SettingsContext* ctx = nullptr;
  PageRecord* page = nullptr;
  std::u16string ini;
};

}  // namespace

// The resolution to lock (2) differs from the one held in the info field (1), so OK has to ask.
// Cancel leaves the 1 and the changed flag alone; confirming copies the 2 over and raises the
// flag.
TEST_F(LockDialogTest, ConfirmationCanKeepTheDialogOpen) {
  Set(kField_zdmLockDstResolutionBoth, 2);
  Set(kField_wdmLock007Info, 1);
  // The log keeps growing, so the tests compare against its size beforehand rather than against a
  // fixed count.
  const size_t before = ui::MessageBoxLog().size();
  // The answer is set before the message is sent, because the box opens and closes inside the Send
  // call.
  ui::AnswerMessageBox(IDCANCEL);
  EXPECT_EQ(Send(nullptr, WM_COMMAND, IDOK), 1);  // stays open
  ASSERT_EQ(ui::MessageBoxLog().size(), before + 1);
  const ui::MessageBoxRecord& box = ui::MessageBoxLog().back();
  // The button layout is a number in the masked bits, not a set of flags: MB_YESNOCANCEL (3) also
  // contains the bit of MB_OKCANCEL (1), so the whole masked value is compared.
  EXPECT_EQ(box.style & MB_TYPEMASK, UINT(MB_OKCANCEL));
  // MB_ICONWARNING is 0x30, which shares bits with the error icon (0x10) and the question icon
  // (0x20). Comparing with the full value rules those two out.
  EXPECT_EQ(box.style & MB_ICONWARNING, UINT(MB_ICONWARNING));
  EXPECT_EQ(box.caption, kPrinter);
  EXPECT_EQ(Get(kField_wdmLock007Info), 1u);
  EXPECT_EQ(ctx->workArea->dialogs.lockSettingsChanged, 0u);

  ui::AnswerMessageBox(IDOK);
  EXPECT_EQ(Send(nullptr, WM_COMMAND, IDOK), 0);  // closes as usual
  EXPECT_EQ(Get(kField_wdmLock007Info), 2u);
  EXPECT_EQ(ctx->workArea->dialogs.lockSettingsChanged, 1u);
}

// The dialog itself, opened from its template on a sheet: OK asks, and the
// dialog closes once the warning is confirmed; Cancel in the warning keeps it.
class LockDialogWindowTest : public UiSheetTest {};

// Only queues a script up to the RunSheet call, which plays it on the open sheet. The steps
// capture locals by reference, so these must live until RunSheet returns.
TEST_F(LockDialogWindowTest, ConfirmingTheWarningClosesTheDialog) {
  SettingsContext* ctx = SheetContext();
  ASSERT_NE(ctx, nullptr);
  SetOptionValue(ctx, kField_zdmLockDstResolutionBoth, 2);
  SetOptionValue(ctx, kField_wdmLock007Info, 1);
  // Starts at a value that differs from IDOK, so the later check proves that OpenSubDialog really
  // returned.
  INT_PTR result = -2;
  size_t boxes = 0;
  // OpenSubDialog returns once the dialog has closed, so the following steps run while this one is
  // still waiting. The box count is taken first, before the dialog can raise anything.
  ui::AddStep("open the lock dialog", [&] {
    boxes = ui::MessageBoxLog().size();
    result = OpenSubDialog(ctx, 4, kDialog_DIALOG_LIMITATION, ui::CurrentSheetPage());
  });
  ui::Click(IDOK);
  ui::AnswerMessageBox(IDCANCEL);
  ui::Check("the warning's Cancel keeps the dialog", [&] {
    EXPECT_TRUE(ui::FindDialogByTemplate(kDialog_DIALOG_LIMITATION));
    ASSERT_EQ(ui::MessageBoxLog().size(), boxes + 1);
    EXPECT_EQ(GetOptionValue(ctx, kField_wdmLock007Info), 1u);
  });
  ui::Click(IDOK);
  ui::AnswerMessageBox(IDOK);
  ui::Check("the warning's OK closes it", [&] {
    EXPECT_EQ(result, IDOK);
    EXPECT_FALSE(ui::FindDialogByTemplate(kDialog_DIALOG_LIMITATION));
    // Two boxes in all: one answered with Cancel, one with OK.
    EXPECT_EQ(ui::MessageBoxLog().size(), boxes + 2);
    EXPECT_EQ(GetOptionValue(ctx, kField_wdmLock007Info), 2u);
    EXPECT_EQ(ctx->workArea->dialogs.lockSettingsChanged, 1u);
  });
  // The sheet has to be closed by the script as well, otherwise RunSheet would have nothing to end
  // it.
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {1002}, true);
  // Expectations inside a step that did not run cannot fail, so an empty report is needed for the
  // checks above to count.
  EXPECT_EQ(ui::StuckReport(), "");
}

// Each lock info field is given the current value of the setting it belongs to, so the text
// expected in the edit box can be worked out from that setting.
TEST_F(LockDialogTest, OpeningShowsTheLockedValuesAndThePreset) {
  Set(kField_wdmLock001Info, Get(kField_dmDefaultSource));
  Set(kField_wdmLock006Info, Get(kField_zdmPrnMethod));
  Set(kField_zdmLock000InfoBitNupKindAll, 0);
  Set(kField_wdmLock003Info, Get(kField_zdmNUPPOSTKind));
  WritePrinterKey(u"PresetList2Name", u"Office draft");
  WritePrinterKey(u"PresetList2Comment", u"Two-sided, grey");
  // Choice 119 is preset 0, so 121 means preset 121 - 119 = 2, whose texts were written under
  // PresetList2 above.
  Set(kField_zdmPresetNo, 121);
  EXPECT_EQ(Send(nullptr, WM_INITDIALOG, 0), 0);
  const std::u16string tray = ChoiceText(kField_dmDefaultSource, uint32_t(Get(kField_dmDefaultSource)));
  // Without this, the next comparison would also pass if both texts were empty.
  EXPECT_FALSE(tray.empty());
  EXPECT_EQ(Text(3142), tray);
  EXPECT_EQ(Text(3144), ChoiceText(kField_zdmPrnMethod, uint32_t(Get(kField_zdmPrnMethod))));
  EXPECT_EQ(Text(3150), ChoiceText(kField_zdmNUPPOSTKind, uint32_t(Get(kField_zdmNUPPOSTKind))));
  WCHAR text[600] = {};
  GetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmPresetName), text);
  EXPECT_EQ(std::u16string(text), u"Office draft");
  GetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmPresetComment), text);
  EXPECT_EQ(std::u16string(text), u"Two-sided, grey");

  // A name longer than its 37-byte field is cut, with its terminator inside.
  WritePrinterKey(u"PresetList2Name", std::u16string(100, u'n').c_str());
  EXPECT_EQ(Send(nullptr, WM_INITDIALOG, 0), 0);
  GetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmPresetName), text);
  EXPECT_EQ(std::u16string(text), std::u16string(36, u'n'));

  // The preset chosen through the field's value map (stored as its index) is found too.
  WritePrinterKey(u"PresetList2Name", u"Office draft");
  SetOptionChoice(ctx, kField_zdmPresetNo, 121);
  EXPECT_EQ(Send(nullptr, WM_INITDIALOG, 0), 0);
  GetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmPresetName), text);
  EXPECT_EQ(std::u16string(text), u"Office draft");

  // No stored preset chosen (118), or one past the sixteenth: both texts cleared.
  for (uint64_t preset : {118u, 135u}) {
    // Old text is planted first, so an empty result shows that opening the dialog cleared it. The
    // sixteenth preset is choice 119 + 15 = 134, which makes 135 the first one past the end.
    SetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmPresetName), u"stale");
    Set(kField_zdmPresetNo, preset);
    EXPECT_EQ(Send(nullptr, WM_INITDIALOG, 0), 0);
    GetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmPresetName), text);
    EXPECT_EQ(std::u16string(text), u"") << preset;
  }
}

TEST_F(LockDialogTest, CheckBoxesSetTheirLockBits) {
  // Resolution: the box's state decides.
  EXPECT_EQ(Click(3147, BST_CHECKED), 1);
  EXPECT_EQ(Get(kField_zdmLock000InfoBitResolution), 1u);
  EXPECT_EQ(Click(3147, BST_UNCHECKED), 1);
  EXPECT_EQ(Get(kField_zdmLock000InfoBitResolution), 0u);

  // All n-up kinds: a click whose state already matches does nothing.
  Set(kField_zdmLock000InfoBitNupKindAll, 0);
  // Marker text: it survives if the click is ignored and is replaced if the handler refreshes the
  // box.
  SetWindowTextW(GetDlgItem(page->window, 3150), u"untouched");
  EXPECT_EQ(Click(3151, BST_UNCHECKED), 0);
  EXPECT_EQ(Text(3150), u"untouched");
  EXPECT_EQ(Click(3151, BST_CHECKED), 1);
  EXPECT_EQ(Get(kField_zdmLock000InfoBitNupKindAll), 1u);
  EXPECT_NE(Text(3150), u"untouched");
  EXPECT_EQ(Click(3151, BST_CHECKED), 0);
  // Clearing the box goes back to locking a single n-up kind, so the info field is given a known
  // value whose text must then appear.
  Set(kField_wdmLock003Info, Get(kField_zdmNUPPOSTKind));
  EXPECT_EQ(Click(3151, BST_UNCHECKED), 1);
  EXPECT_EQ(Get(kField_zdmLock000InfoBitNupKindAll), 0u);
  EXPECT_EQ(Text(3150), ChoiceText(kField_zdmNUPPOSTKind, uint32_t(Get(kField_zdmNUPPOSTKind))));
}

TEST_F(LockDialogTest, CommandsFollowTheLocks) {
  // Print methods 2, 5 and 7 are never remembered.
  struct Case {
    // The rows build on each other and must keep their order: method 2 leaves the 1 of the row
    // before it, and 5 and 7 both leave the 3.
    uint64_t method, remembered;
  } cases[] = {{1, 1}, {2, 1}, {3, 3}, {5, 3}, {7, 3}, {4, 4}};
  for (const Case& c : cases) {
    Set(kField_zdmPrnMethod, c.method);
    EXPECT_EQ(LockModuleDialogCommand(ctx, 326, nullptr), 1);
    EXPECT_EQ(Get(kField_zdmLockPrnMethod), c.remembered) << c.method;
  }

  // Without the default settings locked, the stamp and function commands do nothing.
  Set(kField_zdmLock000InfoBitDefault, 0);
  // An arbitrary stamp number that must still be there after each refused command.
  Set(kField_zdmWmID, 9);
  for (uint16_t command : {318, 322, 10000, 11993}) {
    EXPECT_EQ(LockModuleDialogCommand(ctx, command, nullptr), 0) << command;
    EXPECT_EQ(Get(kField_zdmWmID), 9u) << command;
  }
  EXPECT_EQ(LockModuleDialogCommand(ctx, 312, nullptr), 1);  // the common lock commands still answer
  EXPECT_EQ(LockModuleDialogCommand(ctx, 324, nullptr), 0);
}

TEST_F(LockDialogTest, LockedStampCopiesAreWrittenRestoredAndDeleted) {
  // Stores stamp 0 with kind 1 and stamp 1 with kind 2, so the two copies can be told apart.
  for (int n = 0; n < 2; ++n) {
    Set(kField_zdmWmKind, uint64_t(n + 1));
    ASSERT_EQ(SaveStampByIndex(ctx, n), 1);
  }
  // Neither value matches a stored stamp, so the checks after the notification would reveal
  // settings left over from writing the copies.
  Set(kField_zdmWmKind, 0);
  Set(kField_zdmWmID, 5);
  EXPECT_EQ(LockModuleNotify(ctx, 61, nullptr, nullptr), 1);
  EXPECT_EQ(Get(kField_zdmWmKind), 0u);  // the settings are as they were
  EXPECT_EQ(Get(kField_zdmWmID), 5u);
  WCHAR section[64];
  // Index 1 is the second stamp; its locked copy lives in a section named like the stamp's own
  // with "Lock" appended. The name is copied into a string, which leaves the buffer free for reuse
  // below.
  const std::u16string second = std::u16string(FormatStampSection(section, 1, ctx)) + u"Lock";
  EXPECT_EQ(Read(ini, second.c_str(), GetFieldIniKey(ctx, kField_zdmWmKind)), u"2");

  // The stamp a user changed afterwards comes back as it was locked.
  Set(kField_zdmWmKind, 3);
  // The stamp's own section now says 3 while its locked copy still says 2. Command 319 must
  // therefore bring back 2, and it selects stamp 1.
  ASSERT_EQ(SaveStampByIndex(ctx, 1), 1);
  Set(kField_zdmLock000InfoBitDefault, 1);
  EXPECT_EQ(LockModuleDialogCommand(ctx, 319, nullptr), 1);
  EXPECT_EQ(Get(kField_zdmWmKind), 2u);
  EXPECT_EQ(Get(kField_zdmWmID), 1u);

  EXPECT_EQ(LockModuleNotify(ctx, 62, nullptr, nullptr), 1);
  // A result of zero characters means the section is gone or has no keys left.
  EXPECT_EQ(GetPrivateProfileSectionW(second.c_str(), section, 64, ini.c_str()), 0u);
  WCHAR own[64];
  FormatStampSection(own, 1, ctx);
  EXPECT_EQ(Read(ini, own, GetFieldIniKey(ctx, kField_zdmWmKind)), u"3");  // the stamp itself stays
}

TEST_F(LockDialogTest, ExportedFilesLoseTheLockKeysOfLockedSettings) {
  const std::u16string folder = ini.substr(0, ini.rfind(u'\\')) + u"\\export";
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::u16string shared = GetSharedSection(ctx);
  const std::u16string trayLock = std::u16string(GetFieldIniKey(ctx, kField_dmDefaultSource)) + u"Lock";
  const std::u16string mediaLock = std::u16string(GetFieldIniKey(ctx, kField_zdmMediaType)) + u"Lock";
  const std::u16string resolutionLock = std::u16string(GetFieldIniKey(ctx, kField_zdmDstResolutionBoth)) + u"Lock";
  // One index character per preset file: twelve of them, matching the Count written below, with B
  // as the last.
  const std::u16string presetFiles = u"0123456789AB";
  // For example, code 00000Z, index B and extension zsd give the name Z00000ZB.zsd in the export
  // folder.
  auto file = [&](const char16_t* code, char16_t index, const char16_t* extension) {
    return folder + u"\\Z" + code + index + u"." + extension;
  };
  for (char16_t c : presetFiles) {
    WriteIniString(shared.c_str(), trayLock.c_str(), u"4", file(u"00000Z", c, u"zsd").c_str());
    WriteIniString(shared.c_str(), mediaLock.c_str(), u"1", file(u"00000Z", c, u"zsd").c_str());
  }
  // The code 000010 follows 00000Z when counting through 0 to 9 and then A to Z: the last Z wraps
  // to 0 and carries 1 to the left.
  for (char16_t c : std::u16string(u"01"))
    WriteIniString(shared.c_str(), resolutionLock.c_str(), u"3", file(u"000010", c, u"zsq").c_str());
  WritePrinterKey(u"Count", u"12");
  WritePrinterKey(u"QualityCount", u"2");
  Set(kField_zdmLock000InfoBitTray, 1);
  // Media is left unlocked as the counterexample: its lock key must survive in the same files that
  // lose the tray's.
  Set(kField_zdmLock000InfoBitMedia, 0);
  Set(kField_zdmLock000InfoBitResolution, 1);

  // The package path as the export leaves it: the last preset file.
  std::u16string path = file(u"00000Z", u'B', u"zsd");
  EXPECT_EQ(LockModuleNotify(ctx, 63, path.data(), nullptr), 1);
  for (char16_t c : presetFiles) {
    EXPECT_EQ(Read(file(u"00000Z", c, u"zsd"), shared.c_str(), trayLock), u"<none>") << char(c);
    EXPECT_EQ(Read(file(u"00000Z", c, u"zsd"), shared.c_str(), mediaLock), u"1") << char(c);
  }
  // The quality files carry the next code; the caller's path is left as it was.
  EXPECT_EQ(LockModuleNotify(ctx, 64, path.data(), nullptr), 1);
  EXPECT_EQ(path, file(u"00000Z", u'B', u"zsd"));
  for (char16_t c : std::u16string(u"01"))
    EXPECT_EQ(Read(file(u"000010", c, u"zsq"), shared.c_str(), resolutionLock), u"<none>") << char(c);

  // A path too short to hold a code: nothing to advance, nothing breaks.
  std::u16string shortPath = u"a.zsq";
  EXPECT_EQ(LockModuleNotify(ctx, 64, shortPath.data(), nullptr), 1);
}

// On the sample printer the lock's resolution list names the printer's
// resolutions that a lock can hold, and a choice keeps its resolution code.
class SampleLockDialogTest : public SampleSheetTest {};

TEST_F(SampleLockDialogTest, TheResolutionListOffersThePrintersResolutionsByName) {
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  // Filled by the steps while the dialog is open and compared after RunSheet, when the windows are
  // gone.
  std::vector<std::u16string> offered;
  std::u16string shown;
  uint64_t chosen = 0;
  ui::AddStep("open the lock dialog", [&] { OpenSubDialog(ctx, 4, kDialog_DIALOG_LIMITATION, ui::CurrentSheetPage()); });
  ui::Check("the resolution list", [&] {
    HWND combo = GetDlgItem(ui::FindDialogByTemplate(kDialog_DIALOG_LIMITATION), 3148);
    ASSERT_TRUE(combo);
    offered = ComboItems(combo);
    // CB_GETCURSEL gives -1 when nothing is selected; the text then stays empty and the comparison
    // at the end fails.
    const LRESULT at = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    if (at >= 0) shown = ComboText(combo, int(at));
  });
  ui::ChooseComboText(3148, u"300 dpi");
  // Read while the dialog is still open, before Cancel closes it.
  ui::Check("the code chosen", [&] { chosen = GetOptionValue(ctx, kField_zdmLockDstResolutionBoth); });
  ui::Click(IDCANCEL);
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {1002});
  EXPECT_EQ(ui::StuckReport(), "");
  EXPECT_EQ(offered, (std::vector<std::u16string>{u"300 dpi", u"600 dpi"}));
  EXPECT_EQ(shown, u"600 dpi");
  // The stored value is a resolution code, not a list position: "300 dpi" is item 0 of the list,
  // yet its code is 1.
  EXPECT_EQ(chosen, 1u) << "the code of 300 dpi";
}
