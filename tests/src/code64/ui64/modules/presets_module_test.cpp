// The presets module: the save-preset dialog's name check, the maintenance
// dialog's move, delete, add-from-file and refresh with the INI after each,
// the buttons' enable state, and the preset and check lists.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>
#include "description/option_model/option_model_access.h"
#include "files/path_map.h"
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/modules/general_module.h"
#include "persistence/settings_files/settings_file_transfer.h"
#include "persistence/system/resource_strings.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/catalogue/control_extra_records.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/context/feature_modules.h"
#include "settings/context/module_events.h"
#include "settings/context/option_helpers.h"
#include "settings/fields/field_ids.h"
#include "sheets_fixture.h"
#include "ui64/controls/check_and_preset_lists.h"
#include "ui64/controls/control_binding.h"
#include "ui64/controls/control_dispatch.h"
#include "ui64/install/user_install.h"
#include "ui64/modules/preset_list_entries.h"
#include "ui64/modules/preset_names.h"
#include "ui64/modules/preset_restore_list.h"
#include "ui64/modules/presets_module.h"
#include "ui64/services/control_lookups.h"
#include "ui64/services/preset_files.h"
#include "ui64/sheets/sheet_commit.h"

namespace ui = zolp::ui;

namespace {

// One constant serves as the printer's name and as the section name in both places the presets are
// kept: the user's INI, which holds the list, and each .zst file, which holds that preset's
// settings. Changing it moves the lookups in all of them together.
constexpr char16_t kPresetPrinter[] = u"Preset Printer";
// The value of zdmPresetNo that stands for no stored preset. It lies directly below the first
// preset's value, so a choice minus kFirstPreset gives an entry's index only when the choice is
// not this one.
constexpr uint32_t kNoPreset = 118;
// Preset i is chosen by the value 119 + i: preset 2 is 121, and the sixteenth and last possible
// preset, index 15, is 134. The list items carry the same values as their item data.
constexpr uint32_t kFirstPreset = 119;

// Fixture whose presets carry their own number in every part: preset 2 is named "Preset 2", has
// the comment "Comment 2", the file p02.zst and output tray 2. A mixed-up entry or a wrongly
// loaded file therefore shows as a number that does not fit. Expected results are read back from
// the INI, and the module is driven through its message procedure or the functions of its lists,
// with control windows made by hand.
class PresetsTest : public UiSheetTest {
 protected:
  // A printer of the sample description with the preset lists' options, its
  // controls bound and the presets module in its module list.
  SettingsContext* PresetContext() {
    AddPrinterWithOptions(kPresetPrinter, "preset_options.zpd");
    SettingsContext* ctx = SheetContext(kPresetPrinter);
    if (!ctx) return nullptr;
    // The tests call the module's procedures directly, so this makes sure that the printer's
    // module table really leads to them. EXPECT is used because ASSERT cannot return from a
    // function that has a result.
    const FeatureModule& row = ctx->workArea->modules->rows[kModulePresets];
    EXPECT_EQ(row.windowMessage, &PresetModuleMessageProc);
    EXPECT_EQ(row.notify, &PresetModuleNotify);
    // The result is ignored because the folder may already be there. It has to exist before
    // MakePresets saves its files into it.
    CreateDirectoryW(u"C:\\_zolp", nullptr);
    ResetPresetList(ctx);
    return ctx;
  }

  // PresetContext with n presets.
  SettingsContext* WithPresets(int n) {
    // A null context is passed on instead of being reported here, so each caller has to check it
    // with ASSERT_TRUE before using it.
    SettingsContext* ctx = PresetContext();
    if (ctx) MakePresets(ctx, n);
    return ctx;
  }

  // The number is padded to two digits, so FileOf(1) is p01.zst and FileOf(12) is p12.zst. Tests
  // that look for a file by its bare name, such as p02.zst in the write log, rely on this form.
  static std::u16string FileOf(int i) {
    WCHAR path[64];
    wsprintfW(path, u"C:\\_zolp\\p%02d.zst", i);
    return path;
  }
  // n presets "Preset i" with comment "Comment i", each file with output tray i.
  static void MakePresets(SettingsContext* ctx, int n) {
    // Entries are appended at the end of the list, so preset i lands at index i only if the list
    // was empty before. Callers that build a list for the second time call ResetPresetList first.
    for (int i = 0; i < n; ++i) {
      // The tray is set before the save so that it goes into this preset's file; a later load of
      // preset 2 can then be recognised by tray 2. The context itself is left with tray n - 1, so
      // a test that compares the tray sets its own value first.
      SetOptionValue(ctx, kField_zdmOutputTrayID, uint64_t(i));
      // A failed ASSERT leaves this helper, not the test that called it: the test goes on with a
      // shorter list.
      ASSERT_EQ(SaveSettingsToFile(ctx->printer, FileOf(i).c_str(), kTransferSettings, ctx), 1);
      std::u16string name = u"Preset " + Number(i), comment = u"Comment " + Number(i);
      AppendPresetListEntry(ctx, FileOf(i).c_str(), name.c_str(), comment.c_str());
    }
  }
  static std::u16string Number(int i) {
    WCHAR text[16];
    wsprintfW(text, u"%d", i);
    return text;
  }
  static std::u16string Ini(SettingsContext* ctx, const std::u16string& key) {
    WCHAR text[1025] = {};
    GetPrivateProfileStringW(kPresetPrinter, key.c_str(), u"<none>", text, 1025, GetUserSettingsIniPath(ctx));
    return text;
  }
  // The names of the presets in list order, as the INI holds them.
  static std::vector<std::u16string> Names(SettingsContext* ctx) {
    std::vector<std::u16string> names;
    // Reads as far as the stored count goes, so entries left over behind the count do not show up
    // here. A comparison with an expected order thus checks the count as well.
    for (int i = 0, n = GetPresetCount(ctx); i < n; ++i) names.push_back(Ini(ctx, u"PresetList" + Number(i) + u"Name"));
    return names;
  }
  // Each entry still names the file of its name.
  static void ExpectEntriesWhole(SettingsContext* ctx) {
    // The expected file and comment are derived from the number in the entry's name, not from its
    // index, so the check also holds after moves and deletes. "Renamed 3" at index 2 must still
    // have p03.zst and "Comment 3".
    for (int i = 0, n = GetPresetCount(ctx); i < n; ++i) {
      std::u16string name = Ini(ctx, u"PresetList" + Number(i) + u"Name");
      std::u16string number = name.substr(name.rfind(u' ') + 1);
      // std::stoi would throw on a text without digits and end the test there. Such an entry is
      // reported and skipped instead, so the remaining ones are still checked.
      if (number.empty() || number.find_first_not_of(u"0123456789") != std::u16string::npos) {
        ADD_FAILURE() << "entry " << i << " is no preset of the list (a blank entry inside the count)";
        continue;
      }
      EXPECT_EQ(Ini(ctx, u"PresetList" + Number(i)), FileOf(std::stoi(std::string(number.begin(), number.end()))));
      EXPECT_EQ(Ini(ctx, u"PresetList" + Number(i) + u"Comment"), u"Comment " + number);
    }
  }

  // The maintenance dialog's list and edits as windows, the list filled by
  // its own initialisation. The page itself is not shown, so that nothing
  // attaches the controls again.
  PageRecord* MaintenancePage(SettingsContext* ctx) {
    // Each call makes new windows and points the control records at them, so a test that loops
    // over cases gets a dialog without selection or text from the case before. The preset list has
    // to be in the INI already, because the last step fills the list box from it.
    PageRecord* page = FindPageById(ctx, 1007);
    EXPECT_TRUE(page);
    if (!page) return nullptr;
    HWND holder = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    struct Child {
      // 2139 is the preset list, 2145 the name edit and 2146 the comment edit. The list has
      // LBS_NOTIFY, the style with which a list box reports selection changes to its parent.
      const char16_t* cls;
      WORD id;
      DWORD style;
    } children[] = {{u"ListBox", 2139, LBS_NOTIFY}, {u"Edit", 2145, 0}, {u"Edit", 2146, 0}};
    for (const Child& c : children) {
      HWND w = CreateWindowExW(0, c.cls, u"", WS_CHILD | WS_VISIBLE | c.style, 0, 0, 200, 40, holder,
                               reinterpret_cast<HMENU>(UINT_PTR(c.id)), nullptr, nullptr);
      // The helpers below and the module reach the windows through the control records, so the
      // handle has to be stored there. A control the page does not have is passed over here.
      if (ControlRecord* control = FindControlByControlId(ctx, page, c.id)) control->window = w;
    }
    // The windows must be attached before this, since the initialisation fills the list box
    // through its record.
    Refill(ctx);
    return page;
  }
  // The list shows the stored presets again, as attaching it does.
  static void Refill(SettingsContext* ctx) {
    ControlRecord* list = List(ctx);
    InitPresetList(ctx, FindPageById(ctx, 1007), list);
  }
  static ControlRecord* List(SettingsContext* ctx) { return FindControlByControlId(ctx, FindPageById(ctx, 1007), 2139); }
  // LB_GETCURSEL gives LB_ERR, which is -1, when nothing is selected, so the result has to be
  // checked before it is used as an index.
  static int Selected(SettingsContext* ctx) { return int(SendMessageW(List(ctx)->window, LB_GETCURSEL, 0, 0)); }
  // LB_SETCURSEL moves the selection without sending LBN_SELCHANGE. The module does not hear of it
  // and loads nothing, which is what sets this apart from Pick.
  static void SelectItem(SettingsContext* ctx, int i) { SendMessageW(List(ctx)->window, LB_SETCURSEL, WPARAM(i), 0); }
  // Item i chosen as a user chooses it: selected, and the list told.
  static void Pick(SettingsContext* ctx, PageRecord* page, int i) {
    // The selection comes first: the notification carries the control id and the code but not the
    // item, so the handler has to ask the list box which item was chosen.
    SelectItem(ctx, i);
    PresetListCommand(ctx, page, List(ctx), MAKEWPARAM(2139, LBN_SELCHANGE), 0);
  }
  // What another sheet's delete of preset i leaves in the INI: the entries
  // after it one up, the count one less.
  static void DeletedElsewhere(SettingsContext* ctx, int i) {
    // The count is read once, before anything is written, since it bounds the copying and gives
    // the new count.
    const int n = GetPresetCount(ctx);
    const WCHAR* ini = GetUserSettingsIniPath(ctx);
    // Going upwards, each entry is read before it is overwritten. With five presets and i = 1,
    // entries 2, 3 and 4 are copied to 1, 2 and 3 and the count becomes 4. Entry 4 stays behind
    // the count as a leftover. The INI is written directly, so the open dialog is not told of the
    // change.
    for (int k = i; k < n - 1; ++k)
      for (const char16_t* suffix : {u"", u"Name", u"Comment"})
        WritePrivateProfileStringW(kPresetPrinter, (u"PresetList" + Number(k) + suffix).c_str(),
                                   Ini(ctx, u"PresetList" + Number(k + 1) + suffix).c_str(), ini);
    WritePrivateProfileStringW(kPresetPrinter, u"Count", Number(n - 1).c_str(), ini);
  }
  // Text typed over the whole of a maintenance edit (2145 the name, 2146 the
  // comment), as a user types it; the field holds it as the edit stores it.
  static void Type(SettingsContext* ctx, WORD id, const char16_t* text) {
    HWND edit = FindControlByControlId(ctx, FindPageById(ctx, 1007), id)->window;
    // Selecting everything and sending a backspace empties the edit before the new characters
    // arrive. An empty text thus leaves an empty edit, which is how the empty name is entered.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, WM_CHAR, 0x08, 0);
    for (const char16_t* c = text; *c; ++c) SendMessageW(edit, WM_CHAR, *c, 0);
    // The field is set as well because the module takes the name and comment from the option
    // fields. Any id other than 2145 is taken for the comment edit.
    SetText(ctx, id == 2145 ? kField_wdmPresetName : kField_wdmPresetComment, text);
  }
  // A click on a control of the page as the page reports it to the modules.
  static int Press(SettingsContext* ctx, PageRecord* page, WORD id, WORD code = BN_CLICKED) {
    // The control id goes into the low word of wParam and the notification code into the high
    // word, as Windows packs WM_COMMAND; edits are left by passing EN_KILLFOCUS. A result of 1
    // means that the module answered the message, 0 that the control's own handling follows.
    ControlRecord* control = FindControlByControlId(ctx, page, id);
    EXPECT_TRUE(control) << id;
    return PresetModuleMessageProc(ctx, page, control, WM_COMMAND, MAKEWPARAM(id, code), 0, nullptr);
  }
  // What each message box showed, by the string it was made from.
  std::u16string String(SettingsContext* ctx, UINT id) {
    // The expected text is loaded by its id at run time, so a reworded string does not break the
    // comparisons: they check which message was shown, not how it is phrased.
    WCHAR text[1025] = {};
    LoadResourceString(ctx, id, text, 1025, 0);
    return text;
  }
  // Returns the texts in the order the boxes appeared. Tests call ui::ResetDriver before the step
  // they look at, so that boxes of earlier steps are not counted.
  std::vector<std::u16string> Shown() {
    std::vector<std::u16string> texts;
    for (const auto& m : ui::MessageBoxLog()) texts.push_back(m.text);
    return texts;
  }
};

// The preset values double as string ids: 119 + i is both the choice of preset i and the id of the
// string holding its INI key. If the strings and the key functions drifted apart, a list built
// from the one would not find the entries written through the other.
TEST_F(PresetsTest, TheStringsOfThePresetKeysAreTheKeysTheListsWrite) {
  SettingsContext* ctx = PresetContext();
  ASSERT_TRUE(ctx);
  for (int i = 0; i < 16; ++i) {
    WCHAR key[32];
    EXPECT_EQ(String(ctx, 119 + i), std::u16string(FormatPresetKey(key, i, 0)));
  }
  // The eight quality keys follow directly on the sixteen preset keys: 119 to 134 are presets, 135
  // to 142 qualities.
  for (int i = 0; i < 8; ++i) {
    WCHAR key[32];
    EXPECT_EQ(String(ctx, 135 + i), std::u16string(FormatQualityKey(key, i)));
  }
}

// The dialog's OK reaches the module as a WM_COMMAND with no control. The module then compares the
// typed name with the stored presets and either accepts, with zdmPresetNo naming the target, or
// returns 1 so that the dialog stays open. Saving is a separate step, so the count must not change
// here.
TEST_F(PresetsTest, TheSaveDialogChoosesItsTargetOrKeepsTheDialogOpen) {
  SettingsContext* ctx = PresetContext();
  ASSERT_TRUE(ctx);
  PageRecord* page = FindPageById(ctx, 1032);
  ASSERT_TRUE(page);
  // The outcome depends on the name together with the current preset. With no current preset,
  // "Preset 2" leads to the overwrite question; with preset 2 current it passes unasked; the name
  // of a preset other than the current one is refused. A full list refuses a new name only when
  // there is no current preset, since saving under the current one needs no seventeenth entry.
  struct Case {
    const char* what;
    int presets;
    uint32_t current;
    const char16_t* name;
    int answer;    // to the overwrite question, 0 when none is asked
    UINT message;  // the refusal shown, 0 for none
    int staysOpen;
    uint32_t chosen;  // zdmPresetNo afterwards
  } cases[] = {
      {"a new name with room", 3, kNoPreset, u"Mine", 0, 0, 0, kNoPreset},
      {"a new name with 16 presets", 16, kNoPreset, u"Mine", 0, 10049, 1, kNoPreset},
      {"the current preset under its own name", 3, kFirstPreset + 2, u"Preset 2", 0, 0, 0, kFirstPreset + 2},
      {"the current preset under a new name", 16, kFirstPreset + 2, u"Mine", 0, 0, 0, kFirstPreset + 2},
      {"the name of another preset than the current", 3, kFirstPreset + 2, u"Preset 1", 0, 10052, 1,
       kFirstPreset + 2},
      {"preset 0 is never overwritten", 3, kNoPreset, u"Preset 0", 0, 10024, 1, kNoPreset},
      {"preset 0 as the current preset", 3, kFirstPreset, u"Preset 0", 0, 10024, 1, kFirstPreset},
      {"overwriting another preset, declined", 3, kNoPreset, u"Preset 2", IDNO, 10032, 1, kNoPreset},
      {"overwriting another preset, confirmed", 3, kNoPreset, u"Preset 2", IDYES, 10032, 0, kFirstPreset + 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Each case starts from a list of its own size, 3 or 16, so nothing stored for one case can
    // decide the next.
    ResetPresetList(ctx);
    MakePresets(ctx, k.presets);
    ui::ResetDriver();
    // An answer is queued only when a box is expected. A plain refusal is closed with OK, the
    // overwrite question with the case's IDYES or IDNO.
    if (k.message) ui::AnswerMessageBox(k.answer ? k.answer : IDOK);
    SetOptionChoice(ctx, kField_zdmPresetNo, k.current);
    SetText(ctx, kField_wdmPresetName, k.name);
    EXPECT_EQ(PresetModuleMessageProc(ctx, page, nullptr, WM_COMMAND, IDOK, 0, nullptr), k.staysOpen);
    // Confirming an overwrite redirects the save: "Preset 2" with no current preset takes the
    // value from 118 to 121. In every other case the value stays as it was set.
    EXPECT_EQ(GetOptionChoice(ctx, kField_zdmPresetNo), k.chosen);
    std::vector<std::u16string> expected;
    if (k.message) expected.push_back(String(ctx, k.message));
    EXPECT_EQ(Shown(), expected);
    EXPECT_EQ(GetPresetCount(ctx), k.presets) << "the check itself stores nothing";
  }
  // A read-only preset file is not a target either.
  WritePrivateProfileStringW(kPresetPrinter, u"Readonly", u"1", FileOf(2).c_str());
  // The list still holds the three presets of the last case. The same name and current preset were
  // accepted in the table above, so the Readonly mark in p02.zst alone makes the difference; it is
  // refused with the same string as preset 0.
  ui::ResetDriver();
  ui::AnswerMessageBox(IDOK);
  SetOptionChoice(ctx, kField_zdmPresetNo, kFirstPreset + 2);
  SetText(ctx, kField_wdmPresetName, u"Preset 2");
  EXPECT_EQ(PresetModuleMessageProc(ctx, page, nullptr, WM_COMMAND, IDOK, 0, nullptr), 1);
  EXPECT_EQ(Shown(), std::vector<std::u16string>{String(ctx, 10024)});
}

TEST_F(PresetsTest, TheSaveDialogProposesANameWhenTheCurrentOneIsTaken) {
  SettingsContext* ctx = WithPresets(2);
  ASSERT_TRUE(ctx);
  PageRecord* page = FindPageById(ctx, 1032);
  ControlRecord* edit = FindControlByControlId(ctx, page, 2452);  // the name edit
  ASSERT_TRUE(edit && edit->field.entry);
  // The edit must be bound to the very field the name check reads. Were it bound to another, the
  // check would judge an old name while the user sees the new one.
  EXPECT_EQ(edit->field.entry, FindFieldDescriptor(ctx, kField_wdmPresetName))
      << "the typed name goes where the check reads it";
  ControlRecord* comment = FindControlByControlId(ctx, page, 2453);
  ASSERT_TRUE(comment);
  EXPECT_EQ(comment->field.entry, FindFieldDescriptor(ctx, kField_wdmPresetComment));
  SetText(ctx, kField_wdmPresetName, u"Preset 1");
  // On opening, a name that is already in the list is replaced by a proposal: string 564 put in
  // front of it. The user can then press OK without running into the question about overwriting.
  PresetModuleMessageProc(ctx, page, nullptr, WM_INITDIALOG, 0, 0, nullptr);
  WCHAR text[64] = {};
  GetFieldString(ctx, edit->field.entry, text);
  EXPECT_EQ(std::u16string(text), String(ctx, 564) + u"Preset 1");
  SetText(ctx, kField_wdmPresetName, u"Something new");
  PresetModuleMessageProc(ctx, page, nullptr, WM_INITDIALOG, 0, 0, nullptr);
  GetFieldString(ctx, edit->field.entry, text);
  EXPECT_EQ(std::u16string(text), u"Something new") << "a free name is left as it is";
  // Settings changed by a command make the save a new preset.
  SetOptionChoice(ctx, kField_zdmPresetNo, kFirstPreset + 1);
  // The flag marks settings that were changed by a command. They no longer match the chosen
  // preset, so the next message the module gets drops the choice from 120 to 118.
  AddUpdateFlags(ctx, 0x10000000);
  // WM_NULL asks for nothing itself, so the change of the choice can come only from the flag being
  // looked at on the way in. The flag has to be cleared with it, or a preset chosen later would be
  // dropped as well.
  PresetModuleMessageProc(ctx, page, nullptr, WM_NULL, 0, 0, nullptr);
  EXPECT_EQ(GetOptionChoice(ctx, kField_zdmPresetNo), kNoPreset);
  EXPECT_EQ(GetUpdateFlags(ctx) & 0x10000000, 0u);
}

// The option offers a value for each of sixteen presets, but the list may show just those the INI
// count covers; the rest would be rows without a file.
TEST_F(PresetsTest, TheMaintenanceListShowsTheStoredPresetsOnly) {
  SettingsContext* ctx = WithPresets(3);
  ASSERT_TRUE(ctx);
  PageRecord* page = MaintenancePage(ctx);
  ASSERT_TRUE(page);
  HWND list = List(ctx)->window;
  ASSERT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 3) << "sixteen values offered, three stored";
  for (int i = 0; i < 3; ++i) {
    WCHAR key[32] = {};
    // The list box text is the entry's key, not the name the user sees. The name and the comment
    // are looked up for drawing as columns 1 and 2, and the item data carries the preset's choice
    // value.
    SendMessageW(list, LB_GETTEXT, WPARAM(i), LPARAM(key));
    EXPECT_EQ(std::u16string(key), u"PresetList" + Number(i));
    EXPECT_EQ(SendMessageW(list, LB_GETITEMDATA, WPARAM(i), 0), LRESULT(kFirstPreset + i));
    WCHAR text[1025];
    EXPECT_EQ(std::u16string(GetPresetListItemText(ctx, List(ctx), i, 1, text)), u"Preset " + Number(i));
    EXPECT_EQ(std::u16string(GetPresetListItemText(ctx, List(ctx), i, 2, text)), u"Comment " + Number(i));
  }
}

// Preset 0 keeps the first place, so it cannot be moved and preset 1 cannot go above it. For the
// others a move exchanges two neighbouring entries with file, name and comment: preset 2 moved up
// becomes entry 1, the selection follows it, and the choice becomes 120.
TEST_F(PresetsTest, MovingKeepsPresetZeroFirstAndSwapsWholeEntries) {
  SettingsContext* ctx = WithPresets(4);
  ASSERT_TRUE(ctx);
  PageRecord* page = MaintenancePage(ctx);
  ASSERT_TRUE(page);
  using Order = std::vector<std::u16string>;
  const Order start{u"Preset 0", u"Preset 1", u"Preset 2", u"Preset 3"};
  struct Case {
    const char* what;
    int selected;
    WORD button;
    Order after;
    int selectedAfter;
  } cases[] = {
      {"preset 0 does not move down", 0, 2144, start, 0},
      {"preset 0 does not move up", 0, 2143, start, 0},
      {"preset 1 does not move above preset 0", 1, 2143, start, 1},
      {"the last does not move down", 3, 2144, start, 3},
      {"preset 2 moves up", 2, 2143, {u"Preset 0", u"Preset 2", u"Preset 1", u"Preset 3"}, 1},
      {"preset 1 moves down", 1, 2144, {u"Preset 0", u"Preset 2", u"Preset 1", u"Preset 3"}, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Back to the start order.
    if (Names(ctx) != start) {
      // Rebuilt only when the case before changed the order; the refused moves leave the list as
      // the next case needs it.
      ResetPresetList(ctx);
      MakePresets(ctx, 4);
    }
    Pick(ctx, page, k.selected);
    // A refused move is answered with 1 too: the module has dealt with the click, it just changes
    // nothing.
    EXPECT_EQ(Press(ctx, page, k.button), 1);
    EXPECT_EQ(Names(ctx), k.after);
    ExpectEntriesWhole(ctx);
    EXPECT_EQ(Selected(ctx), k.selectedAfter);
    if (k.after != start) {
      EXPECT_EQ(GetControlChoice(ctx, List(ctx)), kFirstPreset + k.selectedAfter);
      EXPECT_EQ(Text(ctx, kField_wdmPresetName), k.after[size_t(k.selectedAfter)]) << "its name is shown";
    }
  }
}

// A confirmed delete closes the gap by moving the later entries up. The selection stays at the
// same index, or goes to the new last entry when the last was deleted: of four presets, deleting
// index 3 selects 2, deleting index 1 selects 1, which is now "Preset 2".
TEST_F(PresetsTest, DeletingAsksFirstAndSelectsTheEntryThatTookItsPlace) {
  SettingsContext* ctx = PresetContext();
  ASSERT_TRUE(ctx);
  // The question comes from the option node attached to the delete button, not from the module's
  // own code. Without the node no box would be asked for, and the counts of boxes below would fail
  // for a reason that is hard to see.
  ASSERT_TRUE(FindControlByControlId(ctx, FindPageById(ctx, 1007), 2140)->optionNode)
      << "the description's rule asks before a preset is deleted";
  struct Case {
    const char* what;
    int selected;
    int answer;
    std::vector<std::u16string> after;
    int selectedAfter;
  } cases[] = {
      {"the last: the new last is selected", 3, IDOK, {u"Preset 0", u"Preset 1", u"Preset 2"}, 2},
      {"a middle one: the next moves into its place", 1, IDOK, {u"Preset 0", u"Preset 2", u"Preset 3"}, 1},
      {"declined: nothing goes", 2, IDCANCEL, {u"Preset 0", u"Preset 1", u"Preset 2", u"Preset 3"}, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ResetPresetList(ctx);
    MakePresets(ctx, 4);
    PageRecord* page = MaintenancePage(ctx);
    ui::ResetDriver();
    ui::AnswerMessageBox(k.answer);
    Pick(ctx, page, k.selected);
    EXPECT_EQ(Press(ctx, page, 2140), 1);
    EXPECT_EQ(ui::MessageBoxLog().size(), 1u) << "the rule's question";
    EXPECT_EQ(Names(ctx), k.after);
    EXPECT_EQ(Ini(ctx, u"Count"), Number(int(k.after.size())));
    ExpectEntriesWhole(ctx);
    // Only the confirmed cases leave three presets. The freed fourth entry is written as an empty
    // value, which Ini tells apart from a removed key.
    if (k.after.size() == 3) {
      EXPECT_EQ(Ini(ctx, u"PresetList3"), u"") << "the last entry is emptied";
    }
    EXPECT_EQ(Selected(ctx), k.selectedAfter);
    if (k.answer == IDOK) {
      EXPECT_EQ(GetControlChoice(ctx, List(ctx)), kFirstPreset + k.selectedAfter);
      EXPECT_EQ(Text(ctx, kField_wdmPresetName), k.after[size_t(k.selectedAfter)]) << "the preset is loaded";
    }
  }
  // Preset 0 is not deleted: the module leaves the click alone and asks nothing.
  ResetPresetList(ctx);
  MakePresets(ctx, 2);
  PageRecord* page = MaintenancePage(ctx);
  ui::ResetDriver();
  Pick(ctx, page, 0);
  // The result 0 differs from the 1 of a declined delete: here the module does not take the click
  // at all, so no question is asked and the count stays at 2.
  EXPECT_EQ(Press(ctx, page, 2140), 0);
  EXPECT_TRUE(ui::MessageBoxLog().empty());
  EXPECT_EQ(GetPresetCount(ctx), 2);
}

// A deleted preset goes from its settings file too, so that nothing that
// reads the files (a repair of a lost list) lists it again: the printer's
// section, and the file when no list names it and nothing else is left in
// it, also for a preset marked read-only. A file that this printer's preset
// or quality list still names, or that lies outside the user's settings
// folder (a preset added from a file elsewhere), stays as it is; one another
// printer's list names (by another spelling or through a link) stays,
// without this printer's section.
TEST_F(PresetsTest, ADeletedPresetGoesFromItsFile) {
  SettingsContext* ctx = PresetContext();
  ASSERT_TRUE(ctx);
  // Two locations are needed: one in the settings folder and one outside it. The cases hold
  // references to these strings, so they have to outlive the table.
  const std::u16string ownFile = FileOf(1), elsewhere = u"C:\\Shared\\p01.zst";
  struct Case {
    const char* what;
    const std::u16string& file;
    // Runs after MakePresets, since it changes the list and the files that were just made. The
    // lambdas capture by reference and are called while the captured variables are still alive.
    std::function<void()> before;
    // The two flags give three outcomes: both false, the file is gone; file without preset, the
    // file remains for others but this printer's section is removed; both true, the file is
    // untouched.
    bool fileStays, presetStays;
  } cases[] = {
      {"a file of its own", ownFile, [] {}, false, false},
      {"a file that keeps another printer's preset too", ownFile,
       [&] { WritePrivateProfileStringW(u"Other Printer", u"ZstMachine", u"109", ownFile.c_str()); }, true, false},
      {"a file the list names again", ownFile,
       [&] { AppendPresetListEntry(ctx, ownFile.c_str(), u"Preset 1 again", u"Comment 1"); }, true, true},
      {"a read-only preset", ownFile,
       [&] { WritePrivateProfileStringW(kPresetPrinter, u"Readonly", u"1", ownFile.c_str()); }, false, false},
      {"a preset added from a file elsewhere", elsewhere,
       [&] {
         // Preset 1 is made to come from elsewhere by copying its file and pointing the entry at
         // the copy. The name and comment of the entry stay, so it is picked and deleted like the
         // others.
         CreateDirectoryW(u"C:\\Shared", nullptr);
         CopyFileW(ownFile.c_str(), elsewhere.c_str(), FALSE);
         WritePrivateProfileStringW(kPresetPrinter, u"PresetList1", elsewhere.c_str(), GetUserSettingsIniPath(ctx));
       },
       true, true},
      // A user quality's file added as a preset, then that preset deleted.
      {"a file the printer's quality list names", ownFile,
       [&] {
         WritePrivateProfileStringW(kPresetPrinter, u"QualityList0", ownFile.c_str(), GetUserSettingsIniPath(ctx));
         WritePrivateProfileStringW(kPresetPrinter, u"QualityCount", u"1", GetUserSettingsIniPath(ctx));
       },
       true, true},
      {"a file another printer's preset list names, spelt otherwise", ownFile,
       [&] {
         // This spelling differs in case and holds an extra ".\", yet it names p01.zst. Comparing
         // the stored paths as plain strings would miss that and delete a file the other printer
         // still uses.
         WritePrivateProfileStringW(u"Other Printer", u"PresetList0", u"c:\\_ZOLP\\.\\P01.ZST", GetUserSettingsIniPath(ctx));
         WritePrivateProfileStringW(u"Other Printer", u"Count", u"1", GetUserSettingsIniPath(ctx));
       },
       true, false},
      {"a file another printer's quality list names through a link", ownFile,
       [&] {
         std::string target, link;
         // symlink works on host paths, so both Windows paths are mapped first. A failed ASSERT in
         // here ends the lambda alone, and the case then goes on without its link.
         ASSERT_TRUE(zolp::MapPath(ownFile, target));
         ASSERT_TRUE(zolp::MapPath(u"C:\\_zolp\\link.zst", link));
         ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
         WritePrivateProfileStringW(u"Other Printer", u"QualityList0", u"C:\\_zolp\\link.zst", GetUserSettingsIniPath(ctx));
         WritePrivateProfileStringW(u"Other Printer", u"QualityCount", u"1", GetUserSettingsIniPath(ctx));
       },
       true, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const std::u16string& file = k.file;
    // A null key removes the whole section and a null value removes the single key. Without this,
    // the list of "Other Printer" or the quality entry from an earlier case would still name
    // p01.zst and keep it from being deleted.
    WritePrivateProfileStringW(u"Other Printer", nullptr, nullptr, GetUserSettingsIniPath(ctx));
    WritePrivateProfileStringW(kPresetPrinter, u"QualityList0", nullptr, GetUserSettingsIniPath(ctx));
    DeleteFileW(u"C:\\_zolp\\link.zst");
    ResetPresetList(ctx);
    MakePresets(ctx, 3);
    k.before();
    PageRecord* page = MaintenancePage(ctx);
    ui::ResetDriver();
    ui::AnswerMessageBox(IDOK);
    Pick(ctx, page, 1);
    EXPECT_EQ(Press(ctx, page, 2140), 1);
    // The entry leaves the list in every case, whatever becomes of the file: index 1 now holds the
    // former preset 2.
    EXPECT_EQ(Names(ctx)[1], u"Preset 2");
    WCHAR machine[16] = {};
    // A missing file gives the empty default just as a missing section does, so this one read
    // serves both the cases where the file goes and those where only the section is taken out.
    GetPrivateProfileStringW(kPresetPrinter, u"ZstMachine", u"", machine, 16, file.c_str());
    EXPECT_EQ(GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES, k.fileStays);
    EXPECT_EQ(machine[0] != 0, k.presetStays);
    EXPECT_NE(GetFileAttributesW(FileOf(2).c_str()), INVALID_FILE_ATTRIBUTES) << "the other presets' files stay";
    // A file that was kept can still hold another printer's section. It is removed so that the
    // next case begins with a p01.zst written anew by MakePresets.
    DeleteFileW(file.c_str());
  }
}

// Another sheet deletes a preset while this one's maintenance dialog (or its
// sheet, for an overwrite) shows the list as it was. A change then acts on
// the preset picked where it stands now; when that preset is gone the
// dialog says the list changed, shows it as it is, and writes nothing.
TEST_F(PresetsTest, ChangesMadeAfterAnotherSheetDeletedAPresetActOnThePresetPicked) {
  // With five presets, preset 3 picked and entry 1 deleted elsewhere, preset 3 now stands at index
  // 2. Acting on index 3 would hit "Preset 4" instead, so the module has to find the picked preset
  // again before it writes. If the picked one itself was deleted, no entry may be changed in its
  // place.
  SettingsContext* ctx = PresetContext();
  ASSERT_TRUE(ctx);
  enum Action { kRename, kMoveUp, kMoveDown, kDelete, kOverwrite };
  using Order = std::vector<std::u16string>;
  struct Case {
    const char* what;
    Action action;
    // Both indices count in the list as it was before the other sheet's delete. The expected names
    // already include that delete, so a case that is told of the change expects just its effect.
    int picked;
    int deletedElsewhere;
    Order after;  // the names, as the INI holds them then
    bool told;    // the list changed
  } cases[] = {
      {"rename after an earlier preset went", kRename, 3, 1, {u"Preset 0", u"Preset 2", u"Renamed 3", u"Preset 4"}, false},
      {"rename of a preset gone", kRename, 3, 3, {u"Preset 0", u"Preset 1", u"Preset 2", u"Preset 4"}, true},
      {"move up after an earlier preset went", kMoveUp, 3, 1, {u"Preset 0", u"Preset 3", u"Preset 2", u"Preset 4"}, false},
      {"move up of a preset gone", kMoveUp, 3, 3, {u"Preset 0", u"Preset 1", u"Preset 2", u"Preset 4"}, true},
      {"move down after an earlier preset went", kMoveDown, 3, 1, {u"Preset 0", u"Preset 2", u"Preset 4", u"Preset 3"}, false},
      {"move down of the last, gone", kMoveDown, 4, 4, {u"Preset 0", u"Preset 1", u"Preset 2", u"Preset 3"}, true},
      {"move up of the last, gone", kMoveUp, 4, 4, {u"Preset 0", u"Preset 1", u"Preset 2", u"Preset 3"}, true},
      {"delete after an earlier preset went", kDelete, 3, 1, {u"Preset 0", u"Preset 2", u"Preset 4"}, false},
      {"delete of a preset gone", kDelete, 3, 3, {u"Preset 0", u"Preset 1", u"Preset 2", u"Preset 4"}, true},
      {"overwrite after an earlier preset went", kOverwrite, 3, 1, {u"Preset 0", u"Preset 2", u"Renamed 3", u"Preset 4"}, false},
      {"overwrite of a preset gone", kOverwrite, 3, 3, {u"Preset 0", u"Preset 1", u"Preset 2", u"Preset 4"}, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ResetPresetList(ctx);
    MakePresets(ctx, 5);
    PageRecord* page = MaintenancePage(ctx);
    Pick(ctx, page, k.picked);
    // The cases rest on the dialog having loaded the preset under its old index, so this is
    // settled before the list is changed behind its back.
    ASSERT_EQ(Text(ctx, kField_wdmPresetName), u"Preset " + Number(k.picked));
    DeletedElsewhere(ctx, k.deletedElsewhere);
    ui::ResetDriver();
    // Two answers leave room for the delete's question as well as a notice that the list changed.
    // Several cases use fewer.
    ui::AnswerMessageBox(IDOK);
    ui::AnswerMessageBox(IDOK);
    // The new name is typed for every action, but a move or a delete must not store it: their
    // expected lists still say "Preset 3". It reaches the list when the name edit is left or the
    // preset is overwritten.
    Type(ctx, 2145, (u"Renamed " + Number(k.picked)).c_str());
    switch (k.action) {
      case kRename: Press(ctx, page, 2145, EN_KILLFOCUS); break;
      case kMoveUp: Press(ctx, page, 2143); break;
      case kMoveDown: Press(ctx, page, 2144); break;
      case kDelete: Press(ctx, page, 2140); break;
      case kOverwrite: {
        int saved = -1;
        // The save gets the old index 3 and has to report where it really wrote. The one overwrite
        // that succeeds follows a delete of an earlier entry, hence picked - 1, which is 2. When
        // the preset is gone, the output stays at the -1 it was given.
        EXPECT_EQ(SaveCurrentPreset(ctx, k.picked, &saved), k.told ? kPresetListChanged : kPresetSaved);
        EXPECT_EQ(saved, k.told ? -1 : k.picked - 1);
        break;
      }
    }
    EXPECT_EQ(Names(ctx), k.after);
    ExpectEntriesWhole(ctx);
    const std::vector<std::u16string> shown = Shown();
    // An overwrite's result is told by the sheet that saves (as every save's result).
    EXPECT_EQ(std::count(shown.begin(), shown.end(), String(ctx, 10098)), k.told && k.action != kOverwrite ? 1 : 0);
    // After the notice the list box must have been filled again: it held five items and now has to
    // hold four.
    if (k.told && k.action != kOverwrite) {
      EXPECT_EQ(SendMessageW(List(ctx)->window, LB_GETCOUNT, 0, 0), LRESULT(k.after.size())) << "the list as it is";
      const int selected = Selected(ctx);
      // The selection is used as an index into the expected names just below, so LB_ERR or an item
      // past the end is reported here instead of being read out of bounds.
      if (selected < 0 || selected >= int(k.after.size())) {
        ADD_FAILURE() << "item " << selected << " is selected in a list of " << k.after.size();
        continue;
      }
      EXPECT_EQ(Text(ctx, kField_wdmPresetName), k.after[size_t(selected)]) << "the selected preset is shown";
    }
  }
}

// A preset whose file cannot be used, picked in Preset Maintenance, stays
// selected (to be deleted or saved again), and the name and comment edits
// show its own texts, not the preset's picked before. Leaving an edit the
// user did not change stores nothing; a name typed is not stored either: the
// sheet holds the settings of the preset picked before, not this one's. The
// message says why as the pick did, or, where the pick took the file from
// the entry (another model's), that it has no file.
TEST_F(PresetsTest, AnUnusablePresetPickedInMaintenanceShowsItsOwnTextsAndStoresOnlyWhatIsTyped) {
  SettingsContext* ctx = PresetContext();
  ASSERT_TRUE(ctx);
  const struct Case {
    const char* what;
    // Each case makes p02.zst unusable in its own way. The lambdas capture nothing, which lets
    // them be held as plain function pointers.
    void (*spoil)(const WCHAR* file);
    bool emptied;  // the pick took the file from the entry
  } cases[] = {
      {"a file of another model",
       [](const WCHAR* file) { WritePrivateProfileStringW(kPresetPrinter, u"ZstMachine", u"110", file); }, true},
      {"a file that no longer holds the printer's preset",
       [](const WCHAR* file) { WritePrivateProfileStringW(kPresetPrinter, nullptr, nullptr, file); }, false},
      {"a file gone", [](const WCHAR* file) { DeleteFileW(file); }, false},
  };
  const std::string log = rootPath("writes.log");
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ResetPresetList(ctx);
    MakePresets(ctx, 3);
    PageRecord* page = MaintenancePage(ctx);
    ui::ResetDriver();
    // Picking the good preset 1 first fills the edits with its texts. If the failed load of preset
    // 2 left them standing, the next focus change could store "Preset 1" under entry 2.
    Pick(ctx, page, 1);
    k.spoil(FileOf(2).c_str());
    // Makes the module read the file again; otherwise the copy taken before the file was spoilt
    // could still be used and the pick would succeed.
    TransferPresetSnapshot(ctx, nullptr, 3);
    for (int i = 0; i < 3; ++i) ui::AnswerMessageBox(IDOK);
    Pick(ctx, page, 2);
    // The number of boxes the pick shows is taken as it comes, at least one, and serves as the
    // baseline for the steps after it.
    const size_t told = Shown().size();
    EXPECT_GE(told, 1u) << "the file that cannot be used is named";
    EXPECT_EQ(Selected(ctx), 2);
    EXPECT_EQ(Text(ctx, kField_wdmPresetName), u"Preset 2");
    EXPECT_EQ(Text(ctx, kField_wdmPresetComment), u"Comment 2");
    // Read after the pick, because for another model's file the pick itself has already emptied
    // the entry. What follows must leave the entry in exactly this state.
    const std::u16string file = Ini(ctx, u"PresetList2");
    std::remove(log.c_str());
    // The log is switched on just around the two focus changes, so that any write in it was caused
    // by them. A log left from the case before is removed first.
    setenv("ZOLP_WRITE_LOG", log.c_str(), 1);
    for (WORD edit : {WORD(2145), WORD(2146)}) EXPECT_EQ(Press(ctx, page, edit, EN_KILLFOCUS), 1);
    unsetenv("ZOLP_WRITE_LOG");
    std::ifstream written(log);
    // A log that does not exist and one that is empty both mean that nothing was written.
    EXPECT_FALSE(written && written.peek() != EOF) << "edits left as they were store nothing";
    EXPECT_EQ(Names(ctx), (std::vector<std::u16string>{u"Preset 0", u"Preset 1", u"Preset 2"}));
    EXPECT_EQ(Ini(ctx, u"PresetList2"), file);
    EXPECT_EQ(Ini(ctx, u"PresetList2Comment"), u"Comment 2");
    EXPECT_EQ(Ini(ctx, u"PresetList1Comment"), u"Comment 1");
    EXPECT_EQ(Shown().size(), told) << "and tell nothing";
    Type(ctx, 2145, u"Renamed 2");
    ui::AnswerMessageBox(IDOK);
    EXPECT_EQ(Press(ctx, page, 2145, EN_KILLFOCUS), 1);
    EXPECT_EQ(Names(ctx), (std::vector<std::u16string>{u"Preset 0", u"Preset 1", u"Preset 2"}));
    EXPECT_EQ(Ini(ctx, u"PresetList2"), file);
    EXPECT_EQ(Ini(ctx, u"PresetList2Comment"), u"Comment 2");
    const std::vector<std::u16string> shown = Shown();
    // Exactly one more box than before: the typed name is refused with a reason, not dropped
    // silently.
    ASSERT_EQ(shown.size(), told + 1);
    if (k.emptied) {
      // The start of the message is compared with string 10093 and the preset's name is looked for
      // separately, because the shown text has to name the preset it speaks of.
      EXPECT_EQ(shown.back().substr(0, 60), String(ctx, 10093).substr(0, 60)) << "it has no file to keep it";
      EXPECT_NE(shown.back().find(u"Preset 2"), std::u16string::npos);
    } else {
      EXPECT_EQ(shown.back(), shown[told - 1]) << "told as the pick told it";
    }
    EXPECT_EQ(Text(ctx, kField_wdmPresetName), u"Preset 2") << "the edits show what the list keeps";
  }
}

// A rename writes the preset's file before the list's name: a process ended
// between the two leaves the list as it was, never a list renamed for a file
// that was not. Either way round, the next load of the preset gives its file
// the list's name and comment, so the two agree again.
TEST_F(PresetsTest, ARenameWritesTheFileFirstAndALoadBringsTheFileLevelWithTheList) {
  SettingsContext* ctx = WithPresets(3);
  ASSERT_TRUE(ctx);
  PageRecord* page = MaintenancePage(ctx);
  const std::u16string file = FileOf(2);
  // Reads the copy of the name or comment that the preset's file keeps for itself, as opposed to
  // Ini, which reads the list's copy. A rename has to change both.
  auto fileText = [&](const char16_t* key) {
    WCHAR text[1025] = {};
    GetPrivateProfileStringW(kPresetPrinter, key, u"<none>", text, 1025, file.c_str());
    return std::u16string(text);
  };
  Pick(ctx, page, 2);
  Type(ctx, 2145, u"Renamed 2");
  const std::string log = rootPath("writes.log");
  std::remove(log.c_str());
  setenv("ZOLP_WRITE_LOG", log.c_str(), 1);
  EXPECT_EQ(Press(ctx, page, 2145, EN_KILLFOCUS), 1);
  unsetenv("ZOLP_WRITE_LOG");
  std::vector<std::string> written;
  std::ifstream lines(log);
  // Keeps the bare file name of each logged path. A line without a slash stays whole, since npos +
  // 1 is 0.
  for (std::string line; std::getline(lines, line);) written.push_back(line.substr(line.find_last_of('/') + 1));
  // Gives the place of the first write of a file. A file that was not written gives
  // written.size(), which would pass for a late write, so both files are checked to be in the log
  // before their order is compared.
  const auto at = [&](const std::string& name) { return std::find(written.begin(), written.end(), name) - written.begin(); };
  ASSERT_LT(at("p02.zst"), long(written.size())) << "the preset's file is written";
  ASSERT_LT(at("KQ5CE170.ini"), long(written.size())) << "the list is written";
  EXPECT_LT(at("p02.zst"), at("KQ5CE170.ini")) << "the file first";
  EXPECT_EQ(Ini(ctx, u"PresetList2Name"), u"Renamed 2");
  EXPECT_EQ(fileText(u"wdmPresetName"), u"Renamed 2");
  // The list shows the new name: picked again, it is the same preset.
  Pick(ctx, page, 0);
  Pick(ctx, page, 2);
  EXPECT_EQ(Text(ctx, kField_wdmPresetName), u"Renamed 2");
  EXPECT_TRUE(Shown().empty());

  // The file of a torn rename is brought level with its list, the list's
  // texts cut to the fields' widths as a save cuts them; a list entry that
  // lacks a text (cut inside) leaves the file as it is and the file's own
  // texts are shown, as they are for a file that keeps no name (the
  // driver's own copies), which is never written.
  const std::u16string longName(40, u'n'), longComment(520, u'c');
  // When list and file disagree and the entry has both texts, the list wins and the file is
  // rewritten. With an incomplete entry the file's own texts are shown. For the overlong texts the
  // list's copy is cut to 36 and 512 characters first; that equals what the file keeps, so there
  // is no difference to write.
  struct Case {
    const char* what;
    const char16_t* listedName;  // null: the entry lacks the key
    const char16_t* listedComment;
    std::u16string keptName, keptComment;  // by the file
    std::u16string shownName, shownComment;
    bool levelled;  // the file then keeps the texts shown
  } cases[] = {
      {"the file behind its list (a writer of the other order)", u"New name", u"Comment 2", u"Old name", u"Comment 2",
       u"New name", u"Comment 2", true},
      {"the list behind its file (a rename ended between its writes)", u"Old name", u"Comment 2", u"New name", u"Comment 2",
       u"Old name", u"Comment 2", true},
      {"a rename that only added to the name", u"Preset 2 more", u"Comment 2", u"Preset 2", u"Comment 2",
       u"Preset 2 more", u"Comment 2", true},
      {"a comment that only added to the comment", u"Preset 2", u"Comment 2, longer", u"Preset 2", u"Comment 2",
       u"Preset 2", u"Comment 2, longer", true},
      {"texts longer than the fields, the file keeping their starts", longName.c_str(), longComment.c_str(),
       longName.substr(0, 36), longComment.substr(0, 512), longName.substr(0, 36), longComment.substr(0, 512), false},
      {"an entry without its name", nullptr, u"Another comment", u"Preset 2", u"Comment 2", u"Preset 2", u"Comment 2",
       false},
      {"an entry without its comment", u"New name", nullptr, u"Preset 2", u"Comment 2", u"Preset 2", u"Comment 2", false},
      {"a file that keeps no name", u"New name", u"Comment 2", u"", u"Comment 2", u"New name", u"Comment 2", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const WCHAR* ini = GetUserSettingsIniPath(ctx);
    // A null text removes the key, which produces the entries that lack a name or a comment. An
    // empty text, as for the file that keeps no name, is written as an empty value instead.
    WritePrivateProfileStringW(kPresetPrinter, u"PresetList2Name", k.listedName, ini);
    WritePrivateProfileStringW(kPresetPrinter, u"PresetList2Comment", k.listedComment, ini);
    WritePrivateProfileStringW(kPresetPrinter, u"wdmPresetName", k.keptName.c_str(), file.c_str());
    WritePrivateProfileStringW(kPresetPrinter, u"wdmPresetComment", k.keptComment.c_str(), file.c_str());
    // The files were changed behind the module's back, so its stored copies are given up and the
    // list is filled again before anything is picked.
    TransferPresetSnapshot(ctx, nullptr, 3);
    Refill(ctx);
    // Preset 0 is picked in between so that preset 2 is a new choice and gets loaded, whatever the
    // case before left selected.
    Pick(ctx, page, 0);
    Pick(ctx, page, 2);
    EXPECT_EQ(Text(ctx, kField_wdmPresetName), k.shownName);
    EXPECT_EQ(Text(ctx, kField_wdmPresetComment), k.shownComment);
    // In the cases that are not levelled the file must still hold exactly what was put there, even
    // where the texts shown differ from it.
    EXPECT_EQ(fileText(u"wdmPresetName"), k.levelled ? k.shownName : k.keptName);
    EXPECT_EQ(fileText(u"wdmPresetComment"), k.levelled ? k.shownComment : k.keptComment);
    EXPECT_EQ(Ini(ctx, u"PresetList2Name"), k.listedName ? k.listedName : u"<none>") << "the list stays as it is";
    EXPECT_EQ(Ini(ctx, u"PresetList2Comment"), k.listedComment ? k.listedComment : u"<none>");
  }
}

TEST_F(PresetsTest, FilesAreAddedUntilSixteenPresetsAndNamedAfterTheFileWithoutAName) {
  SettingsContext* ctx = WithPresets(14);
  ASSERT_TRUE(ctx);
  PageRecord* page = MaintenancePage(ctx);
  ASSERT_TRUE(page);
  // Three settings files: one named in its printer section, two without a name.
  SetText(ctx, kField_wdmPresetName, u"From the office");
  SetText(ctx, kField_wdmPresetComment, u"shared");
  ASSERT_EQ(SaveSettingsToFile(ctx->printer, u"C:\\_zolp\\named.zst", kTransferSettings, ctx), 1);
  // Name and comment are written into the file's printer section by hand, so the file surely
  // carries them whatever the save put there.
  WritePrivateProfileStringW(kPresetPrinter, u"wdmPresetName", u"From the office", u"C:\\_zolp\\named.zst");
  WritePrivateProfileStringW(kPresetPrinter, u"wdmPresetComment", u"shared", u"C:\\_zolp\\named.zst");
  for (const char16_t* f : {u"C:\\_zolp\\plain.v2.zst", u"C:\\_zolp\\third.zst"}) {
    ASSERT_EQ(SaveSettingsToFile(ctx->printer, f, kTransferSettings, ctx), 1);
    // With the name key removed, the file offers no name of its own and the module has to make one
    // from the file name.
    WritePrivateProfileStringW(kPresetPrinter, u"wdmPresetName", nullptr, f);
  }
  // Several files: the folder, then the names separated by blanks.
  std::u16string chosen = u"C:\\_zolp named.zst plain.v2.zst third.zst";
  WCHAR* path = GetLastChosenFilePath(ctx);
  std::copy(chosen.begin(), chosen.end(), path);
  // std::copy takes the characters without a terminator, so the end of the string is set here.
  path[chosen.size()] = 0;
  // "C:\_zolp" has 8 characters and is followed by a blank at index 8, so the first file name
  // starts at index 9. The blank in front of the offset, where a single file would have a
  // backslash, marks a choice of several files.
  SetLastChosenFileNameOffset(9);
  EXPECT_EQ(GetLastChosenFiles(ctx),
            (std::vector<std::u16string>{u"C:\\_zolp\\named.zst", u"C:\\_zolp\\plain.v2.zst", u"C:\\_zolp\\third.zst"}));
  // Starting at 14, named.zst becomes entry 14 and plain.v2.zst entry 15. That fills the list, so
  // third.zst is left out and entry 16 is never written. The last one added becomes the choice,
  // 119 + 15 = 134.
  AddChosenPresetFiles(ctx, page, List(ctx));
  EXPECT_EQ(GetPresetCount(ctx), 16) << "fourteen and two make sixteen; the third file is not added";
  EXPECT_EQ(Ini(ctx, u"PresetList14"), u"C:\\_zolp\\named.zst");
  EXPECT_EQ(Ini(ctx, u"PresetList14Name"), u"From the office");
  EXPECT_EQ(Ini(ctx, u"PresetList14Comment"), u"shared");
  EXPECT_EQ(Ini(ctx, u"PresetList15"), u"C:\\_zolp\\plain.v2.zst");
  EXPECT_EQ(Ini(ctx, u"PresetList15Name"), u"plain.v2") << "named after the file, without its last extension";
  EXPECT_EQ(Ini(ctx, u"PresetList16"), u"<none>");
  EXPECT_EQ(GetControlChoice(ctx, List(ctx)), kFirstPreset + 15) << "the last one added is chosen";
  // With sixteen the add button is disabled.
  Refill(ctx);
  ControlRecord* add = FindControlByControlId(ctx, page, 2142);
  uint16_t state = add->state;
  // The event hands the module a pointer to the state bits, so the answer comes back in two parts:
  // the changed bits in state, and out set to 1 to say that the module has decided.
  FontControlEvent event{add, &page->pageId, &state, 0};
  EXPECT_EQ(PresetModuleNotify(ctx, kModuleEventControlState, &event, nullptr), 1);
  EXPECT_EQ(event.out, 1);
  EXPECT_EQ(state & kControlDisabledBits, 0x4);
}

TEST_F(PresetsTest, TheMaintenanceButtonsAreEnabledByTheSelectedPreset) {
  SettingsContext* ctx = WithPresets(3);
  ASSERT_TRUE(ctx);
  PageRecord* page = MaintenancePage(ctx);
  ASSERT_TRUE(page);
  // Adding depends on the room in the list and so works without a selection. Preset 0 can be saved
  // from but not moved or deleted, preset 1 may not move up past it, and the last one has nowhere
  // to go down.
  struct Case {
    int selected;  // -1: none
    bool up, down, remove, add, save;
  } cases[] = {
      {-1, false, false, false, true, false},
      {0, false, false, false, true, true},
      {1, false, true, true, true, true},
      {2, true, false, true, true, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.selected);
    // The choice is set on the control directly, with no item selected in the list box: the
    // buttons follow the chosen value, not the highlighted row.
    SetControlChoice(ctx, List(ctx), k.selected < 0 ? kNoPreset : kFirstPreset + uint32_t(k.selected));
    const std::pair<WORD, bool> buttons[] = {{2143, k.up}, {2144, k.down}, {2140, k.remove}, {2142, k.add}, {2705, k.save}};
    for (auto [id, enabled] : buttons) {
      ControlRecord* button = FindControlByControlId(ctx, page, id);
      ASSERT_TRUE(button) << id;
      // Starts with both disabled bits, 0xC, and a hidden bit, 0x1, which makes 0xD. An enabled
      // button must come back as 0x1 and a disabled one as 0x5: the module clears 0xC, sets 0x4
      // where needed and leaves the hidden bit alone.
      uint16_t state = 0xC | 0x1;
      FontControlEvent event{button, &page->pageId, &state, 0};
      EXPECT_EQ(PresetModuleNotify(ctx, kModuleEventControlState, &event, nullptr), 1) << id;
      EXPECT_EQ(state, uint16_t(enabled ? 0x1 : 0x5)) << id << ": the hidden bits are kept";
    }
  }
  // Other controls and events are left to the framework.
  ControlRecord* name = FindControlByControlId(ctx, page, 2145);
  uint16_t state = 0;
  FontControlEvent event{name, &page->pageId, &state, 0};
  EXPECT_EQ(PresetModuleNotify(ctx, kModuleEventControlState, &event, nullptr), 0);
  EXPECT_EQ(PresetModuleNotify(ctx, 4, &event, nullptr), 0);
}

TEST_F(PresetsTest, DuplicateNamesAfterARefreshSelectTheLaterOne) {
  SettingsContext* ctx = WithPresets(4);
  ASSERT_TRUE(ctx);
  // Entry 3 now has the same name as entry 1, while its file and comment stay its own. It is done
  // before the dialog is filled, so the list shows the duplicate from the start.
  WritePrivateProfileStringW(kPresetPrinter, u"PresetList3Name", u"Preset 1", GetUserSettingsIniPath(ctx));
  PageRecord* page = MaintenancePage(ctx);
  HWND dialog = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  // Returns the index of the later of the two entries, 3, and posts the notice to the given window
  // with that index in wParam.
  ASSERT_EQ(PostDuplicatePresetNotice(ctx, dialog), 3);
  MSG posted{};
  // No message loop runs here, so the notice is taken from the queue and handed to the module by
  // hand, just as it was posted.
  ASSERT_TRUE(PeekMessageW(&posted, dialog, kDuplicatePresetNotice, kDuplicatePresetNotice, PM_REMOVE));
  ui::ResetDriver();
  ui::AnswerMessageBox(IDOK);
  EXPECT_EQ(PresetModuleMessageProc(ctx, page, nullptr, posted.message, posted.wParam, 0, nullptr), 1);
  EXPECT_EQ(Shown(), std::vector<std::u16string>{String(ctx, 10052)});
  EXPECT_EQ(Selected(ctx), 3);
  EXPECT_EQ(GetControlChoice(ctx, List(ctx)), kFirstPreset + 3);
  EXPECT_EQ(Text(ctx, kField_wdmPresetName), u"Preset 1") << "the later one is loaded";
}

TEST_F(PresetsTest, ARefreshSelectsTheLaterOfTwoPresetsThatShareAName) {
  SettingsContext* ctx = WithPresets(4);
  ASSERT_TRUE(ctx);
  WritePrivateProfileStringW(kPresetPrinter, u"PresetList3Name", u"Preset 1", GetUserSettingsIniPath(ctx));
  PageRecord* page = MaintenancePage(ctx);
  ui::ResetDriver();
  SelectItem(ctx, 1);
  // The refresh selects and loads the later duplicate at once but leaves the message to a posted
  // notice. No answer is queued for a box, so one opened during the refresh would show up as a
  // stuck driver on the next line.
  EXPECT_EQ(Press(ctx, page, 2141), 1);
  EXPECT_EQ(ui::StuckReport(), "");
  EXPECT_EQ(Selected(ctx), 3);
  EXPECT_EQ(GetControlChoice(ctx, List(ctx)), kFirstPreset + 3);
  EXPECT_EQ(Text(ctx, kField_wdmPresetName), u"Preset 1") << "the later one is loaded";
  MSG posted{};
  // A null window takes the notice from any window of this thread, since the test does not depend
  // on which one the module posts it to.
  ASSERT_TRUE(PeekMessageW(&posted, nullptr, kDuplicatePresetNotice, kDuplicatePresetNotice, PM_REMOVE))
      << "the notice that shows the message follows";
  EXPECT_EQ(posted.wParam, 3u);
  EXPECT_EQ(GetPresetCount(ctx), 4) << "without default presets to install the list stays";
  // Unique names: the first preset is selected.
  WritePrivateProfileStringW(kPresetPrinter, u"PresetList3Name", u"Preset 3", GetUserSettingsIniPath(ctx));
  // With four different names there is no duplicate to point at: the selection returns to the
  // first preset and no notice is posted.
  EXPECT_EQ(Press(ctx, page, 2141), 1);
  EXPECT_EQ(Selected(ctx), 0);
  EXPECT_FALSE(PeekMessageW(&posted, nullptr, kDuplicatePresetNotice, kDuplicatePresetNotice, PM_REMOVE));
}

TEST_F(PresetsTest, ARefreshCannotChangeTheCustomMediaTheUserKeeps) {
  SettingsContext* ctx = WithPresets(2);
  ASSERT_TRUE(ctx);
  // Bit 0 of the model's capabilities is what decides whether custom media are kept at all; the
  // end of this test clears it again to show the other side.
  ctx->workArea->modelCapabilities |= 1;  // a model with custom media
  PageRecord* page = MaintenancePage(ctx);
  SetOptionValue(ctx, kField_wdmCustomMedia1Quot, 5);
  SelectItem(ctx, 1);
  // The refresh stores the present value, 5, in a pending list before default presets could
  // overwrite it. Setting 9 afterwards stands in for such a preset.
  EXPECT_EQ(Press(ctx, page, 2141), 1);
  EXPECT_TRUE(HasPendingRestoreList(ctx));
  SetOptionValue(ctx, kField_wdmCustomMedia1Quot, 9);  // as a default preset would
  // Back on the page, the maintenance button puts the kept choices back.
  PageRecord* presetPage = FindPageById(ctx, 1001);
  ControlRecord* button = FindControlByControlId(ctx, presetPage, 2002);
  ASSERT_TRUE(button);
  // The restore hangs on the button that opened the dialog, not on the refresh: its handling puts
  // the 5 back and then gives up the pending list, so a second pass could not restore outdated
  // values.
  EXPECT_EQ(PresetModuleMessageProc(ctx, presetPage, button, WM_COMMAND, MAKEWPARAM(2002, BN_CLICKED), 0, nullptr), 1);
  EXPECT_EQ(GetOptionValue(ctx, kField_wdmCustomMedia1Quot), 5u);
  EXPECT_FALSE(HasPendingRestoreList(ctx)) << "the list goes with the dialog";
  // Without custom media nothing is kept.
  ctx->workArea->modelCapabilities &= ~1u;
  EXPECT_EQ(BuildPendingRestoreList(ctx), 0);
  EXPECT_FALSE(HasPendingRestoreList(ctx));
}

TEST_F(PresetsTest, AnEmptyNameIsRefusedFromTheNameEditOnly) {
  SettingsContext* ctx = WithPresets(3);
  ASSERT_TRUE(ctx);
  PageRecord* page = MaintenancePage(ctx);
  Pick(ctx, page, 2);
  Type(ctx, 2145, u"Renamed");
  Type(ctx, 2146, u"new words");
  ui::ResetDriver();
  // Leaving either edit stores both texts, so the new name goes into the list although it is the
  // comment edit that loses the focus.
  EXPECT_EQ(Press(ctx, page, 2146, EN_KILLFOCUS), 1);
  EXPECT_EQ(Ini(ctx, u"PresetList2Name"), u"Renamed");
  EXPECT_EQ(Ini(ctx, u"PresetList2Comment"), u"new words");
  Type(ctx, 2145, u"");
  // An empty name blocks the store from here as well, but the box with string 10031 is kept for
  // the name edit, where the user can mend it. Both return 1.
  EXPECT_EQ(Press(ctx, page, 2146, EN_KILLFOCUS), 1);
  EXPECT_TRUE(ui::MessageBoxLog().empty()) << "the comment edit refuses without a word";
  ui::AnswerMessageBox(IDOK);
  EXPECT_EQ(Press(ctx, page, 2145, EN_KILLFOCUS), 1);
  EXPECT_EQ(Shown(), std::vector<std::u16string>{String(ctx, 10031)});
  EXPECT_EQ(Ini(ctx, u"PresetList2Name"), u"Renamed") << "the empty name is not stored";
  // Preset 0 is never written.
  SelectItem(ctx, 0);
  // The new name is in the edit and in the field, and leaving the edit is answered with 1 as
  // usual, yet entry 0 keeps its name.
  Type(ctx, 2145, u"Changed");
  EXPECT_EQ(Press(ctx, page, 2145, EN_KILLFOCUS), 1);
  EXPECT_EQ(Ini(ctx, u"PresetList0Name"), u"Preset 0");
}

TEST_F(PresetsTest, TheCheckListSwitchesOnlyRowsWithAField) {
  SettingsContext* ctx = PresetContext();
  ASSERT_TRUE(ctx);
  PageRecord* page = FindPageById(ctx, 1065);
  ControlRecord* list = page ? FindControlByControlId(ctx, page, 2817) : nullptr;
  ASSERT_TRUE(list);
  size_t rows = 0;
  // The list knows one option field per row, 96 in all, and the row index leads straight into this
  // array. A row past its end must therefore be stopped before the lookup.
  const uint16_t* ids = GetCheckListFieldIds(list, &rows);
  ASSERT_TRUE(ids);
  ASSERT_EQ(rows, 96u);
  page->window = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr, nullptr, nullptr);
  list->window = CreateWindowExW(0, u"ListBox", u"", WS_CHILD | LBS_NOTIFY, 0, 0, 200, 200, page->window,
                                 reinterpret_cast<HMENU>(UINT_PTR(2817)), nullptr, nullptr);
  // Two more rows than there are fields, so that rows 96 and 97 can be selected although no field
  // belongs to them.
  for (int i = 0; i < 98; ++i) SendMessageW(list->window, LB_ADDSTRING, 0, LPARAM(u""));
  const uint64_t before = GetOptionValue(ctx, kField_zdmHiddenFunc2);
  SendMessageW(list->window, LB_SETCURSEL, 2, 0);
  EXPECT_EQ(CheckListMessage(ctx, page, list, WM_CHAR, u'a', 0), 0);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmHiddenFunc2), before) << "only the space bar switches";
  CheckListMessage(ctx, page, list, WM_CHAR, u' ', 0);
  // Row 2 belongs to zdmHiddenFunc2. The values are compared as on or off, since switching may
  // store any value other than zero for on; the mouse release then switches the row back.
  EXPECT_NE(GetOptionValue(ctx, kField_zdmHiddenFunc2) != 0, before != 0);
  CheckListMessage(ctx, page, list, WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmHiddenFunc2) != 0, before != 0) << "and the mouse release";
  // Rows past the array switch nothing and draw without a field.
  std::vector<uint64_t> all;
  // All 96 fields are remembered, because a wrong index could switch some other row's field
  // instead of none.
  for (size_t i = 0; i < rows; ++i) all.push_back(GetOptionValue(ctx, ids[i]));
  SendMessageW(list->window, LB_SETCURSEL, 97, 0);
  EXPECT_EQ(CheckListMessage(ctx, page, list, WM_LBUTTONUP, 0, 0), 0);
  HDC dc = CreateCompatibleDC(nullptr);
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_LISTBOX;
  item.CtlID = 2817;
  item.itemID = 97;
  item.itemAction = ODA_DRAWENTIRE;
  item.hwndItem = list->window;
  item.hDC = dc;
  item.rcItem = {0, 0, 200, 16};
  item.itemData = 3000;
  // The row is still drawn and answered with 1; it merely has no field whose state it could show.
  EXPECT_EQ(CheckListMessage(ctx, page, list, WM_DRAWITEM, 2817, LPARAM(&item)), 1);
  DeleteDC(dc);
  for (size_t i = 0; i < rows; ++i) EXPECT_EQ(GetOptionValue(ctx, ids[i]), all[i]) << ids[i];
  // A disabled list switches nothing either.
  list->state |= 0x4;
  // With 0x4 set in the control's state, row 2 and the space bar, which switched the field above,
  // must leave it alone.
  SendMessageW(list->window, LB_SETCURSEL, 2, 0);
  const uint64_t now = GetOptionValue(ctx, kField_zdmHiddenFunc2);
  CheckListMessage(ctx, page, list, WM_CHAR, u' ', 0);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmHiddenFunc2), now);
}

TEST_F(PresetsTest, APageComboListsThePresetsByNameAndLoadsTheChosenOne) {
  SettingsContext* ctx = WithPresets(3);
  ASSERT_TRUE(ctx);
  PageRecord* page = FindPageById(ctx, 1002);
  ControlRecord* combo = FindControlByControlId(ctx, page, 2036);
  ASSERT_TRUE(combo && combo->field.entry && combo->optionNode);
  combo->window = CreateWindowExW(0, u"ComboBox", u"", WS_POPUP | CBS_DROPDOWNLIST, 0, 0, 200, 200, nullptr,
                                  nullptr, nullptr, nullptr);
  // The current preset is set before the combo is filled, because the initialisation selects the
  // item that matches it: choice 120 becomes item 1.
  SetOptionChoice(ctx, kField_zdmPresetNo, kFirstPreset + 1);
  EXPECT_EQ(PresetModuleMessageProc(ctx, page, combo, WM_INITDIALOG, 0, 0, nullptr), 1);
  ASSERT_EQ(SendMessageW(combo->window, CB_GETCOUNT, 0, 0), 3) << "sixteen values offered, three stored";
  for (int i = 0; i < 3; ++i) {
    WCHAR text[64] = {};
    SendMessageW(combo->window, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
    EXPECT_EQ(std::u16string(text), u"Preset " + Number(i));
    EXPECT_EQ(SendMessageW(combo->window, CB_GETITEMDATA, WPARAM(i), 0), LRESULT(kFirstPreset + i));
  }
  EXPECT_EQ(SendMessageW(combo->window, CB_GETCURSEL, 0, 0), 1);
  // Choosing preset 2 loads it.
  SendMessageW(combo->window, CB_SETCURSEL, 2, 0);
  // CB_SETCURSEL does not notify by itself, so the change is reported by hand. Tray 2 then shows
  // that the settings really came from p02.zst and not just the number was changed.
  EXPECT_EQ(PresetModuleMessageProc(ctx, page, combo, WM_COMMAND, MAKEWPARAM(2036, CBN_SELCHANGE), 0, nullptr), 1);
  EXPECT_EQ(GetOptionChoice(ctx, kField_zdmPresetNo), kFirstPreset + 2);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmOutputTrayID), 2u);
  EXPECT_EQ(Text(ctx, kField_wdmPresetName), u"Preset 2");
  // Choosing it again changes nothing.
  SetOptionValue(ctx, kField_zdmOutputTrayID, 9);
  // The tray was changed to 9 after the load. Were the preset loaded again, it would go back to 2
  // and the user's change would be lost.
  EXPECT_EQ(PresetModuleMessageProc(ctx, page, combo, WM_COMMAND, MAKEWPARAM(2036, CBN_SELCHANGE), 0, nullptr), 1);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmOutputTrayID), 9u);
}

TEST_F(PresetsTest, ThePresetListLoadsTheChosenPresetAndDrawsWithoutChangingTheSettings) {
  SettingsContext* ctx = WithPresets(3);
  ASSERT_TRUE(ctx);
  PageRecord* page = FindPageById(ctx, 1001);
  ControlRecord* list = FindControlByControlId(ctx, page, 2001);
  ASSERT_TRUE(list && list->field.entry);
  list->window = CreateWindowExW(0, u"ListBox", u"", WS_POPUP | LBS_NOTIFY, 0, 0, 200, 300, nullptr, nullptr,
                                 nullptr, nullptr);
  EXPECT_EQ(InitPresetList(ctx, page, list), 0);
  ASSERT_EQ(SendMessageW(list->window, LB_GETCOUNT, 0, 0), 3);
  // Counts the undo slots in use. Loading takes an undo level for its own needs and must give it
  // back, so the number before and after has to be the same.
  auto depth = [ctx] { return std::count_if(std::begin(ctx->workArea->undo), std::end(ctx->workArea->undo),
                                            [](SettingsRecord* r) { return r != nullptr; }); };
  const auto undo = depth();
  SendMessageW(list->window, LB_SETCURSEL, 2, 0);
  EXPECT_EQ(PresetListCommand(ctx, page, list, MAKEWPARAM(2001, LBN_SELCHANGE), 0), 1);
  EXPECT_EQ(GetOptionChoice(ctx, kField_zdmPresetNo), kFirstPreset + 2);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmOutputTrayID), 2u);
  EXPECT_EQ(Text(ctx, kField_wdmPresetName), u"Preset 2");
  EXPECT_EQ(depth(), undo) << "the undo level of the load is dropped";
  EXPECT_EQ(PresetListCommand(ctx, page, list, MAKEWPARAM(2001, LBN_DBLCLK), 0), 0);
  // Drawing pictures each preset for a moment: afterwards all is as before,
  // for a preset whose file is another model's too (greyed: it tells
  // nothing and keeps its entry, which the user's own pick alone empties).
  SetOptionValue(ctx, kField_zdmOutputTrayID, 7);
  const COLORREF back = ctx->workArea->pictures.background;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 200, 100);
  // The object that was in the device context is kept so that it can be put back at the end: GDI
  // does not delete a bitmap while it is still selected.
  HGDIOBJ old = SelectObject(dc, bitmap);
  ui::ResetDriver();
  // The preset's own file comes first, since marking the file as another model's is not undone
  // between the passes.
  for (const bool foreign : {false, true}) {
    for (UINT state : {UINT(0), UINT(ODS_SELECTED)}) {
      SCOPED_TRACE(foreign ? "a file of another model" : "the preset's own file");
      if (foreign) {
        WritePrivateProfileStringW(kPresetPrinter, u"ZstMachine", u"110", FileOf(1).c_str());
        TransferPresetSnapshot(ctx, nullptr, 3);  // the file read again
      }
      DRAWITEMSTRUCT item{};
      item.CtlType = ODT_LISTBOX;
      item.CtlID = kControl_PRESET_ICONLIST;
      item.itemID = 1;
      item.itemAction = ODA_DRAWENTIRE;
      item.itemState = state;
      item.hwndItem = list->window;
      item.hDC = dc;
      item.rcItem = {0, 0, 200, 100};
      // Preset 1 is drawn while preset 2 is the current one with the tray set to 7. Drawing
      // therefore has to bring in other settings for its picture and put back tray 7, choice 121,
      // the undo depth and the background.
      item.itemData = kFirstPreset + 1;
      EXPECT_EQ(PresetListMessage(ctx, page, list, WM_DRAWITEM, 2001, LPARAM(&item)), 1);
      EXPECT_EQ(GetOptionValue(ctx, kField_zdmOutputTrayID), 7u);
      EXPECT_EQ(GetOptionChoice(ctx, kField_zdmPresetNo), kFirstPreset + 2);
      EXPECT_EQ(depth(), undo);
      EXPECT_EQ(ctx->workArea->pictures.background, back);
      EXPECT_EQ(Ini(ctx, u"PresetList1"), FileOf(1));
      EXPECT_TRUE(Shown().empty());
    }
  }
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

TEST_F(PresetsTest, ThePresetListsMenuGreysTheCommandsOfDisabledButtons) {
  SettingsContext* ctx = WithPresets(2);
  ASSERT_TRUE(ctx);
  PageRecord* page = FindPageById(ctx, 1001);
  page->window = CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                                 nullptr, nullptr);
  HWND windows[3] = {};
  const WORD ids[] = {2001, 2002, 2003};
  // The list box comes first and the two buttons after it, each with its real control id, because
  // the menu looks up the buttons of the page to decide which commands it offers.
  for (int i = 0; i < 3; ++i)
    windows[i] = CreateWindowExW(0, i ? u"Button" : u"ListBox", u"", WS_CHILD | WS_VISIBLE, 0, 40 * i, 100, 30,
                                 page->window, reinterpret_cast<HMENU>(UINT_PTR(ids[i])), nullptr, nullptr);
  ControlRecord* list = FindControlByControlId(ctx, page, 2001);
  list->window = windows[0];
  EnableWindow(windows[1], FALSE);  // no maintenance
  ui::ResetDriver();
  // Two choices are queued for one menu. 20003 belongs to the disabled maintenance button, so that
  // step fails and is logged; 20002 is then taken and posted to the page.
  ui::ChooseMenuItem(20003);
  ui::ChooseMenuItem(20002);
  EXPECT_EQ(PresetModuleMessageProc(ctx, page, list, WM_RBUTTONDOWN, 0, MAKELPARAM(10, 10), nullptr), 0)
      << "the list's own handling follows";
  std::vector<std::string> failed;
  for (const std::string& e : ui::EventLog())
    if (e.find("step failed") != std::string::npos) failed.push_back(e);
  EXPECT_EQ(failed.size(), 1u) << "the maintenance command is greyed";
  MSG posted{};
  ASSERT_TRUE(PeekMessageW(&posted, page->window, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  EXPECT_EQ(LOWORD(posted.wParam), 20002);
  // The page hands the menu's command to the list, which asks for the button's.
  EXPECT_EQ(PresetModuleMessageProc(ctx, page, list, WM_COMMAND, posted.wParam, 0, nullptr), 0);
  // A second command is posted for the button's own id, so 20002 from the menu ends in the same
  // path as a click on button 2003.
  ASSERT_TRUE(PeekMessageW(&posted, page->window, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  EXPECT_EQ(LOWORD(posted.wParam), 2003);
  page->window = nullptr;
  list->window = nullptr;
}

TEST_F(PresetsTest, TheDefaultButtonLoadsTheFirstPresetAndNameEditsAnswerLeavingOnly) {
  SettingsContext* ctx = WithPresets(3);
  ASSERT_TRUE(ctx);
  PageRecord* presetPage = FindPageById(ctx, 1001);
  SetOptionChoice(ctx, kField_zdmPresetNo, kNoPreset);
  SetOptionValue(ctx, kField_zdmOutputTrayID, 7);
  // The button puts the first preset in place and still returns 0, unlike the maintenance buttons.
  // Tray 7 going back to 0 shows that p00.zst was loaded.
  EXPECT_EQ(Press(ctx, presetPage, 2034), 0) << "the button's own handling follows";
  EXPECT_EQ(GetOptionChoice(ctx, kField_zdmPresetNo), kFirstPreset);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmOutputTrayID), 0u);
  EXPECT_EQ(Text(ctx, kField_wdmPresetName), u"Preset 0");
  // A page's preset name edit: leaving it is answered, typing is not.
  PageRecord* basic = FindPageById(ctx, 1002);
  // EN_KILLFOCUS is taken by the module with 1, while EN_CHANGE gets 0 and goes on to the edit's
  // own handling, so nothing is done for each character typed.
  EXPECT_EQ(Press(ctx, basic, 2388, EN_KILLFOCUS), 1);
  EXPECT_EQ(Press(ctx, basic, 2388, EN_CHANGE), 0);
}

}  // namespace
