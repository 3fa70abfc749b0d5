// The window messages of the colour-matching and user-quality module: the
// quality dialogs' initialisation, the colour-matching mode combo with the
// user profiles, the profile dialogs and the focus after a refusal.
#include "ui64/modules/color_profile_dialogs.h"
#include <initializer_list>
#include "description/evaluator.h"
#include "description/option_model_access.h"
#include "persistence/system/resource_strings.h"
#include "persistence/user_lists/color_profile_list.h"
#include "settings/context/context.h"
#include "settings/context/feature_modules.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/context/option_helpers.h"
#include "ui64/controls/control_dispatch.h"
#include "ui64/services/control_lookups.h"
#include "ui64/modules/module_procedures.h"
#include "ui64/controls/value_application.h"

namespace {

constexpr uint16_t kPrintQualityPage = 1006;
constexpr uint16_t kQualityEditPage = 1021;
constexpr uint16_t kSaveQualityPage = 1033;
constexpr uint16_t kIcmModePage = 4010;
constexpr uint16_t kAddProfilePage = 4011;
constexpr uint16_t kEditProfilePage = 4012;
constexpr uint16_t kDensityPage = 4024;
constexpr uint16_t kFileReferencePage = 4003;
constexpr uint16_t kQualityNameEdit = 2281;
constexpr uint16_t kSaveNameEdit = 2455;
constexpr uint16_t kIcmModeCombo = 2256;
constexpr uint16_t kProfileNameEdit = 2823;
constexpr uint16_t kProfileFileEdit = 2825;
constexpr uint16_t kProfileBrowseButton = 2826;
// The file-reference page opens "*.kqm" files through the profile hook while
// this flag is added to its own 0x400.
constexpr uint32_t kProfileFileKind = 0x4000;
constexpr DWORD kUpdateChangedByCommand = 0x10000000;
constexpr int kEventRepairProfiles = 36;
constexpr uint16_t kFirstProfileChoice = 565;

void MarkChanged(FieldEntry* entry) {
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
  BroadcastModuleEvent(ctx, kEventRepairProfiles, nullptr);
  MarkChanged(control->field.entry);
  UpdateControl(ctx, page, control);
  return 1;
}

int IcmModeMessage(SettingsContext* ctx, PageRecord* page, ControlRecord* control, UINT message, WPARAM wParam,
                   LPARAM lParam) {
  if (!control || control->controlId != kIcmModeCombo) return 0;
  if (message == WM_INITDIALOG) return FillIcmModeCombo(ctx, page, control);
  if (message != WM_COMMAND || LOWORD(wParam) != kIcmModeCombo) return 0;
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
      for (uint16_t id : {kProfileNameEdit, kProfileFileEdit})
        if (ControlRecord* edit = FindControlByControlId(ctx, page, id); edit && edit->field.entry)
          SetFieldString(ctx, edit->field.entry, u"");
      ClearUpdateFlags(ctx, kUpdateChangedByCommand);
    }
    return 0;
  }
  if (control->controlId != kProfileBrowseButton || message != WM_COMMAND || LOWORD(wParam) != kProfileBrowseButton)
    return 0;
  PageRecord* reference = FindPageById(ctx, kFileReferencePage);
  const uint32_t flags = reference ? reference->flags : 0;
  if (reference) reference->flags = flags | kProfileFileKind;
  DispatchControlCommand(ctx, page, control, wParam, lParam);
  if (reference) reference->flags = flags;
  return 1;
}

// After a refused value the name edit of the quality dialogs takes the focus.
int FocusNameEdit(SettingsContext* ctx, PageRecord* page) {
  const uint16_t id = page->pageId == kQualityEditPage ? kQualityNameEdit : kSaveNameEdit;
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

}  // namespace

int ColorProfileModuleMessageProc(SettingsContext* ctx, void* pageRecord, void* controlRecord, UINT message,
                                  WPARAM wParam, LPARAM lParam, void*) {
  if (message == WM_MEASUREITEM && !pageRecord) return MeasureUserQualityItem(wParam, lParam);
  auto* page = static_cast<PageRecord*>(pageRecord);
  auto* control = static_cast<ControlRecord*>(controlRecord);
  if (!ctx || !ctx->workArea || !page) return 0;
  if (message == kValueRefused && (page->pageId == kQualityEditPage || page->pageId == kSaveQualityPage))
    return FocusNameEdit(ctx, page);
  switch (page->pageId) {
    case kPrintQualityPage:
      return control ? UserQualityMessage(ctx, page, control, message, wParam, lParam) : 0;
    case kQualityEditPage:
      if (!control && message == WM_INITDIALOG) BindQualityEditPage(ctx);
      return 0;
    case kDensityPage:
      if (!control && message == WM_INITDIALOG) ExecuteSettingsCommand(ctx, 308);
      return 0;
    case kIcmModePage:
      return IcmModeMessage(ctx, page, control, message, wParam, lParam);
    case kAddProfilePage:
    case kEditProfilePage:
      return ProfileDialogMessage(ctx, page, control, message, wParam, lParam);
    default:
      return 0;
  }
}
