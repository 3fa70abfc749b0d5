// The commands of the colour-matching and user-quality module: rebinding the
// quality dialogs' controls to the fields of one kind of object, the intent
// combo, the user profile list with its messages, and the user quality
// lists of the print-quality page.
#include <iterator>
#include "description/option_model/option_model_access.h"
#include "description/value_checks/option_value_state.h"
#include "description/value_checks/value_checks.h"
#include "persistence/modules/module_hooks.h"
#include "persistence/user_lists/color_profile_list.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/catalogue/control_extra_records.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/context/context.h"
#include "settings/context/feature_modules.h"
#include "settings/context/module_events.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "ui64/controls/value_application.h"
#include "ui64/modules/color_profile_dialogs.h"
#include "ui64/services/message_boxes.h"
#include "ui64/services/quality_list_files.h"
#include "ui64/sheets/page_refresh.h"

namespace {

constexpr uint16_t kObjectModeCombo = 2632;
constexpr UINT kNoRoomForProfile = 10079;

// Which fields the rebinding commands give the controls.
enum ObjectVariant { kGeneralObjects,
                     kTextObjects,
                     kLineObjects,
                     kImageObjects,
                     kObjectVariantCount };

// A control of the quality dialogs and its field for all objects and per
// object. A general field of 0 means the control is rebound through its
// colour-adjustment record instead.
struct ObjectBinding {
  uint16_t pageId;
  uint16_t controlId;
  uint16_t fields[kObjectVariantCount];
};

constexpr ObjectBinding kObjectBindings[] = {
    // page, control, general, text, line, image
    {1021, 2258, {kField_zdmDitherType, kField_wdmDitherTypeText, kField_wdmDitherTypeLine, kField_wdmDitherTypeImage}},
    {1021, 2256, {kField_zdmColorMatchingMode, kField_wdmColorMatchingText, kField_wdmColorMatchingLine, kField_wdmColorMatchingImage}},
    {1021, 2260, {kField_zdmColorMode, kField_wdmColorModeText, kField_wdmColorModeLine, kField_wdmColorModeImage}},
    {1021, 2574, {kField_zdmICMIntent, kField_wdmICMIntentText, kField_wdmICMIntentLine, kField_wdmICMIntentImage}},
    {1021, 2820, {kField_zdmQualityFuncColorRevision, kField_wdmQualityFuncTextColorRevision, kField_wdmQualityFuncLineColorRevision, kField_wdmQualityFuncImageColorRevision}},
    {1038, 2264, {kField_zdmBrightness, kField_wdmBrightnessText, kField_wdmBrightnessLine, kField_wdmBrightnessImage}},
    {1038, 2267, {kField_zdmContrast, kField_wdmContrastText, kField_wdmContrastLine, kField_wdmContrastImage}},
    {1038, 2270, {kField_zdmSaturation, kField_wdmSaturationText, kField_wdmSaturationLine, kField_wdmSaturationImage}},
    {1038, 2273, {kField_zdmColorBalanceR, kField_wdmColorBalanceRText, kField_wdmColorBalanceRLine, kField_wdmColorBalanceRImage}},
    {1038, 2275, {kField_zdmColorBalanceG, kField_wdmColorBalanceGText, kField_wdmColorBalanceGLine, kField_wdmColorBalanceGImage}},
    {1038, 2277, {kField_zdmColorBalanceB, kField_wdmColorBalanceBText, kField_wdmColorBalanceBLine, kField_wdmColorBalanceBImage}},
    {1038, 2263, {kField_zdmBrightness, kField_wdmBrightnessText, kField_wdmBrightnessLine, kField_wdmBrightnessImage}},
    {1038, 2266, {kField_zdmContrast, kField_wdmContrastText, kField_wdmContrastLine, kField_wdmContrastImage}},
    {1038, 2269, {kField_zdmSaturation, kField_wdmSaturationText, kField_wdmSaturationLine, kField_wdmSaturationImage}},
    {1038, 2272, {kField_zdmColorBalanceR, kField_wdmColorBalanceRText, kField_wdmColorBalanceRLine, kField_wdmColorBalanceRImage}},
    {1038, 2274, {kField_zdmColorBalanceG, kField_wdmColorBalanceGText, kField_wdmColorBalanceGLine, kField_wdmColorBalanceGImage}},
    {1038, 2276, {kField_zdmColorBalanceB, kField_wdmColorBalanceBText, kField_wdmColorBalanceBLine, kField_wdmColorBalanceBImage}},
    {1038, 2249, {0, 0, 0, 0}},
    {4010, 2256, {kField_zdmColorMatchingMode, kField_wdmColorMatchingText, kField_wdmColorMatchingLine, kField_wdmColorMatchingImage}},
    {4010, 2574, {kField_zdmICMIntent, kField_wdmICMIntentText, kField_wdmICMIntentLine, kField_wdmICMIntentImage}},
};

// The six adjustment fields of the sample picture per variant: brightness,
// contrast, saturation and the three colour balances.
constexpr uint16_t kSampleFields[kObjectVariantCount][6] = {
    {kField_zdmBrightness, kField_zdmContrast, kField_zdmSaturation, kField_zdmColorBalanceR, kField_zdmColorBalanceG,
     kField_zdmColorBalanceB},
    {kField_wdmBrightnessText, kField_wdmContrastText, kField_wdmSaturationText, kField_wdmColorBalanceRText,
     kField_wdmColorBalanceGText, kField_wdmColorBalanceBText},
    {kField_wdmBrightnessLine, kField_wdmContrastLine, kField_wdmSaturationLine, kField_wdmColorBalanceRLine,
     kField_wdmColorBalanceGLine, kField_wdmColorBalanceBLine},
    {kField_wdmBrightnessImage, kField_wdmContrastImage, kField_wdmSaturationImage, kField_wdmColorBalanceRImage,
     kField_wdmColorBalanceGImage, kField_wdmColorBalanceBImage},
};

// The sample picture's records, one per variant, kept for the library's
// lifetime because the control rows point at them.
AdjustmentFieldsRecord gSampleRecords[kObjectVariantCount];

// The colour-matching and intent fields per object, in the order of
// zdmAdjustObject.
constexpr uint16_t kObjectIntentFields[3] = {kField_wdmICMIntentText, kField_wdmICMIntentLine,
                                             kField_wdmICMIntentImage};

ControlRecord* Control(SettingsContext* ctx, uint16_t pageId, uint16_t controlId) {
  PageRecord* page = FindPageById(ctx, pageId);
  return page ? FindControlByControlId(ctx, page, controlId) : nullptr;
}

void MarkChanged(FieldEntry* entry) {
  if (entry) entry->state = (entry->state & ~kFieldChangeBits) | 1;
}

void BindField(SettingsContext* ctx, ControlRecord* control, uint16_t fieldId) {
  control->field.entry = FindFieldDescriptor(ctx, fieldId);
  MarkChanged(control->field.entry);
}

// Commands 101 to 103 and 107: every control of the table that exists takes
// the fields of the variant.
void RebindObjectControls(SettingsContext* ctx, ObjectVariant variant) {
  for (const ObjectBinding& row : kObjectBindings) {
    ControlRecord* control = Control(ctx, row.pageId, row.controlId);
    if (!control) continue;
    if (row.fields[kGeneralObjects] != 0) {
      BindField(ctx, control, row.fields[variant]);
      continue;
    }
    AdjustmentFieldsRecord& record = gSampleRecords[variant];
    record.kind = kExtraAdjustmentFields;
    for (int i = 0; i < 6; ++i) {
      record.fields[i] = kSampleFields[variant][i];
      MarkChanged(FindFieldDescriptor(ctx, record.fields[i]));
    }
    control->extraRecord = &record.kind;
  }
}

}  // namespace

void RestoreQualityTabObjectFields(SettingsContext* ctx, uint16_t pageId) {
  if (!ctx) return;
  for (const ObjectBinding& row : kObjectBindings) {
    if (row.pageId != pageId || row.fields[kGeneralObjects] == 0) continue;
    const ControlRecord* control = Control(ctx, row.pageId, row.controlId);
    if (!control) continue;
    // The page's field takes its combo's default; an object's field (and a
    // switch without an option) has none of its own and takes its default
    // as the printer's defaults do.
    if (control->optionNode)
      SetOptionChoice(ctx, row.fields[kGeneralObjects], uint32_t(GetOptionNodeDefaultValue(control->optionNode)));
    else
      ResetFieldToDefault(ctx, FindFieldDescriptor(ctx, row.fields[kGeneralObjects]));
    for (int variant = kTextObjects; variant < kObjectVariantCount; ++variant)
      ResetFieldToDefault(ctx, FindFieldDescriptor(ctx, row.fields[variant]));
  }
}

namespace {

// A combo's field forgets its choice and the combo shows none.
void ClearCombo(SettingsContext* ctx, uint16_t pageId, uint16_t controlId) {
  ControlRecord* control = Control(ctx, pageId, controlId);
  if (!control) return;
  SetFieldChoice(ctx, control->field.entry, uint32_t(-1));
  if (control->window) SendMessageW(control->window, CB_SETCURSEL, WPARAM(-1), 0);
}

// Command 110: the intent combo follows the colour-management type and the
// object being adjusted.
void BindIntentCombo(SettingsContext* ctx) {
  ClearCombo(ctx, kDialog_DIALOG_USER_PQC, kObjectModeCombo);
  ControlRecord* intent = Control(ctx, kDialog_DIALOG_USER_PQC, kControl_ICM_CHOICE_INTENT);
  if (!intent || GetOptionValue(ctx, kField_zdmAdjustMode) == 0) return;
  const uint64_t type = GetOptionValue(ctx, kField_zdmICMType);
  const uint64_t object = GetOptionValue(ctx, kField_zdmAdjustObject);
  if (type == 0) BindField(ctx, intent, kField_zdmICMIntent);
  else if ((type == 1 || type == 2) && object < 3) BindField(ctx, intent, kObjectIntentFields[object]);
}

void RefreshCurrentPage(SettingsContext* ctx) {
  if (PageRecord* page = FindPageById(ctx, uint16_t(ctx->currentPageId))) RefreshPage(ctx, page, 1);
}

// Command 111: a new profile from the dialog's texts, while there is room.
void AddProfile(SettingsContext* ctx) {
  const int count = GetCmmCount(ctx);
  if (count >= GetCmmMax(ctx)) {
    ShowMessage(ctx, GetActiveWindow(), kNoRoomForProfile);
    return;
  }
  SetCmmCount(ctx, count + 1);
  SaveCmmProfile(ctx, count);
}

// Command 112: the profile the mode combo names leaves the list.
void DeleteSelectedProfile(SettingsContext* ctx) {
  const int index = GetBoundIcmModeProfileIndex(ctx);
  DeleteCmmProfile(ctx, index);
  if (index >= GetCmmCount(ctx)) SelectIcmModeProfile(ctx, -1);
  RememberColorMatchingChoice(ctx);
  BroadcastModuleEvent(ctx, kModuleEventRepairProfiles, nullptr);
  RefreshCurrentPage(ctx);
}

// Command 310: the list of page 1006 shows the selected user quality, whose
// settings are loaded while the user quality is on.
void ShowSelectedUserQuality(SettingsContext* ctx) {
  PageRecord* page = FindPageById(ctx, kDialog_PRINTQUALITY);
  if (!page) return;
  const uint64_t macro = GetOptionValue(ctx, kField_zdmUserPrintMacro);
  if (macro < kFirstQualityListMacro || macro > kLastQualityListMacro) return;
  const int index = int(macro - kFirstQualityListMacro);
  ControlRecord* list = FindControlByControlId(ctx, page, kControl_PRINTQUALITY_CHOICE_USER_TYPE);
  if (list && list->window && SendMessageW(list->window, LB_GETCURSEL, 0, 0) != index)
    SendMessageW(list->window, LB_SETCURSEL, WPARAM(index), 0);
  if (GetOptionValue(ctx, kField_zdmUseUserMacro) == 1) LoadQualityFileByIndex(ctx, index);
  RefreshPage(ctx, page, 1);
}

void SaveSelectedUserQuality(SettingsContext* ctx) {
  if (GetOptionValue(ctx, kField_zdmUseUserMacro) != 1) return;
  const uint64_t macro = GetOptionValue(ctx, kField_zdmUserPrintMacro);
  if (macro >= kFirstQualityListMacro && macro <= kLastQualityListMacro)
    SaveQualityFileByIndex(ctx, int(macro - kFirstQualityListMacro));
}

}  // namespace

int GetBoundIcmModeProfileIndex(SettingsContext* ctx) {
  const ControlRecord* combo = ctx ? FindIcmModeControl(ctx) : nullptr;
  if (!combo || !combo->field.entry) return -1;
  return CmmValueToProfileIndex(ctx, int(GetFieldValue(ctx, combo->field.entry)));
}

int SelectIcmModeProfile(SettingsContext* ctx, int index) {
  ControlRecord* combo = ctx ? FindIcmModeControl(ctx) : nullptr;
  if (!combo) return 0;
  if (index >= 0 && index < GetCmmCount(ctx)) {
    SetFieldValue(ctx, combo->field.entry, uint64_t(kFirstProfileValue + index));
  } else if (combo->window && SendMessageW(combo->window, CB_GETCOUNT, 0, 0) > 0) {
    SetFieldChoice(ctx, combo->field.entry, uint32_t(SendMessageW(combo->window, CB_GETITEMDATA, 0, 0)));
  }
  return 1;
}

int ColorProfileModuleDialogCommand(SettingsContext* ctx, uint16_t code, void* privateData) {
  if (!ctx || !ctx->workArea) return 0;
  switch (code) {
    case 100: ClearCombo(ctx, kDialog_DIALOG_USER_PQC, kObjectModeCombo); return 1;
    case 101: RebindObjectControls(ctx, kTextObjects); return 1;
    case 102: RebindObjectControls(ctx, kLineObjects); return 1;
    case 103: RebindObjectControls(ctx, kImageObjects); return 1;
    case 104:
    case 105:
    case 106:
      ExecuteSettingsCommand(ctx, uint16_t(code - 3));
      ExecuteSettingsCommand(ctx, 100);
      ExecuteSettingsCommand(ctx, 110);
      return 1;
    case 107: RebindObjectControls(ctx, kGeneralObjects); return 1;
    case 108:
      ExecuteSettingsCommand(ctx, 107);
      ExecuteSettingsCommand(ctx, 100);
      ExecuteSettingsCommand(ctx, 110);
      return 1;
    case 109: {
      const uint64_t object = GetOptionValue(ctx, kField_zdmAdjustObject);
      if (object < 3) ExecuteSettingsCommand(ctx, uint16_t(104 + object));
      ExecuteSettingsCommand(ctx, 110);
      return 1;
    }
    case 110: BindIntentCombo(ctx); return 1;
    case 111: AddProfile(ctx); return 1;
    case 112: DeleteSelectedProfile(ctx); return 1;
    case 113: SaveCmmProfile(ctx, GetBoundIcmModeProfileIndex(ctx)); return 1;
    case 122:
      SendModuleCommand(ctx, 113);
      RefreshCurrentPage(ctx);
      return 1;
    case 123:
      SendModuleCommand(ctx, 111);
      SelectIcmModeProfile(ctx, GetCmmCount(ctx) - 1);
      RefreshCurrentPage(ctx);
      return 1;
    case 308: ClearCombo(ctx, kDialog_DIALOG_DENSITY, kControl_DENSITY_CHOICE_TYPE_DENSITY); return 1;
    case 310: ShowSelectedUserQuality(ctx); return 1;
    case 311: {
      const int index = GetUserMacroIndex(ctx);
      if (index >= 0) LoadQualityNameByIndex(ctx, index);
      return 1;
    }
    case 325: SaveSelectedUserQuality(ctx); return 1;
    default:
      // Loading and storing profiles by field, and the active profile.
      return ColorProfileModuleCommand(ctx, code, privateData);
  }
}
