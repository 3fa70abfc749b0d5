// The Restore Defaults buttons of the sample printer's pages and dialogs as a
// person tries them: every setting the page or dialog shows is changed, the
// button is pressed, and each setting the button brings back must show the
// value of the untouched sheet again. Cancel of each dialog leaves every
// setting byte for byte as it was before the dialog opened.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "description/value_checks/option_value_checks.h"
#include "settings/catalogue/catalogue.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "sheets_fixture.h"
#include "ui64/controls/list_controls.h"
#include "windows/window_driver.h"

namespace ui = zolp::ui;

namespace {

constexpr int kControlEdit = 61;  // a typed text: it stays as typed
constexpr int kControlRadio = 41;
constexpr int kControlCheck = 22;
const std::vector<WORD> kDocumentPages = {1001, 1002, 1003, 1004, 1005, 1006, 1010, 4023};
const std::vector<WORD> kDevicePages = {1011, 1008, 4019};

struct Row {
  WORD dialog;    // the page or dialog template
  int sheetPage;  // its place in the sheet, -1 for a dialog the test opens
  bool device;    // a page of the device sheet
  int button;
  std::vector<uint16_t> notOwned;  // fields the page shows that the button leaves alone
  std::vector<int> asking;         // controls whose change asks a question, answered OK
  std::vector<int> left;           // controls left alone: their change opens a dialog of its own
};

// The fields the Favorites page shows that are not kept in a preset: its
// Restore Defaults chooses the first preset, which brings back the rest (the
// sample printer here has no preset file: the printer's defaults stand in).
const std::vector<uint16_t> kNotInPresets = {kField_dmOrientation, kField_dmPaperSize, kField_dmCopies,
                                             kField_dmColor, kField_zdmPrnMethod};

const Row kRows[] = {
    // Another print type opens its dialog, whose own Cancel puts it back.
    {1001, 0, false, 2034, kNotInPresets, {}, {2032}},
    // The paper size comes back as the printer's defaults choose it, by the country.
    {1002, 1, false, 2076, {}, {}, {2041}},
    {1003, 2, false, 2093, {}, {}, {}},
    {1004, 3, false, 2107, {}, {}, {}},
    {1005, 4, false, 4003, {}, {}, {}},
    {1006, 5, false, 2138, {kField_zdmUserPrintMacro}, {}, {}},
    {1010, 6, false, 4023, {}, {2152}, {}},
    {4023, 7, false, 4010, {}, {}, {}},
    {1011, 0, true, 2176, {}, {}, {}},
    {4019, 2, true, 4011, {}, {}, {}},
    {1014, -1, false, 4009, {}, {}, {}},
    {1017, -1, false, 2227, {}, {}, {}},
    {1021, -1, false, 4020, {}, {}, {}},
    {1022, -1, false, 2330, {}, {}, {}},
    {1023, -1, false, 2347, {}, {}, {}},
    {1024, -1, false, 2357, {}, {}, {}},
    {1029, -1, false, 4002, {}, {}, {}},
    {1030, -1, false, 4012, {}, {}, {}},
    {1031, -1, false, 4013, {}, {}, {}},
    {1037, -1, false, 2581, {}, {}, {}},
    {1038, -1, false, 4013, {}, {}, {}},
    {1040, -1, false, 4006, {}, {}, {}},
    {1042, -1, false, 4023, {}, {}, {}},
    {1043, -1, false, 4019, {}, {}, {}},
    {4004, -1, false, 4009, {}, {}, {}},
    {4013, -1, false, 4007, {}, {}, {}},
    {4017, -1, false, 2973, {}, {}, {}},
    {4022, -1, false, 4008, {}, {}, {}},
    {4025, -1, false, 4014, {}, {}, {}},
    {4028, -1, false, 4017, {}, {}, {}},
};

std::string FieldName(uint64_t id) {
  const CatalogueTable* table = GetSettingsCatalogue()->fields;
  const auto* rows = static_cast<const FieldDescriptor*>(table->rows);
  for (uint64_t i = 0; i < table->count; ++i)
    if (rows[i].id == id && rows[i].name) {
      const std::u16string name(rows[i].name);
      return std::string(name.begin(), name.end());
    }
  return std::to_string(id);
}

bool Listed(const std::vector<uint16_t>& list, uint64_t id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

// The controls of the page that act on a setting: a field and an option (or
// a check box or radio button bound to a field without one), not a typed
// text, not the button, not a preset chooser (choosing a preset is no
// setting of the page).
std::vector<ControlRecord*> SettingControls(PageRecord* page, int button) {
  std::vector<ControlRecord*> controls;
  for (int c = 0; page && c < page->controlCount; ++c) {
    ControlRecord* control = &page->controls[c];
    const bool switches = control->controlType == kControlRadio || control->controlType == kControlCheck;
    if (control->controlId == button || !control->field.entry || (!control->optionNode && !switches) ||
        control->controlType == kControlEdit || control->field.entry->id == kField_zdmPresetNo)
      continue;
    controls.push_back(control);
  }
  return controls;
}

// The radio buttons of the page bound to the field, by their ids: the
// choices of a group whose field has no option.
std::vector<uint32_t> RadioGroup(PageRecord* page, const FieldEntry* field) {
  std::vector<uint32_t> ids;
  for (int c = 0; page && c < page->controlCount; ++c)
    if (page->controls[c].controlType == kControlRadio && page->controls[c].field.entry == field)
      ids.push_back(uint32_t(page->controls[c].controlId));
  return ids;
}

}  // namespace

class RestoreDefaultsTest : public SampleSheetTest {
 protected:
  // The page or dialog of the row shown on a fresh sheet: `act` adds the
  // steps taken there; the sheet is cancelled afterwards.
  template <class Act>
  void OnRow(SettingsContext* ctx, const Row& row, Act act) {
    ui::ResetDriver();
    if (row.sheetPage >= 0) ui::SelectSheetPage(row.sheetPage);
    else OpenDialog(ctx, row.dialog);
    act();
    if (row.sheetPage < 0) ui::Click(IDCANCEL);
    ui::PressSheetButton(PSBTN_CANCEL);
    ctx->workArea->sheet.kind = row.device ? kSheetDevice : kSheetDocument;
    RunSheet(ctx, row.device ? kDevicePages : kDocumentPages);
  }

  // The controls of the row's page a person can change, shown and not
  // greyed, with their window classes.
  std::map<int, std::u16string> UsableControls(const Row& row) {
    SettingsContext* ctx = SheetContext(kSample);
    std::map<int, std::u16string> usable;
    OnRow(ctx, row, [&] {
      ui::Check("what the page shows", [&] {
        HWND window = row.sheetPage >= 0 ? ui::CurrentSheetPage() : ui::FindDialogByTemplate(row.dialog);
        for (ControlRecord* control : SettingControls(FindPageById(ctx, row.dialog), row.button)) {
          HWND item = GetDlgItem(window, control->controlId);
          WCHAR kind[32] = {};
          if (item && IsWindowVisible(item) && IsWindowEnabled(item) && GetClassNameW(item, kind, 32))
            usable[control->controlId] = kind;
        }
      });
    });
    EXPECT_EQ(ui::StuckReport().substr(0, 160), "") << row.dialog;
    return usable;
  }

  // Steps that change every usable control as a person would: another item
  // of a list, the other state of a check box, another radio button of a
  // group, a number at the other end of its range.
  static void ChangeEverySetting(SettingsContext* ctx, const Row& row, const std::map<int, std::u16string>& usable) {
    std::set<uint64_t> radioGroups;
    for (ControlRecord* control : SettingControls(FindPageById(ctx, row.dialog), row.button)) {
      if (!usable.count(control->controlId) ||
          std::find(row.left.begin(), row.left.end(), control->controlId) != row.left.end())
        continue;
      const uint16_t field = uint16_t(control->field.entry->id);
      const uint32_t now = GetOptionChoice(ctx, field);
      std::vector<uint32_t> values;
      if (control->optionNode) ForEachOfferedValue(ctx, control, [&values](uint16_t v) { values.push_back(v); });
      else if (control->controlType == kControlRadio) values = RadioGroup(FindPageById(ctx, row.dialog), control->field.entry);
      int32_t low = 0, high = 0;
      if (values.empty() && control->optionNode && GetNumericOptionLimits(field, ctx, &low, &high)) {
        const std::string number = std::to_string(int32_t(now) == low ? high : low);
        ui::Click(control->controlId);
        ui::PressKey(VK_END);
        for (int i = 0; i < 8; ++i) ui::PressKey(VK_BACK);
        ui::TypeText(std::u16string(number.begin(), number.end()));
        ui::PressKey(VK_TAB);
      } else if (control->controlType == kControlRadio) {
        if (!radioGroups.insert(field).second) continue;
        for (uint32_t v : values)
          if (v != now && usable.count(int(v))) {
            ui::Click(int(v));
            break;
          }
      } else if (control->controlType == kControlCheck) {
        ui::Click(control->controlId);
      } else if (usable.at(control->controlId) == u"ComboBox") {
        const auto other = std::find_if(values.begin(), values.end(), [now](uint32_t v) { return v != now; });
        if (other == values.end()) continue;
        ui::ChooseComboData(control->controlId, *other);
      }
      if (std::find(row.asking.begin(), row.asking.end(), control->controlId) != row.asking.end())
        ui::AnswerMessageBox(IDOK);
    }
  }

  // A step that copies the context's settings record into `out` as it runs.
  static void RecordSettingsStep(SettingsContext* ctx, std::vector<BYTE>* out) {
    ui::Check("the settings", [ctx, out] {
      const BYTE* bytes = reinterpret_cast<const BYTE*>(ctx->record);
      out->assign(bytes, bytes + sizeof(SettingsRecord));
    });
  }

  // The fields the row's button brings back: those of its usable controls,
  // less the ones the row names.
  static std::set<uint16_t> OwnedFields(SettingsContext* ctx, const Row& row, const std::map<int, std::u16string>& usable) {
    std::set<uint16_t> owned;
    for (ControlRecord* control : SettingControls(FindPageById(ctx, row.dialog), row.button))
      if (usable.count(control->controlId) && !Listed(row.notOwned, control->field.entry->id) &&
          std::find(row.left.begin(), row.left.end(), control->controlId) == row.left.end())
        owned.insert(uint16_t(control->field.entry->id));
    return owned;
  }
};

// One test a row of the table, so that ctest runs the rows side by side.
class RestoreDefaultsRowTest : public RestoreDefaultsTest, public ::testing::WithParamInterface<size_t> {};

// Each Restore Defaults button brings back every setting its page or dialog
// shows (those it owns) to the value of the untouched sheet; a setting the
// change did not reach counts only when it was changed.
TEST_P(RestoreDefaultsRowTest, EveryButtonBringsBackWhatItsPageShows) {
  const Row& row = kRows[GetParam()];
  SCOPED_TRACE(testing::Message() << "page " << row.dialog << ", button " << row.button);
  const std::map<int, std::u16string> usable = UsableControls(row);
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  const std::set<uint16_t> owned = OwnedFields(ctx, row, usable);
  ASSERT_FALSE(owned.empty());
  std::map<uint16_t, uint32_t> untouched, changed, restored;
  for (uint16_t field : owned) untouched[field] = GetOptionChoice(ctx, field);
  auto look = [ctx, &owned](std::map<uint16_t, uint32_t>* out) {
    ui::Check("the settings", [ctx, &owned, out] {
      for (uint16_t field : owned) (*out)[field] = GetOptionChoice(ctx, field);
    });
  };
  OnRow(ctx, row, [&] {
    ChangeEverySetting(ctx, row, usable);
    look(&changed);
    ui::Click(row.button);
    look(&restored);
  });
  EXPECT_EQ(ui::StuckReport().substr(0, 160), "");
  for (const std::string& event : ui::EventLog()) EXPECT_EQ(event.rfind("step failed", 0), std::string::npos) << event;
  int reached = 0;
  for (uint16_t field : owned) {
    if (changed[field] == untouched[field]) continue;
    ++reached;
    EXPECT_EQ(restored[field], untouched[field]) << FieldName(field) << " changed to " << changed[field];
  }
  EXPECT_GT(reached, 0) << "no change reached a setting";
}
INSTANTIATE_TEST_SUITE_P(EveryRow, RestoreDefaultsRowTest, ::testing::Range(size_t(0), std::size(kRows)));

// Cancel of each dialog leaves the settings as they were before it opened,
// byte for byte, after every setting it shows was changed.
TEST_F(RestoreDefaultsTest, CancelOfEveryDialogChangesNothing) {
  for (const Row& row : kRows) {
    if (row.sheetPage >= 0) continue;
    SCOPED_TRACE(testing::Message() << "dialog " << row.dialog);
    const std::map<int, std::u16string> usable = UsableControls(row);
    SettingsContext* ctx = SheetContext(kSample);
    ASSERT_NE(ctx, nullptr);
    std::vector<BYTE> before, after;
    auto record = [ctx](std::vector<BYTE>* out) { RecordSettingsStep(ctx, out); };
    ui::ResetDriver();
    record(&before);
    OpenDialog(ctx, row.dialog);
    ChangeEverySetting(ctx, row, usable);
    ui::Click(IDCANCEL);
    record(&after);
    ui::PressSheetButton(PSBTN_CANCEL);
    RunSheet(ctx, kDocumentPages);
    EXPECT_EQ(ui::StuckReport().substr(0, 160), "");
    ASSERT_EQ(before.size(), after.size());
    EXPECT_TRUE(before == after) << "Cancel kept a change";
  }
}


// The job dialog of a locked print shows only typed texts (user ID,
// password), which stay as typed: its Restore Defaults changes no setting.
TEST_F(RestoreDefaultsTest, JobDialogKeepsWhatWasTyped) {
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  std::vector<BYTE> typed, restored;
  auto record = [ctx](std::vector<BYTE>* out) { RecordSettingsStep(ctx, out); };
  WCHAR userId[64] = {};
  ui::ResetDriver();
  ui::SelectSheetPage(0);
  ui::ChooseComboText(kControl_PRESET_CHOICE_PRINTTYPE, u"Locked Print");
  for (int edit : {kControl_PRINTTYPE_EDIT_USERID2, kControl_PRINTTYPE_EDIT_PASSWORD}) {
    ui::ClickIn(kDialog_DIALOG_PRINTTYPE, edit);
    ui::TypeText(u"AB12");
    ui::PressKey(VK_TAB);
  }
  record(&typed);
  ui::ClickIn(kDialog_DIALOG_PRINTTYPE, kControl_PRINTTYPE_BUTTON_DEFAULT);
  record(&restored);
  ui::Check("the user ID", [ctx, &userId] { GetFieldString(ctx, FindFieldDescriptor(ctx, kField_zdmUserID), userId); });
  ui::ClickIn(kDialog_DIALOG_PRINTTYPE, IDCANCEL);
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, kDocumentPages);
  EXPECT_EQ(ui::StuckReport().substr(0, 160), "");
  for (const std::string& event : ui::EventLog()) EXPECT_EQ(event.rfind("step failed", 0), std::string::npos) << event;
  EXPECT_EQ(std::u16string(userId), u"AB12");
  ASSERT_EQ(typed.size(), restored.size());
  EXPECT_TRUE(typed == restored) << "Restore Defaults changed a setting";
}

// The font substitution dialog keeps its table in a list, not in controls
// bound to fields: a line given another printer font shows the printer font
// of the untouched table again after Restore Defaults. The printer is set up
// as the spooler's installation leaves it, with its default table stored.
TEST_F(RestoreDefaultsTest, FontSubstitutionTableComesBack) {
  ASSERT_EQ(InitializePrinterSettings(Open(kSample), nullptr, kInstallReinitialize), 1);
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  std::vector<std::u16string> untouched, changed, restored;
  auto lines = [](std::vector<std::u16string>* out) {
    ui::Check("the substitution lines", [out] {
      HWND list = GetDlgItem(ui::FindDialogByTemplate(kDialog_TTF), kControl_TTF_CHOICE_TTF);
      for (int i = 0, n = int(SendMessageW(list, LB_GETCOUNT, 0, 0)); i < n; ++i) {
        WCHAR text[256] = {};
        if (SendMessageW(list, LB_GETTEXTLEN, WPARAM(i), 0) < 256) SendMessageW(list, LB_GETTEXT, WPARAM(i), LPARAM(text));
        out->push_back(text);
      }
    });
  };
  ui::ResetDriver();
  OpenDialog(ctx, kDialog_TTF);
  lines(&untouched);
  ui::ChooseListText(kControl_TTF_CHOICE_DEVICEFONT, u"Letter Gothic");
  lines(&changed);
  ui::Click(kControl_TTF_BUTTON_DEFAULT);
  lines(&restored);
  ui::Click(IDOK);
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, kDocumentPages);
  EXPECT_EQ(ui::StuckReport().substr(0, 160), "");
  ASSERT_FALSE(untouched.empty());
  EXPECT_NE(changed, untouched) << "choosing a printer font changed no line";
  EXPECT_EQ(restored, untouched);
}
