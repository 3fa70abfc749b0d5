// The window messages of the colour-matching and user-quality module: the
// quality dialogs' initialisation, the colour-matching mode combo with the
// user profiles, the profile dialogs and the focus after a refusal.
#include "ui64/modules/color_profile_dialogs.h"
#include <initializer_list>
#include "description/evaluator/evaluator.h"
#include "description/option_model/option_model_access.h"
#include "persistence/system/resource_strings.h"
#include "persistence/user_lists/color_profile_list.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/context/context.h"
#include "settings/context/feature_modules.h"
#include "settings/context/option_helpers.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "ui64/controls/control_dispatch.h"
#include "ui64/controls/value_application.h"
#include "ui64/modules/module_procedures.h"
#include "ui64/services/control_lookups.h"
#include "ui64/sheets/page_refresh.h"

namespace {

// The file-reference page opens "*.kqm" files through the profile hook while
// this flag is added to its own 0x400.
constexpr uint32_t kProfileFileKind = 0x4000;
constexpr DWORD kUpdateChangedByCommand = 0x10000000;
constexpr int kDialogEventRepairProfiles = 36;
constexpr uint16_t kFirstProfileChoice = 565;

void MarkProfileFieldChanged(FieldEntry* entry) {
  if (entry) entry->state = (entry->state & ~kFieldChangeBits) | 1;
}

// The item text of a user profile: its name from the profile dialog's name
// field, or the choice's own text when that edit has no field.
void ProfileItemText(SettingsContext* ctx, int index, uint16_t choice, WCHAR* text) {
  LoadCmmProfileIntoDialog(ctx, index);
  const ControlRecord* name = FindCmmNameControl(ctx);
  if (name && name->field.entry) GetFieldString(ctx, name->field.entry, text);
  else LoadResourceString(ctx, choice, text, kTextBufferChars, 0);
}

// WM_INITDIALOG of the mode combo: the model's offered modes and the user
// profiles that exist, each item's data its choice id.
int FillIcmModeCombo(SettingsContext* ctx, PageRecord* page, ControlRecord* control) {
  if (!control->field.entry) return 0;
  HWND combo = control->window;
  if (combo) SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  const int count = GetCmmCount(ctx), max = GetCmmMax(ctx);
  const OptionNode* node = control->optionNode;
  WCHAR* text = ctx->workArea->textBuffer;
  for (const OptionValue* v = node ? GetNextValueOfListOption(node, nullptr) : nullptr; v;
       v = GetNextValueOfListOption(node, v)) {
    const ValueConstraintEntry* condition = nullptr;
    const uint16_t choice = GetValueChoiceId(node, v, &condition);
    if (choice == 0) break;
    const bool profile = choice >= kFirstProfileChoice && choice < kFirstProfileChoice + max;
    if (condition && IsOptionValueDisabled(node, choice, ctx) && !profile) continue;
    text[0] = 0;
    if (profile) {
      const int index = choice - kFirstProfileChoice;
      if (index >= count) break;
      ProfileItemText(ctx, index, choice, text);
    } else {
      LoadResourceString(ctx, choice, text, kTextBufferChars, 0);
    }
    if (!combo) continue;
    LRESULT item = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (item >= 0) SendMessageW(combo, CB_SETITEMDATA, WPARAM(item), LPARAM(choice));
  }
  BroadcastModuleEvent(ctx, kDialogEventRepairProfiles, nullptr);
  MarkProfileFieldChanged(control->field.entry);
  UpdateControl(ctx, page, control);
  return 1;
}

int IcmModeMessage(SettingsContext* ctx, PageRecord* page, ControlRecord* control, UINT message, WPARAM wParam,
                   LPARAM lParam) {
  if (!control || control->controlId != kControl_USER_QUALITY_CHOICE_ICMMODE) return 0;
  if (message == WM_INITDIALOG) return FillIcmModeCombo(ctx, page, control);
  if (message != WM_COMMAND || LOWORD(wParam) != kControl_USER_QUALITY_CHOICE_ICMMODE) return 0;
  DispatchControlCommand(ctx, page, control, wParam, lParam);
  LoadCmmProfileIntoDialog(ctx, GetBoundIcmModeProfileIndex(ctx));
  return 1;
}

// The profile dialogs: the browse button opens the file reference for
// profiles, and a dialog opened after a command starts with empty texts.
int ProfileDialogMessage(SettingsContext* ctx, PageRecord* page, ControlRecord* control, UINT message, WPARAM wParam,
                         LPARAM lParam) {
  if (!control) {
    if (GetUpdateFlags(ctx) & kUpdateChangedByCommand) {
      for (uint16_t id : {kControl_CMM_EDIT_NAME, kControl_CMM_EDIT_FILE})
        if (ControlRecord* edit = FindControlByControlId(ctx, page, id); edit && edit->field.entry)
          SetFieldString(ctx, edit->field.entry, u"");
      ClearUpdateFlags(ctx, kUpdateChangedByCommand);
    }
    return 0;
  }
  if (control->controlId != kControl_CMM_BUTTON_REFERENCE || message != WM_COMMAND || LOWORD(wParam) != kControl_CMM_BUTTON_REFERENCE)
    return 0;
  PageRecord* reference = FindPageById(ctx, kDialog_FILEREFER);
  const uint32_t flags = reference ? reference->flags : 0;
  if (reference) reference->flags = flags | kProfileFileKind;
  DispatchControlCommand(ctx, page, control, wParam, lParam);
  if (reference) reference->flags = flags;
  return 1;
}

// After a refused value the name edit of the quality dialogs takes the focus.
int FocusNameEdit(SettingsContext* ctx, PageRecord* page) {
  const uint16_t id = page->pageId == kDialog_DIALOG_USER_PQC ? kControl_USER_QUALITY_EDIT_NAME : kControl_SAVE_USER_EDIT_NAME;
  ControlRecord* edit = FindControlByControlId(ctx, page, id);
  if (edit && edit->window) SetFocus(edit->window);
  return 1;
}

// Page 1021 opens bound to the fields of the object being adjusted.
void BindQualityEditPage(SettingsContext* ctx) {
  const uint64_t mode = GetOptionValue(ctx, kField_zdmAdjustMode);
  const uint64_t object = GetOptionValue(ctx, kField_zdmAdjustObject);
  if (mode == 0) ExecuteSettingsCommand(ctx, 108);
  else if (mode == 1 && object < 3) ExecuteSettingsCommand(ctx, uint16_t(104 + object));
}

// Restore Defaults of the Quality and Colour Balance tabs: the button's rule
// brings back what the description names, then the fields bound per object;
// the controls go back to the whole page's fields, which the restored adjust
// mode shows.
int RestoreQualityTab(SettingsContext* ctx, PageRecord* page, ControlRecord* control, WPARAM wParam, LPARAM lParam) {
  DispatchControlCommand(ctx, page, control, wParam, lParam);
  RestoreQualityTabObjectFields(ctx, page->pageId);
  BindQualityEditPage(ctx);
  RefreshPage(ctx, page, 1);
  return 1;
}

}  // namespace

int ColorProfileModuleMessageProc(SettingsContext* ctx, void* pageRecord, void* controlRecord, UINT message,
                                  WPARAM wParam, LPARAM lParam, void*) {
  if (message == WM_MEASUREITEM && !pageRecord) return MeasureUserQualityItem(wParam, lParam);
  auto* page = static_cast<PageRecord*>(pageRecord);
  auto* control = static_cast<ControlRecord*>(controlRecord);
  if (!ctx || !ctx->workArea || !page) return 0;
  if (message == kValueRefused && (page->pageId == kDialog_DIALOG_USER_PQC || page->pageId == kDialog_DIALOG_SAVE_USER))
    return FocusNameEdit(ctx, page);
  switch (page->pageId) {
    case kDialog_PRINTQUALITY:
      return control ? UserQualityMessage(ctx, page, control, message, wParam, lParam) : 0;
    case kDialog_DIALOG_USER_PQC:
      if (!control && message == WM_INITDIALOG) BindQualityEditPage(ctx);
      if (control && control->controlId == kControl_USER_QUALITY_BUTTON_DEFAULT && message == WM_COMMAND &&
          LOWORD(wParam) == kControl_USER_QUALITY_BUTTON_DEFAULT)
        return RestoreQualityTab(ctx, page, control, wParam, lParam);
      return 0;
    case kDialog_DIALOG_USER_BALANCE:
      if (control && control->controlId == kControl_USER_BALANCE_BUTTON_DEFAULT && message == WM_COMMAND &&
          LOWORD(wParam) == kControl_USER_BALANCE_BUTTON_DEFAULT)
        return RestoreQualityTab(ctx, page, control, wParam, lParam);
      return 0;
    case kDialog_DIALOG_DENSITY:
      if (!control && message == WM_INITDIALOG) ExecuteSettingsCommand(ctx, 308);
      return 0;
    case kDialog_DIALOG_USER_ICMMODE:
      return IcmModeMessage(ctx, page, control, message, wParam, lParam);
    case kDialog_CMMADDPROFILE:
    case kDialog_CMMMODPROFILE:
      return ProfileDialogMessage(ctx, page, control, message, wParam, lParam);
    default:
      return 0;
  }
}
