// The user qualities of the print-quality page: the switch between the user
// quality and the model's qualities, the owner-drawn list of the eight
// stored qualities with their pictures and names, and the edit button that
// stores the edited settings into the slot the user chose.
#include <memory>

#include "description/option_model/option_model_access.h"
#include "description/value_checks/option_value_state.h"
#include "persistence/system/resource_strings.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/context/context.h"
#include "settings/context/feature_modules.h"
#include "settings/context/module_events.h"
#include "settings/context/settings_undo.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "ui64/controls/control_dispatch.h"
#include "ui64/controls/list_controls.h"
#include "ui64/controls/picture_drawing.h"
#include "ui64/controls/picture_table.h"
#include "ui64/controls/value_application.h"
#include "ui64/modules/color_profile_dialogs.h"
#include "ui64/resources/model_string_ids.h"
#include "ui64/services/control_lookups.h"
#include "ui64/services/message_boxes.h"
#include "ui64/services/quality_list_files.h"

namespace {

constexpr uint16_t kUserQualitySwitch = 2133;
constexpr uint16_t kModelQualityRadio = 2122;
// The quality keys 1 to 8 are the choices 135 to 142; the save dialog's
// slots are the choices 6137 to 6144, which are also the slots' pictures.
constexpr uint32_t kFirstQualityChoice = 135;
constexpr uint32_t kQualityCount = 8;
constexpr uint32_t kFirstSlotChoice = 6137;
constexpr uint32_t kSlotToQualityChoice = kFirstSlotChoice - kFirstQualityChoice;
constexpr unsigned kFirstPicture = 6137;
constexpr unsigned kFirstGreyedPicture = 6152;
constexpr int kKeyChars = 260;

bool IsDisabled(const ControlRecord* control) {
  return (control->state & kControlDisabledBits) != 0 || (control->window && !IsWindowEnabled(control->window));
}

// The stored quality of a list item's data, -1 for another value.
int QualityOfChoice(LRESULT data) {
  const uint32_t choice = uint32_t(data);
  return choice >= kFirstQualityChoice && choice - kFirstQualityChoice < kQualityCount
             ? int(choice - kFirstQualityChoice)
             : -1;
}

// The data of the list's selected item, or LB_ERR.
LRESULT SelectedQualityChoice(const ControlRecord* list) {
  if (!list || !list->window) return LB_ERR;
  const LRESULT item = SendMessageW(list->window, LB_GETCURSEL, 0, 0);
  return item < 0 ? LB_ERR : SendMessageW(list->window, LB_GETITEMDATA, WPARAM(item), 0);
}

// The selected quality loaded; the quality whose file zero bytes stopped
// the reading of, to be told once the action is done (-1: none).
int LoadSelectedQuality(SettingsContext* ctx, const ControlRecord* list) {
  const LRESULT choice = SelectedQualityChoice(list);
  const int quality = choice != LB_ERR ? QualityOfChoice(choice) : -1;
  if (quality < 0) return -1;
  bool stopped = false;
  UiLoadQualityFileByIndex(ctx, quality, &stopped);
  return stopped ? quality : -1;
}

void TellStoppedQuality(SettingsContext* ctx, const PageRecord* page, int quality) {
  if (quality >= 0) TellQualityFileStopsEarly(ctx, page->window, quality);
}

// Switched off, the quality's resolution goes with it: its resolution list
// takes the printer's own again, and the list's rule sets the resolution that
// prints. Only here: a resolution the settings come with may be an
// application's, which stays.
void LeaveQualityResolution(SettingsContext* ctx) {
  SetOptionChoiceOrResourceText(ctx, kField_zdmDstResolutionBoth,
                                uint64_t(GetOptionDefaultValue(kField_zdmDstResolutionBoth, ctx)));
  ApplyFieldActions(ctx, kField_zdmDstResolutionBoth);
}

// The switch changed: the user quality's settings come in, or the model
// quality's rule dialog opens for the settings it needs.
int SwitchUserQuality(SettingsContext* ctx, PageRecord* page, ControlRecord* control, WPARAM wParam, LPARAM lParam) {
  const uint32_t checked = control->window && SendMessageW(control->window, BM_GETCHECK, 0, 0) == BST_CHECKED;
  if (checked == GetControlChoice(ctx, control)) return 0;
  int stopped = -1;
  if (checked) {
    stopped = LoadSelectedQuality(ctx, FindControlByControlId(ctx, page, kControl_PRINTQUALITY_CHOICE_USER_TYPE));
  } else {
    LeaveQualityResolution(ctx);
    const ControlRecord* radios = FindControlByControlId(ctx, page, kModelQualityRadio);
    const uint32_t choice = radios ? GetControlChoice(ctx, radios) : 0;
    const uint16_t id = choice == 2126 || choice == 2127 || choice == 2128 ? uint16_t(choice) : kModelQualityRadio;
    if (const ControlRecord* radio = FindControlByControlId(ctx, page, id))
      OpenRuleDialog(ctx, page, radio->optionNode, radio->command);
  }
  DispatchControlCommand(ctx, page, control, wParam, lParam);
  BroadcastModuleEvent(ctx, kModuleEventRepairProfiles, nullptr);
  TellStoppedQuality(ctx, page, stopped);
  return 1;
}

// One row: the slot's picture in a square at the left and the stored
// quality's name beside it.
int DrawQualityItem(SettingsContext* ctx, PageRecord* page, ControlRecord* control, const DRAWITEMSTRUCT* item) {
  if (!item || !(item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) || item->itemData == 0) return 0;
  const bool disabled = IsDisabled(control);
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  const COLORREF back = GetSysColor(disabled ? COLOR_BTNFACE : selected ? COLOR_HIGHLIGHT
                                                                        : COLOR_WINDOW);
  HBRUSH brush = CreateSolidBrush(back);
  FillRect(item->hDC, &item->rcItem, brush);
  DeleteObject(brush);

  const RECT& r = item->rcItem;
  const int height = r.bottom - r.top;
  const RECT square{r.left, r.top, r.left + height + 10, r.bottom};
  const unsigned picture = (disabled ? kFirstGreyedPicture : kFirstPicture) + item->itemID;
  DrawLayeredPicture(ctx, page, control, item->hDC, &square, (square.right - square.left) / 2, height / 2,
                     MAKEINTRESOURCEW(picture), kPictureCentreX | kPictureCentreY, 0);

  WCHAR key[kKeyChars] = {};
  LoadResourceString(ctx, UINT(item->itemData), key, kKeyChars, 0);
  WCHAR* name = ctx->workArea->textBuffer;
  name[0] = 0;
  {
    SettingsUndoScope undo(ctx);
    LoadQualityFileByKey(ctx, key);
    GetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmUserSetName), name);
  }
  const COLORREF oldBack = SetBkColor(item->hDC, back);
  SetTextColor(item->hDC, GetSysColor(disabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT
                                                                           : COLOR_MENUTEXT));
  SIZE size{};
  GetTextExtentPoint32W(item->hDC, name, lstrlenW(name), &size);
  ExtTextOutW(item->hDC, square.right, r.top + (height - size.cy) / 2, ETO_CLIPPED, &r, name, UINT(lstrlenW(name)),
              nullptr);
  SetTextColor(item->hDC, GetSysColor(COLOR_MENUTEXT));
  SetBkColor(item->hDC, oldBack);
  if ((item->itemAction & ODA_FOCUS) || (item->itemState & ODS_FOCUS)) DrawFocusRect(item->hDC, &item->rcItem);
  return 1;
}

// A click on a row chooses that quality and loads its settings.
int ChooseQuality(SettingsContext* ctx, PageRecord* page, ControlRecord* control) {
  const LRESULT choice = SelectedQualityChoice(control);
  if (choice == LB_ERR) return 0;
  const int stopped = LoadSelectedQuality(ctx, control);
  ApplyControlValue(ctx, page, control, uint32_t(choice), 1);
  OpenRuleDialog(ctx, page, control->optionNode, control->command);
  BroadcastModuleEvent(ctx, kModuleEventRepairProfiles, nullptr);
  TellStoppedQuality(ctx, page, stopped);
  return 1;
}

// Puts a copy of the settings back as an undo level would: through a level
// of its own, so the change marks, the update flags and the modules follow.
void PutBackSettings(SettingsContext* ctx, const SettingsRecord& settings) {
  PushSettingsUndo(ctx);
  if (SettingsRecord* level = ctx->workArea->undo[0]) {
    *level = settings;
    PopSettingsUndo(ctx, 1);
  } else {
    PopSettingsUndo(ctx, 0);
    *ctx->record = settings;
  }
}

// The edit button opens the quality dialogs on the selected quality; on OK
// the settings go into the slot chosen in the save dialog. The quality is
// loaded before the dialogs open, so their own undo goes back only to the
// loaded quality: Cancel puts back the settings as they were before the
// button, kept in a copy of the record of its own (the dialogs' nested
// undo levels would push a level taken here out of reach). A save into the
// slot's file that keeps nothing (the file cannot be read or written) is
// told and does as Cancel does: the list would name a quality whose file
// holds other settings than the sheet's.
int EditQuality(SettingsContext* ctx, PageRecord* page, ControlRecord* button, WPARAM wParam, LPARAM lParam) {
  ControlRecord* list = FindControlByControlId(ctx, page, kControl_PRINTQUALITY_CHOICE_USER_TYPE);
  const LRESULT shown = SelectedQualityChoice(list);
  if (shown == LB_ERR) return 0;
  const std::unique_ptr<SettingsRecord> before = std::make_unique<SettingsRecord>(*ctx->record);
  TellStoppedQuality(ctx, page, LoadSelectedQuality(ctx, list));
  ctx->workArea->subDialogResult = 0;
  DispatchControlCommand(ctx, page, button, wParam, lParam);
  if (ctx->workArea->subDialogResult != 1) {
    PutBackSettings(ctx, *before);
    return 1;
  }
  ExecuteSettingsCommand(ctx, 1);
  PageRecord* savePage = FindPageById(ctx, kDialog_DIALOG_SAVE_USER);
  const ControlRecord* slots = savePage ? FindControlByControlId(ctx, savePage, kControl_SAVE_USER_CHOICE_USER_TYPE) : nullptr;
  const uint32_t slot = slots ? GetControlChoice(ctx, slots) : 0;
  // A slot outside the eight names no quality file.
  if (slot < kFirstSlotChoice || slot - kFirstSlotChoice >= kQualityCount) return 1;
  SetControlChoice(ctx, list, slot - kSlotToQualityChoice);
  // A slot that names no file keeps the edit in the sheet alone, as ever.
  const int index = int(slot - kFirstSlotChoice);
  if (!SaveQualityFileByIndex(ctx, index) && QualityListNamesFile(ctx, index)) {
    ShowExclamationMessage(ctx, page->window, kString_QualityNotSaved, MB_OK);
    PutBackSettings(ctx, *before);
    SelectListItemByData(list->window, uint32_t(shown));
    if (list->window) InvalidateRect(list->window, nullptr, TRUE);
    return 1;
  }
  // The list selects the quality now chosen, which may be another place than
  // the one edited (an owner-drawn list moves its selection only when it is
  // filled), and draws its new name.
  SelectListItemByData(list->window, slot - kSlotToQualityChoice);
  if (list->window) InvalidateRect(list->window, nullptr, TRUE);
  return 1;
}

}  // namespace

int UserQualityMessage(SettingsContext* ctx, PageRecord* page, ControlRecord* control, UINT message, WPARAM wParam,
                       LPARAM lParam) {
  if (!ctx || !ctx->workArea || !page || !control) return 0;
  if (message == WM_DRAWITEM)
    return control->controlId == kControl_PRINTQUALITY_CHOICE_USER_TYPE
               ? DrawQualityItem(ctx, page, control, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam))
               : 0;
  if (message != WM_COMMAND || LOWORD(wParam) != control->controlId) return 0;
  switch (control->controlId) {
    case kUserQualitySwitch: return SwitchUserQuality(ctx, page, control, wParam, lParam);
    case kControl_PRINTQUALITY_CHOICE_USER_TYPE: return HIWORD(wParam) == LBN_SELCHANGE ? ChooseQuality(ctx, page, control) : 0;
    case kControl_PRINTQUALITY_BUTTON_USER: return EditQuality(ctx, page, control, wParam, lParam);
    default: return 0;
  }
}

int MeasureUserQualityItem(WPARAM wParam, LPARAM lParam) {
  auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
  if (wParam != kControl_PRINTQUALITY_CHOICE_USER_TYPE || !measure) return 0;
  measure->itemHeight *= 2;
  return 1;
}
