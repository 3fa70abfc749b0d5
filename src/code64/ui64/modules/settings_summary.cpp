// The settings summaries of the status, preset maintenance, version and
// limitation status dialogs: a line per summary item that the inclusion rules
// let through, each its label and the text of its setting.
#include "ui64/modules/settings_summary.h"
#include <map>
#include <memory>
#include <new>
#include "description/evaluator/evaluator.h"
#include "description/option_model/option_model_access.h"
#include "persistence/modules/chapter_module.h"
#include "persistence/printer_data/registry_access.h"
#include "persistence/system/resource_strings.h"
#include "settings/catalogue/build_features.h"
#include "settings/catalogue/catalogue.h"
#include "settings/catalogue/control_extra_records.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/context/context.h"
#include "settings/context/feature_modules.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/fields/field_type.h"
#include "settings/text/wide_text.h"
#include "settings/units/paper_geometry.h"
#include "ui64/modules/module_procedures.h"
#include "ui64/modules/option_check_table.h"
#include "ui64/resources/model_string_ids.h"
#include "ui64/services/constraint_state.h"
#include "ui64/services/control_lookups.h"
#include "ui64/services/value_texts.h"

namespace {

constexpr int kListTextChars = 10240;
constexpr int kPlainTextChars = 1025;
// Below this many characters of room after a line break, the summary ends
// with the cut mark.
constexpr int kRoomForAnotherLine = 256;
constexpr WCHAR kCutMark[] = u"・・・・・etc";
constexpr WCHAR kLineBreak[] = u"\r\n";

constexpr uint16_t kStatusList = 2248;

// Labels with rules or texts of their own.
constexpr uint16_t kLabelInputTrays = 13444;
constexpr uint16_t kTintBlockLabels[] = {13420, 13423, 13424};

// The tint-block user interface of the build and the feature level it needs.
constexpr uint16_t kLevelTintBlock = 3;

// A field that holds `value` or `alt`; field 0 always holds.
struct FieldTest {
  uint16_t field;
  int32_t value;
  int32_t alt;
};

// A row of the inclusion rules. Rules 1 to 4 and 6 test the two fields; rule
// 5 names a page and control and tests the first field; rules 7 and 10 name
// only the first field.
struct RuleRow {
  uint8_t rule;
  uint16_t label;
  uint16_t occurrence;
  uint16_t page;
  uint16_t control;
  FieldTest first;
  FieldTest second;
};

constexpr RuleRow kRuleRows[] = {
#define ZOLP_SUMMARY_TEST(rule, label, occurrence, field, value, alt, field2, value2, alt2) \
  {rule, label, occurrence, 0, 0, {field, value, alt}, {field2, value2, alt2}},
#define ZOLP_SUMMARY_SHEET_MEDIA(label, page, control, field) {5, label, 0, page, control, {field, 1, 1}, {}},
#define ZOLP_SUMMARY_EMPTY_TEXT(label, field) {7, label, 0, 0, 0, {field, 0, 0}, {}},
#define ZOLP_SUMMARY_DISABLED_OPTION(label, field) {10, label, 0, 0, 0, {field, 0, 0}, {}},
#include "ui64/modules/summary_rules.def"
#undef ZOLP_SUMMARY_DISABLED_OPTION
#undef ZOLP_SUMMARY_EMPTY_TEXT
#undef ZOLP_SUMMARY_SHEET_MEDIA
#undef ZOLP_SUMMARY_TEST
};

// The text being built: every append is bounded by the room left.
class SummaryText {
 public:
  SummaryText(WCHAR* buffer, int capacity) : buffer_(buffer), capacity_(capacity) { buffer_[0] = 0; }
  int Room() const { return capacity_ - length_; }
  void Append(const WCHAR* text) {
    lstrcpynW(End(), text, Room());
    Advance();
  }
  // A string of the model's library.
  void AppendString(SettingsContext* ctx, UINT id) {
    LoadResourceString(ctx, id, End(), Room(), 1);
    Advance();
  }
  // The text of a list choice.
  void AppendChoice(SettingsContext* ctx, uint32_t choice) {
    AppendString(ctx, GetChoiceTextStringId(uint16_t(choice)));
  }
  // The text of the current value of the setting with the item symbol.
  void AppendValue(SettingsContext* ctx, uint16_t symbolId) {
    FormatOptionValueText(ctx, symbolId, End(), Room());
    Advance();
  }

 private:
  WCHAR* End() { return buffer_ + length_; }
  void Advance() { length_ += int(WideLength(End())); }

  WCHAR* buffer_;
  int capacity_;
  int length_ = 0;
};

bool Holds(SettingsContext* ctx, const FieldTest& test) {
  if (!test.field) return true;
  const uint32_t value = uint32_t(GetOptionValue(ctx, test.field));
  return value == uint32_t(test.value) || value == uint32_t(test.alt);
}

const RuleRow* FindRuleRow(uint8_t rule, uint16_t label, uint16_t occurrence) {
  for (const RuleRow& row : kRuleRows)
    if (row.rule == rule && row.label == label && row.occurrence == occurrence) return &row;
  return nullptr;
}

// The first row of the rule with the label decides; without one the item passes.
bool PassesRule(SettingsContext* ctx, uint8_t rule, uint16_t label, uint16_t occurrence = 0) {
  const RuleRow* row = FindRuleRow(rule, label, occurrence);
  return !row || (Holds(ctx, row->first) && Holds(ctx, row->second));
}

// Rule 3: the row of the label's current occurrence decides, and only an
// occurrence that has a row moves the label's count on.
bool PassesOccurrenceRule(SettingsContext* ctx, uint16_t label, std::map<uint16_t, uint16_t>& occurrences) {
  uint16_t& n = occurrences[label];
  const RuleRow* row = FindRuleRow(3, label, n);
  if (!row) return true;
  ++n;
  return Holds(ctx, row->first) && Holds(ctx, row->second);
}

// Rule 5: the media line of an inserted sheet shows while that sheet is on.
// The first row whose page holds the control of the line's setting decides.
bool PassesSheetMediaRule(SettingsContext* ctx, const SummaryItem& item) {
  for (const RuleRow& row : kRuleRows) {
    if (row.rule != 5 || row.label != item.label) continue;
    const PageRecord* page = FindPageById(ctx, row.page);
    const ControlRecord* control = page ? FindControlByControlId(ctx, page, row.control) : nullptr;
    if (control && control->symbolId == item.valueSymbol) return Holds(ctx, row.first);
  }
  return true;
}

// Rule 7: the field's 8-bit text is empty.
bool HasEmptyText(SettingsContext* ctx, uint16_t label) {
  const RuleRow* row = FindRuleRow(7, label, 0);
  FieldEntry* entry = row ? FindFieldDescriptor(ctx, row->first.field) : nullptr;
  const BYTE* text = entry ? GetFieldAddress(ctx, entry) : nullptr;
  return text && text[0] == 0;
}

bool IsTintBlockLabel(uint16_t label) {
  for (uint16_t l : kTintBlockLabels)
    if (l == label) return true;
  return false;
}

// Rules 8 to 10.
bool PassesLateRules(SettingsContext* ctx, uint16_t label) {
  if (label == kString_SummaryMergedPrint && !IsCompanionAppInstalled(kCompanionJobBinding, ctx)) return false;
  if (IsTintBlockLabel(label) && IsBuildFeatureEnabled(kFeatureTintBlock) &&
      IsFeatureLevelSupported(ctx, kLevelTintBlock, nullptr) &&
      GetOptionValue(ctx, kField_zdmFunc2SelectTintBlockUI) != 0)
    return false;
  if (const RuleRow* row = FindRuleRow(10, label, 0)) {
    const OptionNode* node = GetOptionNode(row->first.field, ctx);
    if (node && IsOptionValueDisabled(node, 0, ctx)) return false;
  }
  return true;
}

bool IsOptionOn(SettingsContext* ctx, const OptionCheckRow& row) {
  if (GetOptionChoice(ctx, row.fieldId) != uint32_t(row.value)) return false;
  return !row.secondFieldId || GetOptionChoice(ctx, row.secondFieldId) == uint32_t(row.secondValue);
}

// The label, then a line per installed option.
void AppendInstalledOptions(SettingsContext* ctx, SummaryText& text, UINT label) {
  text.AppendString(ctx, label);
  text.Append(kLineBreak);
  for (const OptionCheckRow* row = GetOptionCheckTable(ctx->modelInfo ? uint32_t(ctx->modelInfo->modelCode) : 0);
       row && row->choiceId; ++row) {
    if (!IsOptionOn(ctx, *row)) continue;
    text.AppendChoice(ctx, row->choiceId);
    text.Append(kLineBreak);
  }
}

// The label, then for each tray the option page offers its name, paper,
// medium and lock.
void AppendInputTrays(SettingsContext* ctx, SummaryText& text, UINT label) {
  text.AppendString(ctx, label);
  text.Append(kLineBreak);
  const PageRecord* page = FindPageById(ctx, kDialog_DIALOG_OPTION);
  const ControlRecord* list = page ? FindControlByControlId(ctx, page, kControl_OPTION_CHOICE_SOURCE) : nullptr;
  const OptionNode* node = list ? list->optionNode : nullptr;
  if (!node) return;
  for (const OptionValue* value = GetNextValueOfListOption(node, nullptr); value;
       value = GetNextValueOfListOption(node, value)) {
    const uint16_t choice = GetValueChoiceId(node, value, nullptr);
    if (choice == 0) return;
    if (IsOptionChoiceDisabled(ctx, node, choice)) continue;
    const TrayChoiceIndexEntry* tray = FindTrayChoiceRow(choice);
    if (!tray->displayChoice) continue;
    const uint16_t index = uint16_t(tray->index);
    text.AppendChoice(ctx, tray->displayChoice);
    text.Append(kLineBreak);
    text.AppendString(ctx, kString_SummaryTrayPaper);
    text.AppendChoice(ctx, GetOptionChoice(ctx, uint16_t(kField_zdmTray1Paper + index)));
    text.Append(kLineBreak);
    text.AppendString(ctx, kString_SummaryTrayMedia);
    text.AppendChoice(ctx, GetOptionChoice(ctx, uint16_t(kField_zdmTray1Media + index)));
    text.Append(kLineBreak);
    text.AppendString(ctx, kString_SummaryTrayLock);
    text.AppendString(ctx, GetOptionValue(ctx, uint16_t(kField_zdmTrayLock0 + index)) ? kString_On : kString_Off);
    text.Append(kLineBreak);
  }
}

// The label, then the switch decides: while it is on (or without one) the
// value's text, else the switch's own.
void AppendItem(SettingsContext* ctx, SummaryText& text, const SummaryItem& item, UINT label) {
  text.AppendString(ctx, label);
  const uint32_t choice = item.switchSymbol ? GetChoiceBySymbolId(ctx, item.switchSymbol, nullptr) : 1;
  if (choice == 1 && item.valueSymbol)
    text.AppendValue(ctx, item.valueSymbol);
  else if (item.switchSymbol)
    text.AppendValue(ctx, item.switchSymbol);
}

enum class ItemResult { kDropped,
                        kLine,
                        kComplete };

// Applies the rules to one item and writes what it shows. kLine: an ordinary
// line that wants its line break; kComplete: the item wrote its own ending.
ItemResult WriteItem(SettingsContext* ctx, SummaryText& text, const SummaryItem& item,
                     std::map<uint16_t, uint16_t>& occurrences) {
  const uint16_t label = item.label;
  if (!PassesRule(ctx, 1, label) || !PassesRule(ctx, 2, label)) return ItemResult::kDropped;
  if (!PassesOccurrenceRule(ctx, label, occurrences)) return ItemResult::kDropped;
  if (!PassesRule(ctx, 4, label) || !PassesSheetMediaRule(ctx, item) || !PassesRule(ctx, 6, label))
    return ItemResult::kDropped;
  if (HasEmptyText(ctx, label)) {
    text.Append(kLineBreak);
    return ItemResult::kComplete;
  }
  if (label == kString_SummaryInstalledOptions) {
    AppendInstalledOptions(ctx, text, label);
    return ItemResult::kComplete;
  }
  if (label == kLabelInputTrays) {
    AppendInputTrays(ctx, text, label);
    return ItemResult::kComplete;
  }
  if (!PassesLateRules(ctx, label)) return ItemResult::kDropped;
  const UINT shown = label == kString_SummaryPaperSizesA4 && IsLetterRegion(ctx) ? UINT(kString_SummaryPaperSizesLetter) : label;
  AppendItem(ctx, text, item, shown);
  return ItemResult::kLine;
}

void BuildListText(SettingsContext* ctx, const SummaryItemList& list, SummaryText& text) {
  std::map<uint16_t, uint16_t> occurrences;
  for (int i = 0; i < list.itemCount; ++i) {
    if (WriteItem(ctx, text, list.items[i], occurrences) != ItemResult::kLine) continue;
    if (i == list.itemCount - 1) return;
    text.Append(kLineBreak);
    if (text.Room() < kRoomForAnotherLine) {
      text.Append(kCutMark);
      return;
    }
  }
}

// The bound text field, when it lies in a settings block; else the edit's own text.
void BuildPlainText(SettingsContext* ctx, const ControlRecord* control, WCHAR* text, int capacity) {
  const FieldEntry* entry = control->field.entry;
  if (entry && FieldTypeBlock(uint32_t(entry->type)) != 0)
    GetFieldString(ctx, entry, text);
  else
    GetWindowTextW(control->window, text, capacity);
}

// A stored line break is the two characters backslash and n.
void ToDisplayLineBreaks(WCHAR* text) {
  for (; text[0] && text[1]; ++text)
    if (text[0] == u'\\' && text[1] == u'n') text[0] = u'\r', text[1] = u'\n';
}

}  // namespace

void BuildSettingsSummary(SettingsContext* ctx, PageRecord*, ControlRecord* control) {
  if (!ctx || !control || !control->window) return;
  const auto* list = reinterpret_cast<const SummaryItemList*>(GetControlExtraRecord(control, kExtraListDisplay));
  const int capacity = list ? kListTextChars : kPlainTextChars;
  std::unique_ptr<WCHAR[]> built(new (std::nothrow) WCHAR[size_t(capacity)]());
  std::unique_ptr<WCHAR[]> current(new (std::nothrow) WCHAR[size_t(capacity)]());
  if (!built || !current) return;
  if (list) {
    SummaryText text(built.get(), capacity);
    BuildListText(ctx, *list, text);
  } else {
    BuildPlainText(ctx, control, built.get(), capacity);
  }
  GetWindowTextW(control->window, current.get(), capacity);
  if (GetWindowLongPtrW(control->window, GWL_STYLE) & ES_MULTILINE) ToDisplayLineBreaks(built.get());
  if (!WideEquals(built.get(), current.get())) SetWindowTextW(control->window, built.get());
}

int SummaryPaintHook(SettingsContext* ctx, PageRecord* page, ControlRecord* control, UINT message, WPARAM,
                     LPARAM) {
  if (message == WM_PAINT && control && control->controlId == kStatusList) BuildSettingsSummary(ctx, page, control);
  return 0;
}

int SummaryMessageProc(SettingsContext* ctx, void* page, void* control, UINT message, WPARAM wParam, LPARAM lParam,
                       void*) {
  auto* p = static_cast<PageRecord*>(page);
  if (!p || p->pageId != kDialog_DIALOG_STATUS) return 0;
  return SummaryPaintHook(ctx, p, static_cast<ControlRecord*>(control), message, wParam, lParam);
}
