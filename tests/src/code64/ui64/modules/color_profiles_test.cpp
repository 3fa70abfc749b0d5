// The colour-matching and user-quality module of the dialogs: the rebinding
// of the quality dialogs to one kind of object, the colour-matching mode
// combo with the user's profiles, adding and deleting profiles, and the
// switch between the user quality and the model's.
#include <gtest/gtest.h>
#include <commdlg.h>
#include <string>
#include <vector>
#include "description/block/description_block.h"
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/user_lists/color_profile_list.h"
#include "settings/catalogue/control_extra_records.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "sheets_fixture.h"
#include "ui64/controls/control_dispatch.h"
#include "ui64/controls/value_application.h"
#include "ui64/modules/color_profile_dialogs.h"
#include "ui64/modules/module_procedures.h"
#include "ui64/services/control_lookups.h"
#include "ui64/sheets/file_dialogs.h"

namespace ui = zolp::ui;

namespace {

constexpr const char16_t* kQualityPrinter = u"Quality Printer";

std::u16string Number(int n) {
  std::string s = std::to_string(n);
  return std::u16string(s.begin(), s.end());
}

class ColorProfileTest : public UiSheetTest {
 protected:
  void SetUp() override {
    UiSheetTest::SetUp();
    AddPrinterWithOptions(kQualityPrinter, "color_profile_options.zpd");
    ctx = SheetContext(kQualityPrinter);
    ASSERT_NE(ctx, nullptr);
    std::u16string ini = GetUserSettingsIniPath(ctx);
    CreateDirectoryW(ini.substr(0, ini.rfind(u'\\')).c_str(), nullptr);
  }
  void TearDown() override {
    for (PageRecord* page : opened) page->window = nullptr;
    UiSheetTest::TearDown();
  }

  // The counters of the user's profile list.
  void Profiles(int count, int max) {
    const WCHAR* section = GetColorProfileSection(ctx);
    WriteIniString(section, u"CmmCount", Number(count).c_str(), GetUserSettingsIniPath(ctx));
    WriteIniString(section, u"CmmMax", Number(max).c_str(), GetUserSettingsIniPath(ctx));
  }

  // The page as a window with the given controls as child windows.
  PageRecord* Show(uint16_t pageId, std::vector<std::pair<uint16_t, const char16_t*>> controls) {
    PageRecord* page = FindPageById(ctx, pageId);
    EXPECT_NE(page, nullptr);
    if (!page) return nullptr;
    page->window = CreateWindowExW(0, u"#32770", u"", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    opened.push_back(page);
    for (auto [id, className] : controls) {
      ControlRecord* control = FindControlByControlId(ctx, page, id);
      EXPECT_NE(control, nullptr) << id;
      if (!control) continue;
      DWORD style = WS_CHILD | WS_VISIBLE;
      if (std::u16string(className) == u"Button") style |= BS_AUTOCHECKBOX;
      control->window = CreateWindowExW(0, className, u"", style, 10, 10, 200, 100, page->window,
                                        HMENU(UINT_PTR(id)), nullptr, nullptr);
    }
    return page;
  }

  // An option of the given choices for the mode combo, for lists that begin
  // with the model's own modes: the catalogue names none of them.
  const OptionNode* ModeOption(std::vector<uint16_t> choices) {
    values.assign(choices.size(), OptionValue{});
    for (size_t i = 0; i < choices.size(); ++i) {
      values[i].choiceId = choices[i];
      values[i].next = i + 1 < choices.size() ? &values[i + 1] : nullptr;
    }
    node = OptionNode{};
    node.type = kUiPickOne;
    node.valueData = values.empty() ? nullptr : &values[0];
    return &node;
  }

  // The mode combo of page 4010, bound to the colour-matching field of all
  // objects and filled from the option given, or else from the description's
  // option (the sixteen user profiles).
  ControlRecord* FilledModeCombo(std::vector<uint16_t> choices = {}) {
    PageRecord* page = Show(4010, {{2256, u"ComboBox"}});
    ExecuteSettingsCommand(ctx, 107);
    ControlRecord* combo = FindIcmModeControl(ctx);
    if (!choices.empty()) combo->optionNode = ModeOption(choices);
    EXPECT_NE(combo->optionNode, nullptr);
    EXPECT_EQ(ColorProfileModuleMessageProc(ctx, page, combo, WM_INITDIALOG, 0, 0, nullptr), 1);
    return combo;
  }

  std::vector<LRESULT> ItemData(const ControlRecord* combo) {
    std::vector<LRESULT> data;
    for (LRESULT i = 0, n = SendMessageW(combo->window, CB_GETCOUNT, 0, 0); i < n; ++i)
      data.push_back(SendMessageW(combo->window, CB_GETITEMDATA, WPARAM(i), 0));
    return data;
  }

  std::u16string String(UINT id) {
    WCHAR text[1025] = {};
    LoadStringW(GetResourceModule(ctx), id, text, 1025);
    return text;
  }

  FieldEntry* Bound(uint16_t pageId, uint16_t controlId) {
    ControlRecord* control = FindControlByControlId(ctx, FindPageById(ctx, pageId), controlId);
    return control ? control->field.entry : nullptr;
  }
  FieldEntry* Field(uint16_t id) { return FindFieldDescriptor(ctx, id); }

  SettingsContext* ctx = nullptr;
  std::vector<PageRecord*> opened;
  std::vector<OptionValue> values;
  OptionNode node{};
};

TEST_F(ColorProfileTest, RebindingGivesTheDialogsTheFieldsOfOneKindOfObject) {
  struct Case {
    uint16_t command;
    uint16_t mode, brightness, sampleBrightness;
  };
  const Case cases[] = {
      {101, kField_wdmColorMatchingText, kField_wdmBrightnessText, kField_wdmBrightnessText},
      {102, kField_wdmColorMatchingLine, kField_wdmBrightnessLine, kField_wdmBrightnessLine},
      {103, kField_wdmColorMatchingImage, kField_wdmBrightnessImage, kField_wdmBrightnessImage},
      {107, kField_zdmColorMatchingMode, kField_zdmBrightness, kField_zdmBrightness},
  };
  for (const Case& c : cases) {
    ClearFieldChanges(ctx);
    EXPECT_EQ(ColorProfileModuleDialogCommand(ctx, c.command, nullptr), 1);
    EXPECT_EQ(Bound(1021, 2256), Field(c.mode)) << c.command;
    EXPECT_EQ(Bound(4010, 2256), Field(c.mode)) << c.command;
    // The edit and the slider of one adjustment follow the same field.
    EXPECT_EQ(Bound(1038, 2263), Field(c.brightness)) << c.command;
    EXPECT_EQ(Bound(1038, 2264), Field(c.brightness)) << c.command;
    EXPECT_TRUE(Field(c.mode)->state & kFieldChangeBits) << c.command;
    const ControlRecord* sample = FindControlByControlId(ctx, FindPageById(ctx, 1038), 2249);
    auto* record = reinterpret_cast<const AdjustmentFieldsRecord*>(sample->extraRecord);
    ASSERT_EQ(record->kind, kExtraAdjustmentFields);
    EXPECT_EQ(record->fields[0], c.sampleBrightness) << c.command;
    EXPECT_EQ(record->fields[5] - record->fields[0], c.command == 107 ? 5 : 15) << c.command;
  }
}

TEST_F(ColorProfileTest, TheQualityDialogOpensOnTheObjectBeingAdjustedWithItsIntent) {
  struct Case {
    uint64_t mode, object, icmType;
    uint16_t bound, intent;
  };
  const Case cases[] = {
      // One setting for all objects: the general fields, whatever the type.
      {0, 2, 1, kField_zdmColorMatchingMode, kField_zdmICMIntent},
      // Per object: the object's fields; the intent by the type.
      {1, 0, 0, kField_wdmColorMatchingText, kField_zdmICMIntent},
      {1, 1, 1, kField_wdmColorMatchingLine, kField_wdmICMIntentLine},
      {1, 2, 2, kField_wdmColorMatchingImage, kField_wdmICMIntentImage},
  };
  PageRecord* page = Show(1021, {{2632, u"ComboBox"}});
  for (const Case& c : cases) {
    SetOptionValue(ctx, kField_zdmAdjustMode, c.mode);
    SetOptionValue(ctx, kField_zdmAdjustObject, c.object);
    SetOptionValue(ctx, kField_zdmICMType, c.icmType);
    ExecuteSettingsCommand(ctx, 107);  // the intent combo back on its own field
    ControlRecord* intent = FindControlByControlId(ctx, page, 2574);
    ASSERT_NE(intent, nullptr);
    intent->field.entry = nullptr;
    EXPECT_EQ(ColorProfileModuleMessageProc(ctx, page, nullptr, WM_INITDIALOG, 0, 0, nullptr), 0);
    EXPECT_EQ(Bound(1021, 2256), Field(c.bound)) << c.mode << c.object;
    EXPECT_EQ(intent->field.entry, Field(c.intent)) << c.mode << c.object;
    // The object mode combo shows no choice.
    EXPECT_EQ(SendMessageW(FindControlByControlId(ctx, page, 2632)->window, CB_GETCURSEL, 0, 0), CB_ERR);
  }
}

TEST_F(ColorProfileTest, TheModeComboListsTheOfferedModesAndOnlyTheProfilesThatExist) {
  Profiles(3, 16);
  // The description offers room for sixteen profiles; three exist.
  ControlRecord* combo = FilledModeCombo();
  EXPECT_EQ(ItemData(combo), (std::vector<LRESULT>{565, 566, 567}));
  // Profiles past "CmmMax" are model values, not profiles.
  Profiles(3, 1);
  combo = FilledModeCombo({1, 565, 566, 567});
  EXPECT_EQ(ItemData(combo), (std::vector<LRESULT>{1, 565, 566, 567}));
}

TEST_F(ColorProfileTest, AProfileChosenInTheComboIsStoredAsItsValueAndShownAsItsChoice) {
  Profiles(3, 16);
  ControlRecord* combo = FilledModeCombo();
  FieldEntry* mode = Field(kField_zdmColorMatchingMode);
  ASSERT_EQ(combo->field.entry, mode);
  // Choosing the second profile on the shown page stores 201, not its choice id.
  ctx->currentPageId = 4010;
  SendMessageW(combo->window, CB_SETCURSEL, 1, 0);
  EXPECT_EQ(ColorProfileModuleMessageProc(ctx, FindPageById(ctx, 4010), combo, WM_COMMAND,
                                          MAKEWPARAM(2256, CBN_SELCHANGE), LPARAM(combo->window), nullptr),
            1);
  EXPECT_EQ(GetFieldValue(ctx, mode), 201u);
  EXPECT_EQ(GetBoundIcmModeProfileIndex(ctx), 1);
  // A stored profile value shows its item.
  EXPECT_EQ(SelectIcmModeProfile(ctx, 2), 1);
  UpdateControl(ctx, FindPageById(ctx, 4010), combo);
  EXPECT_EQ(SendMessageW(combo->window, CB_GETCURSEL, 0, 0), 2);
  // Each of the four fields maps the profiles and the model's own modes both ways.
  for (uint16_t field : {kField_zdmColorMatchingMode, kField_wdmColorMatchingText, kField_wdmColorMatchingLine,
                         kField_wdmColorMatchingImage}) {
    SetOptionValue(ctx, field, 215);
    EXPECT_EQ(GetOptionChoice(ctx, field), 580u) << field;
    SetOptionChoice(ctx, field, 565);
    EXPECT_EQ(GetOptionValue(ctx, field), 200u) << field;
    SetOptionValue(ctx, field, 3);
    EXPECT_EQ(GetOptionChoice(ctx, field), 7703u) << field;
    SetOptionChoice(ctx, field, 7700);
    EXPECT_EQ(GetOptionValue(ctx, field), 0u) << field;
  }
}

TEST_F(ColorProfileTest, DeletingTheSelectedProfileShortensTheListAndSelectsTheFirstItemAfterTheLast) {
  Profiles(3, 16);
  ControlRecord* combo = FilledModeCombo({1, 2, 565, 566, 567});
  FieldEntry* mode = Field(kField_zdmColorMatchingMode);
  ASSERT_EQ(combo->field.entry, mode);

  // A middle profile: the list closes up and the combo keeps its value.
  EXPECT_EQ(SelectIcmModeProfile(ctx, 1), 1);
  EXPECT_EQ(GetFieldValue(ctx, mode), 201u);
  EXPECT_EQ(ColorProfileModuleDialogCommand(ctx, 112, nullptr), 1);
  EXPECT_EQ(GetCmmCount(ctx), 2);
  EXPECT_EQ(GetFieldValue(ctx, mode), 201u);
  // The last one: the combo falls back to its first item.
  EXPECT_EQ(ColorProfileModuleDialogCommand(ctx, 112, nullptr), 1);
  EXPECT_EQ(GetCmmCount(ctx), 1);
  EXPECT_EQ(GetFieldValue(ctx, mode), 1u);
  // No profile selected: nothing is deleted.
  EXPECT_EQ(ColorProfileModuleDialogCommand(ctx, 112, nullptr), 1);
  EXPECT_EQ(GetCmmCount(ctx), 1);
  // A profile index past the list selects the first item too.
  EXPECT_EQ(SelectIcmModeProfile(ctx, 5), 1);
  EXPECT_EQ(GetFieldValue(ctx, mode), 1u);
  EXPECT_EQ(GetBoundIcmModeProfileIndex(ctx), -1);
}

TEST_F(ColorProfileTest, AddingAProfileNeedsRoomAndTheUsersMaximumStaysWithinSixteen) {
  struct Case {
    int count, max;
    int after;
    bool refused;
  };
  const Case cases[] = {
      {3, 16, 4, false},
      {15, 16, 16, false},
      {16, 16, 16, true},
      {2, 2, 2, true},
      // Choices 565 to 580 name sixteen profiles: a larger maximum is sixteen.
      {16, 40, 16, true},
  };
  for (const Case& c : cases) {
    Profiles(c.count, c.max);
    size_t before = ui::MessageBoxLog().size();
    EXPECT_EQ(ColorProfileModuleDialogCommand(ctx, 111, nullptr), 1);
    EXPECT_EQ(GetCmmCount(ctx), c.after) << c.count << "/" << c.max;
    ASSERT_EQ(ui::MessageBoxLog().size(), before + (c.refused ? 1 : 0)) << c.count << "/" << c.max;
    if (c.refused) {
      EXPECT_EQ(ui::MessageBoxLog().back().text, String(10079));
      EXPECT_EQ(ui::MessageBoxLog().back().caption, kQualityPrinter);
    }
  }
  // Adding from the mode dialog selects the new profile.
  Profiles(2, 16);
  ControlRecord* combo = FilledModeCombo();
  EXPECT_EQ(ColorProfileModuleDialogCommand(ctx, 123, nullptr), 1);
  EXPECT_EQ(GetFieldValue(ctx, combo->field.entry), 202u);
}

TEST_F(ColorProfileTest, SwitchingTheUserQualityOffOpensTheRuleDialogOfTheModelQuality) {
  PageRecord* page = Show(1006, {{2133, u"Button"}, {2122, u"Button"}});
  ControlRecord* user = FindControlByControlId(ctx, page, 2133);
  ControlRecord* model = FindControlByControlId(ctx, page, 2122);
  ASSERT_TRUE(user && user->field.entry && model && model->optionNode);
  SetControlChoice(ctx, model, 0);

  // The box and the setting agree: the framework handles the click.
  SetControlChoice(ctx, user, 0);
  EXPECT_EQ(ColorProfileModuleMessageProc(ctx, page, user, WM_COMMAND, 2133, 0, nullptr), 0);
  EXPECT_EQ(ctx->workArea->dialogs.ruleDialogOption, nullptr);

  // The user quality was on and the box is cleared.
  SetControlChoice(ctx, user, 1);
  SendMessageW(user->window, BM_SETCHECK, BST_UNCHECKED, 0);
  const OptionNode* openedFor = nullptr;
  ui::Check("the rule dialog is open", [&] { openedFor = ctx->workArea->dialogs.ruleDialogOption; });
  ui::Click(IDCANCEL);
  EXPECT_EQ(ColorProfileModuleMessageProc(ctx, page, user, WM_COMMAND, 2133, 0, nullptr), 1);
  EXPECT_EQ(ui::StuckReport(), "");
  EXPECT_EQ(openedFor, model->optionNode);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmUseUserMacro), 0u);
}

TEST_F(ColorProfileTest, TheQualityListsRowsAreTwiceTheirHeight) {
  MEASUREITEMSTRUCT measure{};
  measure.CtlID = 2134;
  measure.itemHeight = 21;
  EXPECT_EQ(ColorProfileModuleMessageProc(nullptr, nullptr, nullptr, WM_MEASUREITEM, 2134, LPARAM(&measure), nullptr),
            1);
  EXPECT_EQ(measure.itemHeight, 42u);
  EXPECT_EQ(ColorProfileModuleMessageProc(nullptr, nullptr, nullptr, WM_MEASUREITEM, 2457, LPARAM(&measure), nullptr),
            0);
  EXPECT_EQ(measure.itemHeight, 42u);
}

// A profile header of `size` bytes with the five checked fields; `damage`
// names a field (by offset) to spoil, -1 for none.
void WriteProfile(const std::u16string& path, size_t size, int damage) {
  std::string header(size, '\0');
  const std::pair<int, const char*> fields[] = {{4, "ZCMM"}, {12, "prtr"}, {20, "RGB "}, {36, "acsp"}, {48, "KSTO"}};
  for (auto [offset, bytes] : fields)
    for (int i = 0; i < 4 && size_t(offset + i) < size; ++i)
      header[size_t(offset + i)] = offset == damage && i == 3 ? 'x' : bytes[i];
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, header.data(), DWORD(header.size()), &written, nullptr);
  CloseHandle(file);
}

TEST_F(ColorProfileTest, OnlyAProfileOfThisColourEngineForAnRgbPrinterPassesTheHeaderCheck) {
  CreateDirectoryW(u"C:\\profiles", nullptr);
  struct Case {
    const char16_t* name;
    size_t size;
    int damage;
    int expected;
  };
  const Case cases[] = {
      {u"C:\\profiles\\good.kqm", 128, -1, 1},
      {u"C:\\profiles\\engine.kqm", 128, 4, 0},
      {u"C:\\profiles\\scanner.kqm", 128, 12, 0},
      {u"C:\\profiles\\cmyk.kqm", 128, 20, 0},
      {u"C:\\profiles\\plain.kqm", 128, 36, 0},
      {u"C:\\profiles\\maker.kqm", 128, 48, 0},
      {u"C:\\profiles\\short.kqm", 50, -1, 0},
  };
  for (const Case& c : cases) {
    WriteProfile(c.name, c.size, c.damage);
    EXPECT_EQ(CheckColorProfileSignature(c.name), c.expected) << std::string(c.name, c.name + lstrlenW(c.name));
  }
  EXPECT_EQ(CheckColorProfileSignature(u"C:\\profiles\\missing.kqm"), 0);
}

TEST_F(ColorProfileTest, TheOpenDialogStaysOpenOnAFileThatIsNoProfile) {
  CreateDirectoryW(u"C:\\profiles", nullptr);
  WriteProfile(u"C:\\profiles\\good.kqm", 128, -1);
  WriteProfile(u"C:\\profiles\\maker.kqm", 128, 48);
  HWND dialog = CreateWindowExW(0, u"#32770", u"", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  HWND name = CreateWindowExW(0, u"Edit", u"", WS_CHILD, 0, 0, 100, 20, dialog, HMENU(UINT_PTR(1152)), nullptr, nullptr);
  HWND folders =
      CreateWindowExW(0, u"ListBox", u"", WS_CHILD, 0, 30, 100, 60, dialog, HMENU(UINT_PTR(1121)), nullptr, nullptr);
  for (const char16_t* folder : {u"C:", u"profiles"}) SendMessageW(folders, LB_ADDSTRING, 0, LPARAM(folder));
  SendMessageW(folders, LB_SETCURSEL, 1, 0);
  OPENFILENAMEW ofn{};
  ofn.lCustData = LPARAM(ctx);
  EXPECT_EQ(ColorProfileOpenHook(dialog, WM_INITDIALOG, 0, LPARAM(&ofn)), 1u);

  struct Case {
    const char16_t* typed;
    UINT_PTR answer;  // 1 keeps the dialog open
    bool refused;
  };
  const Case cases[] = {
      {u"maker.kqm", 1, true},
      {u"C:\\profiles\\maker.kqm", 1, true},
      {u"*.kqm", 0, false},  // a filter: the dialog lists again
      {u"good.kqm", 0, false},
      {u"C:\\profiles\\good.kqm", 0, false},
  };
  for (const Case& c : cases) {
    SetWindowTextW(name, c.typed);
    ctx->workArea->subDialogResult = 0;
    size_t before = ui::MessageBoxLog().size();
    EXPECT_EQ(ColorProfileOpenHook(dialog, WM_COMMAND, IDOK, 0), c.answer);
    ASSERT_EQ(ui::MessageBoxLog().size(), before + (c.refused ? 1 : 0));
    if (c.refused) {
      EXPECT_EQ(ui::MessageBoxLog().back().text, String(10077));
    }
    EXPECT_EQ(ctx->workArea->subDialogResult, c.answer == 0 && !c.refused && c.typed[0] != u'*' ? UINT(IDOK) : 0u);
  }
  EXPECT_EQ(ColorProfileOpenHook(dialog, WM_COMMAND, IDCANCEL, 0), 0u);
  EXPECT_EQ(ctx->workArea->subDialogResult, UINT(IDCANCEL));
}

}  // namespace
