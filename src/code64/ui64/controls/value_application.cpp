// Applying a control's value under the constraints of the printer description.
#include "ui64/controls/value_application.h"
#include <prsht.h>
#include <iterator>
#include "description/block/description_block.h"
#include "description/evaluator/actions.h"
#include "description/evaluator/evaluator.h"
#include "description/geometry/paper_dot_fields.h"
#include "persistence/ini/ini_access.h"
#include "persistence/system/resource_strings.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/context/context.h"
#include "settings/context/feature_modules.h"
#include "settings/context/module_events.h"
#include "settings/context/option_helpers.h"
#include "settings/context/settings_undo.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/units/paper_geometry.h"
#include "settings/units/user_size_table.h"
#include "ui64/services/constraint_state.h"
#include "ui64/services/control_lookups.h"
#include "ui64/services/control_messages.h"
#include "ui64/services/preset_files.h"
#include "ui64/sheets/page_refresh.h"
#include "ui64/sheets/sub_dialogs.h"
#include "ui64/sheets/tooltips_and_help.h"

namespace {

constexpr int kSubDialogRule = 4;
constexpr INT_PTR kSubDialogAccepted = 2;
constexpr UINT kMbOkCancelButtons = 1;
constexpr UINT kMbOkButton = 0;
constexpr UINT kMbYesNoButtons = 4;
constexpr UINT kMbInformationIcon = 0x40;
constexpr int kCaptionChars = 260;

uint16_t PresetIndexChoice(SettingsContext* ctx) { return uint16_t(GetOptionChoice(ctx, kField_zdmPresetNo)); }

// A change that moved the preset choice away from `remembered` loads the
// preset that is chosen now and shows it in the preset list.
void SettlePresetChoice(SettingsContext* ctx, PageRecord* page, uint16_t remembered) {
  uint16_t now = PresetIndexChoice(ctx);
  if (now == remembered) return;
  int index = int(now) - int(kFirstPresetChoice);
  LoadPresetWithTexts(ctx, index);
  SetOptionChoice(ctx, kField_zdmPresetNo, kFirstPresetChoice + index);
  if (HWND list = page->window ? GetDlgItem(page->window, kControl_PRESET_ICONLIST) : nullptr) {
    SendMessageW(list, LB_SETCURSEL, WPARAM(index), 0);
    RefreshPage(ctx, page, 1);
  }
}

// The option's conditional value; during an apply the evaluation leaves the
// field table as it found it.
int32_t ConditionalValue(SettingsContext* ctx, const OptionNode* node) {
  if (!ctx->workArea->dialogs.applyInProgress) return int32_t(GetOptionConditionalValue(node, ctx));
  CatalogueTable* snapshot = SnapshotFieldTable(ctx);
  int32_t value = int32_t(GetOptionConditionalValue(node, ctx));
  RestoreFieldTable(ctx, snapshot);
  return value;
}

// The first alert of the option's constraint set whose condition holds; null
// without a set, without alerts or when none holds.
const AlertRecord* TriggeredAlert(SettingsContext* ctx, const OptionNode* node) {
  const ConstraintSet* rules = LoadRecord<OptionNode>(node).constraints;
  const AlertRecord* alerts = rules ? LoadRecord<ConstraintSet>(rules).alerts : nullptr;
  return alerts ? FindTriggeredAlert(alerts, ctx) : nullptr;
}

uint16_t MessageStringId(SettingsContext* ctx, const AlertRecord& alert) {
  const MessageEntry* row = FindMessageBySymbolId(ctx, alert.messageSymbolId);
  return row ? row->stringId : 0;
}

// Rules whose answer settles the change although it conflicts.
bool SettlesWithoutRevert(SettingsContext* ctx, const AlertRecord& alert, int answer, bool* presetStep) {
  uint16_t method = uint16_t(GetOptionChoice(ctx, kField_zdmPrnMethod));
  uint16_t text = MessageStringId(ctx, alert);
  *presetStep = false;
  if (method == 56 && (text == 10011 || text == 10012)) return true;
  if (method == 13360 && text == 12061) return true;
  // Yes to a question settles like OK to a confirmation: the choice stays and
  // the answer's actions resolve the conflict, as the question says they do.
  // Refused, the choice would be taken back before those actions, which then
  // find no conflict left to resolve.
  if ((alert.buttons == kMbOkCancelButtons && answer == IDOK) ||
      (alert.buttons == kMbYesNoButtons && answer == IDYES) ||
      (alert.buttons == kMbOkButton && alert.icon == kMbInformationIcon)) {
    *presetStep = true;
    return true;
  }
  return false;
}

// zdmHFStrForm's value for the header or footer's own text.
constexpr uint32_t kHeaderFooterOwnText = 2;

// Choices that hold nothing but what their dialog takes: the typed custom
// size (its size) and the header or footer's own text (its text).
struct ChoiceOfItsDialog {
  uint16_t field;
  uint32_t value;  // the field's value, its low 16 bits signed
};
constexpr ChoiceOfItsDialog kChoicesOfTheirDialogs[] = {
    {kField_dmPaperSize, kPaperFreeSize},
    {kField_zdmHFStrForm, kHeaderFooterOwnText},
};

// When a list's choice of such a value opened its dialog and the dialog was
// cancelled, the choice made before comes back.
bool TakesBackChoiceOfItsDialog(SettingsContext* ctx, const ControlRecord* control, uint32_t previous) {
  if (ctx->workArea->subDialogResult || GetControlChoice(ctx, control) == previous) return false;
  for (const ChoiceOfItsDialog& c : kChoicesOfTheirDialogs)
    if (control->field.entry == FindFieldDescriptor(ctx, c.field) &&
        uint32_t(int16_t(GetOptionValue(ctx, c.field))) == c.value)
      return true;
  return false;
}

// The rule's follow-up dialog, under the guard that keeps a second one of the
// same option from opening until a dialog ends.
void OpenGuardedDialog(SettingsContext* ctx, PageRecord* page, const OptionNode* node, uint16_t dialog) {
  DialogState& d = ctx->workArea->dialogs;
  d.ruleDialogGuard = 1;
  d.ruleDialogOption = node;
  if (OpenSubDialog(ctx, kSubDialogRule, dialog, page->window) == kSubDialogAccepted) RefreshPage(ctx, page, 1);
}

// The paper a change can move: its code and a typed size's sides.
constexpr uint16_t kPaperFields[] = {kField_dmPaperSize, kField_zdmPaperFreeSizeWidth, kField_zdmPaperFreeSizeLength};

// The value applied under the option's rules and alerts; 1 when refused.
int ApplyValueUnderRules(SettingsContext* ctx, PageRecord* page, ControlRecord* control, uint32_t value, int set) {
  // The control changes: a tooltip armed before, even one still waiting for
  // its timer, would tell of the old value.
  DropTooltip(ctx, page->window);
  uint32_t previous = 0;
  const uint16_t presetBefore = PresetIndexChoice(ctx);
  if (set && control) {
    previous = GetControlChoice(ctx, control);
    SetControlChoice(ctx, control, value);
  }
  const OptionNode* node = control ? control->optionNode : nullptr;
  if (!node) return 0;
  uint16_t preset = PresetIndexChoice(ctx);
  if (ConditionalValue(ctx, node) <= 0) {
    if (OpenRuleDialog(ctx, page, node, control->command) && set && TakesBackChoiceOfItsDialog(ctx, control, previous)) {
      SetControlChoice(ctx, control, previous);
      SetOptionChoice(ctx, kField_zdmPresetNo, presetBefore);
      ExecuteSettingsCommand(ctx, control->command);
      RefreshPage(ctx, page, 1);
    }
    SettlePresetChoice(ctx, page, preset);
    return 0;
  }
  const AlertRecord* triggered = TriggeredAlert(ctx, node);
  if (!triggered) return 0;
  const AlertRecord alert = LoadRecord<AlertRecord>(triggered);
  int answer = 1;
  // A numeric edit shows the message once the edit is done.
  if (control->controlType == kControlType_NumericEdit)
    PostMessageW(page->window, kRuleMessage, control->controlId, LPARAM(triggered));
  else
    answer = ShowRuleMessage(ctx, triggered, page->window);
  bool presetStep = false;
  if (SettlesWithoutRevert(ctx, alert, answer, &presetStep)) {
    ApplyAlertAnswer(node, triggered, answer, ctx);
    if (presetStep) SettlePresetChoice(ctx, page, preset);
    return 0;
  }
  if (set) SetControlChoice(ctx, control, previous);
  ApplyAlertAnswer(node, triggered, answer, ctx);
  BroadcastModuleEvent(ctx, kModuleEventValueRefused, nullptr);
  SettlePresetChoice(ctx, page, preset);
  DispatchControlMessageToModules(ctx, page, nullptr, kValueRefused, alert.messageSymbolId, 0);
  return 1;
}

}  // namespace

int ApplyControlValue(SettingsContext* ctx, PageRecord* page, ControlRecord* control, uint32_t value, int set) {
  if (!ctx || !ctx->workArea || !page) return 0;
  uint64_t paper[std::size(kPaperFields)];
  for (size_t i = 0; i < std::size(kPaperFields); ++i) paper[i] = GetOptionValue(ctx, kPaperFields[i]);
  const int refused = ApplyValueUnderRules(ctx, page, control, value, set);
  // The chapter list's trays are no fields the paper's rules reach: the
  // chapter module checks each entry against them once the paper changed.
  for (size_t i = 0; i < std::size(kPaperFields); ++i)
    if (GetOptionValue(ctx, kPaperFields[i]) != paper[i]) {
      ValidateModuleSettings(ctx);
      break;
    }
  return refused;
}

int SetControlValue(SettingsContext* ctx, PageRecord* page, ControlRecord* control, uint32_t value) {
  return ApplyControlValue(ctx, page, control, value, 1);
}

int ShowRuleMessage(SettingsContext* ctx, const AlertRecord* alert, HWND owner) {
  if (!ctx || !ctx->workArea || !alert) return 0;
  const AlertRecord a = LoadRecord<AlertRecord>(alert);
  const MessageEntry* row = FindMessageBySymbolId(ctx, a.messageSymbolId);
  if (!row) return 0;
  WCHAR named[kCaptionChars] = {};
  const WCHAR* caption = GetPrinterSection(ctx);
  if (row->captionStringId) caption = LoadResourceString(ctx, row->captionStringId, named, kCaptionChars, 0);
  WCHAR* text = ctx->workArea->textBuffer;
  text[0] = 0;
  LoadResourceString(ctx, row->stringId, text, kTextBufferChars, 0);
  if (owner) PostMessageW(owner, WM_PAINT, 0, 0);
  return MessageBoxW(owner, text, caption, UINT(a.buttons) | UINT(a.icon));
}

int RunRuleFollowUp(SettingsContext* ctx, PageRecord* page, const OptionNode* node) {
  if (!ctx || !ctx->workArea || !node || int32_t(GetOptionConditionalValue(node, ctx)) <= 0) return 0;
  const AlertRecord* alert = TriggeredAlert(ctx, node);
  if (!alert) return 0;
  int answer = ShowRuleMessage(ctx, alert, page ? page->window : nullptr);
  uint16_t dialog = uint16_t(ApplyAlertAnswer(node, alert, answer, ctx));
  if (dialog && page) OpenGuardedDialog(ctx, page, node, dialog);
  return answer;
}

int OpenRuleDialog(SettingsContext* ctx, PageRecord* page, const OptionNode* node, uint16_t command) {
  if (!ctx || !ctx->workArea || !node) return 0;
  const DialogState& d = ctx->workArea->dialogs;
  if (d.ruleDialogGuard && d.ruleDialogOption == node) return 0;
  PageCommandEvent event{page, const_cast<OptionNode*>(node), 0};
  BroadcastModuleEvent(ctx, kModuleEventRuleDialog, &event);
  uint16_t dialog = ApplyOptionActions(node, ctx);
  ExecuteSettingsCommand(ctx, command);
  if (!dialog || !page) return 0;
  OpenGuardedDialog(ctx, page, node, dialog);
  return 1;
}

void ExecuteSettingsCommand(SettingsContext* ctx, uint16_t command) {
  if (!ctx) return;
  switch (command) {
    case 1:
    case 3:
    case 4: ApplyPaperSizeChange(ctx, command); break;
    case 2: AddUpdateFlags(ctx, 0x10000000); break;
    default: SendModuleCommand(ctx, command); break;
  }
}

void ResetRuleDialogGuard(SettingsContext* ctx, UINT message, WPARAM wParam, LPARAM lParam, int force) {
  if (!ctx || !ctx->workArea) return;
  bool ends = force != 0;
  if (message == WM_NOTIFY && lParam) {
    UINT code = reinterpret_cast<const NMHDR*>(lParam)->code;
    ends = ends || code == UINT(PSN_APPLY) || code == UINT(PSN_RESET);
  }
  if (message == WM_COMMAND) {
    WORD id = LOWORD(wParam);
    ends = ends || id == IDOK || id == IDCANCEL || id == IDYES || id == IDNO || id == IDCLOSE;
  }
  if (!ends) return;
  ctx->workArea->dialogs.ruleDialogGuard = 0;
  ctx->workArea->dialogs.ruleDialogOption = nullptr;
}
