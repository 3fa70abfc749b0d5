// The job module's handling of page and dialog messages: filtered typing and
// pasting, passwords and network keys typed twice, the job-merge file check,
// the authentication items handed to the job-control companion, the disk
// limit, the hidden functions and the substitute driver version.
#include "ui64/modules/job_page_controls.h"
#include <cstring>
#include <prsht.h>
#include "description/evaluator/actions.h"
#include "persistence/bidi/bidi_status.h"
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/printer_data/registry_access.h"
#include "persistence/system/resource_strings.h"
#include "settings/catalogue/catalogue.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/context/context.h"
#include "settings/context/feature_modules.h"
#include "settings/context/option_helpers.h"
#include "settings/context/settings_undo.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/fields/lock_checks.h"
#include "settings/text/ansi_text.h"
#include "settings/text/language_tables.h"
#include "settings/text/wide_text.h"
#include "settings/units/paper_geometry.h"
#include "ui64/controls/child_rect.h"
#include "ui64/controls/control_dispatch.h"
#include "ui64/controls/value_application.h"
#include "ui64/modules/job_input_filters.h"
#include "ui64/modules/settings_summary.h"
#include "ui64/modules/tray_static_text.h"
#include "ui64/resources/model_string_ids.h"
#include "ui64/services/administrator_locks.h"
#include "ui64/services/bidi_sheet_state.h"
#include "ui64/services/control_lookups.h"
#include "ui64/services/job_items.h"
#include "ui64/services/job_merge_file.h"
#include "ui64/services/message_boxes.h"
#include "ui64/services/user_codes.h"
#include "ui64/sheets/model_refresh.h"
#include "ui64/sheets/page_refresh.h"
#include "ui64/sheets/sub_dialogs.h"
#include "ui64/sheets/tooltips_and_help.h"

namespace {

constexpr int kJobPageModalSubDialog = 4;
constexpr int kJobPageTextChars = 257;  // room for the longest field here (193 bytes) as wide text

// Pages.
constexpr uint16_t kConfirmedUserCode = 4001;  // the text of 1028 that shows the code
constexpr size_t kUserCodeChars = 16;          // room for the 9-byte code fields as wide text
constexpr uint16_t kVersion2Summary = 3086;

// Controls of the job dialog.
constexpr uint16_t kUserIdEdit = 2241;
// Other dialogs.
constexpr uint16_t kMovedOptionPlace = 2540;
constexpr uint16_t kWatchedCombos[] = {2007, 2017, 2023, 2053, 2070};

// Print methods (zdmPrnMethod).
constexpr uint64_t kMethodLocked = 1, kMethodStored = 3, kMethodJobMerge = 5, kMethodHold = 8, kMethodSave = 9,
                   kMethodPrintAndSave = 10;

// Messages and strings.
constexpr UINT kPasswordsDiffer = 10034, kAuthPasswordsDiffer = 12013, kNetworkKeysDiffer = 12014;
constexpr UINT kPrintAreaChanged = 10056;
constexpr UINT kAuthUserMessage = 12015, kAuthPasswordMessage = 12016;
constexpr uint16_t kUserIdMessages[] = {10003, 10004, 12025, 12026, 12031};

constexpr uint16_t kFocusRequest = kValueRefused;  // 32775
constexpr uint64_t kModelMovesOptionText = 140;
constexpr DWORD kJobItemAuthUser = 0x800;  // item 9
constexpr DWORD kAuthUserItem = 9;

// ---- Small helpers ----

// A code typed and confirmed in the user-code dialogs becomes the code the
// jobs carry, asked for while there is one (as an installed code is).
void AdoptConfirmedUserCode(SettingsContext* ctx) {
  WCHAR code[kUserCodeChars] = {};
  GetFieldString(ctx, FindFieldDescriptor(ctx, kField_zdmLogCode), code);
  SetFieldString(ctx, FindFieldDescriptor(ctx, kField_zdmUserCode), code);
  SetOptionValue(ctx, kField_zdmLogCodeUse, code[0] ? 1 : 0);
}

void Focus(PageRecord* page, uint16_t controlId) {
  if (HWND item = page && page->window ? GetDlgItem(page->window, controlId) : nullptr) SetFocus(item);
}

// A text field, read and emptied.
void FieldText(SettingsContext* ctx, uint16_t fieldId, WCHAR* text) {
  text[0] = 0;
  GetFieldString(ctx, FindFieldDescriptor(ctx, fieldId), text);
}
void ClearField(SettingsContext* ctx, uint16_t fieldId) { SetFieldString(ctx, FindFieldDescriptor(ctx, fieldId), u""); }

void ControlText(SettingsContext* ctx, uint16_t controlId, WCHAR* text) {
  text[0] = 0;
  GetControlText(ctx, controlId, text);
}

// Empties the control's field and its window, so that a refused password is
// typed again from nothing.
void ClearControl(SettingsContext* ctx, PageRecord* page, uint16_t controlId) {
  SetControlText(ctx, controlId, u"");
  if (HWND item = page && page->window ? GetDlgItem(page->window, controlId) : nullptr) SetWindowTextW(item, u"");
}

bool IsCommandFor(const ControlRecord* control, WPARAM wParam) { return control && LOWORD(wParam) == control->controlId; }
bool IsEditChange(WPARAM wParam) { return HIWORD(wParam) == EN_CHANGE || HIWORD(wParam) == EN_UPDATE; }
bool IsPageCommand(const ControlRecord* control, UINT message, WPARAM wParam, WORD id) {
  return !control && message == WM_COMMAND && LOWORD(wParam) == id;
}

template <size_t N>
bool Listed(const uint16_t (&list)[N], uint16_t id) {
  for (uint16_t v : list)
    if (v == id) return true;
  return false;
}

// The confirmation dialog `dialogId` asks for `typed` again in the field of
// `confirmControl`, which is emptied before and after. IDCANCEL when the user
// cancelled, IDOK when both agree, else IDABORT.
int ConfirmTypedTwice(SettingsContext* ctx, uint16_t confirmControl, int dialogId, const WCHAR* typed, HWND owner) {
  SetControlText(ctx, confirmControl, u"");
  if (OpenSubDialog(ctx, kJobPageModalSubDialog, dialogId, owner) == IDCANCEL) return IDCANCEL;
  WCHAR again[kJobPageTextChars];
  ControlText(ctx, confirmControl, again);
  const bool same = WideEquals(again, typed);
  // The second copy has served its purpose; it is not kept.
  SetControlText(ctx, confirmControl, u"");
  SecureZeroMemory(again, sizeof again);
  return same ? IDOK : IDABORT;
}

// After ConfirmTypedTwice: a refused text is emptied (the message first when
// the two copies differ) and, with `focus`, focused. True when refused.
bool RefuseUnconfirmed(SettingsContext* ctx, PageRecord* page, int answer, UINT message, uint16_t controlId,
                       bool focus) {
  if (answer == IDOK) return false;
  if (answer == IDABORT) ShowExclamationMessage(ctx, page->window, message, 0);
  ClearControl(ctx, page, controlId);
  if (focus) Focus(page, controlId);
  return true;
}

// ---- Job dialog 1019 ----

uint16_t PasswordControlOfMethod(SettingsContext* ctx) {
  switch (GetOptionValue(ctx, kField_zdmPrnMethod)) {
    case kMethodLocked: return kControl_PRINTTYPE_EDIT_PASSWORD;
    case kMethodStored: return kControl_PRINTTYPE_EDIT_PASSWORD_STORED;
    case kMethodSave: return kControl_PRINTTYPE_EDIT_PASSWORD_SAVE;
    default: return kControl_PRINTTYPE_EDIT_PASSWORD_PRINT_AND_SAVE;
  }
}

bool IsJobPasswordEdit(uint16_t id) {
  return id == kControl_PRINTTYPE_EDIT_PASSWORD || id == kControl_PRINTTYPE_EDIT_PASSWORD_STORED || id == kControl_PRINTTYPE_EDIT_PASSWORD_SAVE ||
         id == kControl_PRINTTYPE_EDIT_PASSWORD_PRINT_AND_SAVE;
}

// Step 2 of OK: a new password is typed a second time. 1 keeps the dialog open.
int ConfirmJobPassword(SettingsContext* ctx, PageRecord* page) {
  if (!(GetUpdateFlags(ctx) & kUpdateJobPasswordEdited)) return 0;
  const uint16_t id = PasswordControlOfMethod(ctx);
  ControlRecord* control = FindControlByControlId(ctx, page, id);
  if (control && ApplyControlValue(ctx, page, control, 0, 0)) return 1;
  WCHAR password[kJobPageTextChars];
  ControlText(ctx, id, password);
  password[8] = 0;
  int answer = password[0] ? ConfirmTypedTwice(ctx, kControl_PASSWORD_INPUT_EDIT_PASSWORD, kDialog_DIALOG_PASSWORD_INPUT, password, page->window)
                           : IDOK;
  SecureZeroMemory(password, sizeof password);
  if (RefuseUnconfirmed(ctx, page, answer, kPasswordsDiffer, id, true)) return 1;
  ClearUpdateFlags(ctx, kUpdateJobPasswordEdited);
  return 0;
}

// Step 4 of OK: names typed for the job are sent in the character set of the
// user's code page.
void SetCharsetForJobNames(SettingsContext* ctx) {
  uint16_t controls[2] = {};
  switch (GetOptionValue(ctx, kField_zdmPrnMethod)) {
    case kMethodStored: controls[0] = kControl_PRINTTYPE_EDIT_OWNER, controls[1] = kControl_PRINTTYPE_EDIT_DOCUMENT; break;
    case kMethodJobMerge: controls[0] = kControl_PRINTTYPE_EDIT_NAME; break;
    case kMethodHold: controls[0] = kControl_PRINTTYPE_EDIT_NAME_HOLD; break;
    case kMethodSave: controls[0] = kControl_PRINTTYPE_EDIT_NAME_SAVE; break;
    case kMethodPrintAndSave: controls[0] = kControl_PRINTTYPE_EDIT_NAME_PRINT_AND_SAVE; break;
    default: return;
  }
  for (uint16_t id : controls) {
    if (!id) continue;
    WCHAR text[kJobPageTextChars];
    ControlText(ctx, id, text);
    if (text[0]) {
      SetCharsetFromCodePage(ctx, kField_zdmCharSet);
      return;
    }
  }
}

int JobDialogMessage(SettingsContext* ctx, PageRecord* page, ControlRecord* control, UINT message, WPARAM wParam,
                     LPARAM lParam) {
  if (control) {
    if (message != WM_COMMAND || !IsJobPasswordEdit(control->controlId) || !IsEditChange(wParam)) return 0;
    DispatchControlCommand(ctx, page, control, wParam, lParam);
    if (control->field.entry && (control->field.entry->state & 3) && !(control->state & kControlDisabledBits))
      AddUpdateFlags(ctx, kUpdateJobPasswordEdited);
    return 1;
  }
  if (IsPageCommand(control, message, wParam, IDOK)) {
    if (ConfirmJobPassword(ctx, page)) return 1;
    if (GetOptionValue(ctx, kField_zdmPrnMethod) == kMethodJobMerge) {
      WCHAR name[kJobPageTextChars];
      ControlText(ctx, kControl_PRINTTYPE_EDIT_NAME, name);
      if (UINT refusal = CheckJobMergeFileName(ctx, name)) {
        ShowExclamationMessage(ctx, page->window, refusal, 0);
        Focus(page, kControl_PRINTTYPE_EDIT_NAME);
        return 1;
      }
    }
    SetCharsetForJobNames(ctx);
    return 0;
  }
  if (IsPageCommand(control, message, wParam, IDCANCEL)) {
    ClearUpdateFlags(ctx, kUpdateJobPasswordEdited);
    return 0;
  }
  if (message == kFocusRequest) {
    const MessageEntry* entry = FindMessageBySymbolId(ctx, uint16_t(wParam));
    if (!entry) return 0;
    if (Listed(kUserIdMessages, entry->stringId)) {
      Focus(page, kUserIdEdit);
    } else {
      const uint16_t id = PasswordControlOfMethod(ctx);
      ClearControl(ctx, page, id);
      Focus(page, id);
    }
  }
  return 0;
}

// ---- Authentication dialog 4022 and advanced page 4019 ----

// The user name and password go to the companion as the entry mask allows.
void SendAuthenticationItems(SettingsContext* ctx) {
  const uint16_t mask = GetAuthenticationEntryMask(ctx, 3);
  BindAndOpenJobControlSession(ctx);
  if (mask & 1) {
    SendJobControlItems(ctx, kJobItemAuthUser);
    SetAuthenticationCharsets(ctx, 1);
  } else {
    DeleteJobControlItem(ctx, kAuthUserItem);
    ClearField(ctx, kField_wdmAuthenticationUserName);
  }
  if (mask & 2) {
    SendJobControlItems(ctx, kJobItemAuthPassword);
    SetAuthenticationCharsets(ctx, 2);
  } else {
    ClearField(ctx, kField_wdmAuthenticationPassword);
    SendJobControlItems(ctx, kJobItemAuthPassword);
  }
  CloseAndUnbindJobControlSession(ctx);
}

int AuthenticationDialogOk(SettingsContext* ctx, PageRecord* page) {
  ControlRecord* ok = FindControlByControlId(ctx, page, IDOK);
  if (ok && ApplyControlValue(ctx, page, ok, 0, 0)) return 1;
  WCHAR password[kJobPageTextChars];
  FieldText(ctx, kField_wdmAuthenticationPassword, password);
  int answer = IDOK;
  if (GetOptionValue(ctx, kField_zdmPrnFuncAuthenticationMode) && password[0])
    answer = ConfirmTypedTwice(ctx, kControl_ATPASSWORD_INPUT_EDIT_PASSWORD, kDialog_DIALOG_ATPASSWORD_INPUT, password, page->window);
  SecureZeroMemory(password, sizeof password);
  if (RefuseUnconfirmed(ctx, page, answer, kAuthPasswordsDiffer, kControl_AUTHENTICATION_EDIT_PASSWORD, true)) return 1;
  SendAuthenticationItems(ctx);
  return 0;
}

int AuthenticationDialogMessage(SettingsContext* ctx, PageRecord* page, ControlRecord* control, UINT message,
                                WPARAM wParam) {
  if (IsPageCommand(control, message, wParam, IDOK)) return AuthenticationDialogOk(ctx, page);
  if (!control && message == kFocusRequest) {
    const MessageEntry* entry = FindMessageBySymbolId(ctx, uint16_t(wParam));
    if (entry && entry->stringId == kAuthUserMessage) Focus(page, kControl_AUTHENTICATION_EDIT_USER);
    if (entry && entry->stringId == kAuthPasswordMessage) Focus(page, kControl_AUTHENTICATION_EDIT_PASSWORD);
  }
  return 0;
}

// PSN_APPLY of the advanced page: a new network key is typed a second time.
// 1 keeps the page (its answer is set).
int ApplyAdvancedPage(SettingsContext* ctx, PageRecord* page) {
  if (!(GetUpdateFlags(ctx) & kUpdateNetworkKeyEdited)) return 0;
  HideTooltip(ctx, nullptr, page->window, 0, 0);
  auto keep = [&] {
    RefreshPage(ctx, page, 0);
    SetWindowLongPtrW(page->window, DWLP_MSGRESULT, PSNRET_INVALID_NOCHANGEPAGE);
    return 1;
  };
  ControlRecord* keyControl = FindControlByControlId(ctx, page, kControl_ADVANCED_EDIT_NETWORK_KEY);
  if (keyControl && ApplyControlValue(ctx, page, keyControl, 0, 0)) return keep();
  WCHAR key[kJobPageTextChars];
  FieldText(ctx, kField_wdmAuthenticationNetworkKey, key);
  int answer = IDOK;
  if (GetOptionValue(ctx, kField_zdmPrnFuncAuthenticationMode) &&
      GetOptionValue(ctx, kField_zdmPrnFuncAuthenticationSecureMode) && key[0])
    answer = ConfirmTypedTwice(ctx, kControl_NETWORK_KEY_INPUT_EDIT_KEY, kDialog_DIALOG_NETWORK_KEY_INPUT, key, page->window);
  SecureZeroMemory(key, sizeof key);
  if (RefuseUnconfirmed(ctx, page, answer, kNetworkKeysDiffer, kControl_ADVANCED_EDIT_NETWORK_KEY,
                        uint16_t(ctx->currentPageId) == page->pageId))
    return keep();
  ClearUpdateFlags(ctx, kUpdateNetworkKeyEdited);
  return 0;
}

int AdvancedPageMessage(SettingsContext* ctx, PageRecord* page, ControlRecord* control, UINT message, WPARAM wParam,
                        LPARAM lParam) {
  if (!control) {
    if (message != WM_NOTIFY || !lParam) return 0;
    const UINT code = reinterpret_cast<const NMHDR*>(lParam)->code;
    if (code == UINT(PSN_RESET)) ClearUpdateFlags(ctx, kUpdateNetworkKeyEdited);
    if (code == UINT(PSN_APPLY)) return ApplyAdvancedPage(ctx, page);
    return 0;
  }
  const uint16_t id = control->controlId;
  if (id == kControl_ADVANCED_EDIT_NETWORK_KEY && message == WM_SETFOCUS) {
    AddUpdateFlags(ctx, kUpdateNetworkKeyEdited);
    return 0;
  }
  if (message != WM_COMMAND) return 0;
  if (id == kControl_ADVANCED_CHOICE_AUTHENTICATION || id == kControl_ADVANCED_CHOICE_NETWORK) {
    // A click that leaves the box as the setting already is changes nothing.
    const bool checked = control->window && SendMessageW(control->window, BM_GETCHECK, 0, 0) == BST_CHECKED;
    const bool set = control->field.entry && GetFieldValue(ctx, control->field.entry) != 0;
    if (checked != set) DispatchControlCommand(ctx, page, control, wParam, lParam);
    return 1;
  }
  if (id == kControl_ADVANCED_EDIT_NETWORK_KEY && IsEditChange(wParam)) {
    DispatchControlCommand(ctx, page, control, wParam, lParam);
    return 1;
  }
  return 0;
}

// ---- Disk limit, hidden functions and versions ----

int DiskLimitOk(SettingsContext* ctx, PageRecord* page) {
  const auto limit = int32_t(uint32_t(GetOptionValue(ctx, kField_zdmDiskSpace)));
  if (limit == -1) {  // the edit holds no valid number
    Focus(page, kControl_DISKLIMIT_EDIT_DISKLIMIT);
    return 1;
  }
  DWORD value = DWORD(limit);
  SetPrinterDataTyped(ctx->printer, &value, sizeof value, REG_DWORD, u"DiskLimit");
  return 0;
}

void StoreHiddenFunction(SettingsContext* ctx, uint16_t fieldId, const WCHAR* valueName) {
  DWORD value = DWORD(GetOptionValue(ctx, fieldId));
  if (value) SetPrinterDataTyped(ctx->printer, &value, sizeof value, REG_DWORD, valueName);
  else DeletePrinterDataW(ctx->printer, const_cast<WCHAR*>(valueName));
}

int HiddenFunctionOk(SettingsContext* ctx, PageRecord* page) {
  StoreHiddenFunction(ctx, kField_zdmHidden2Func3, u"KSFSave");
  StoreHiddenFunction(ctx, kField_zdmHidden2Func4, u"KDFSave");
  if (GetOptionValue(ctx, kField_zdmHidden2Func5) &&
      OpenSubDialog(ctx, kJobPageModalSubDialog, kDialog_DIALOG_DISKLIMIT, page->window) == IDCANCEL) {
    RefreshPage(ctx, page, 0);
    return 1;
  }
  return 0;
}

// The version dialogs may show a substitute version ("DummyVersion" of the
// model list); the real one is put back when they close.
void ShowSubstituteVersion(SettingsContext* ctx) {
  char* slot = ctx->workArea->dialogs.savedDriverVersion;
  std::memset(slot, 0, sizeof ctx->workArea->dialogs.savedDriverVersion);
  WCHAR substitute[9] = {};
  ReadIniString(u"common", u"DummyVersion", u"", substitute, 9, GetModelListIniPath(ctx));
  if (!substitute[0]) return;
  FieldEntry* entry = FindFieldDescriptor(ctx, kField_wdmDriverVersion);
  WCHAR current[kJobPageTextChars] = {};
  const BYTE* stored = GetFieldString(ctx, entry, current);
  if (!stored) return;
  std::memcpy(slot, stored, sizeof ctx->workArea->dialogs.savedDriverVersion);
  slot[sizeof ctx->workArea->dialogs.savedDriverVersion - 1] = 0;
  SetFieldString(ctx, entry, substitute);
}

void RestoreDriverVersion(SettingsContext* ctx) {
  char* slot = ctx->workArea->dialogs.savedDriverVersion;
  if (!slot[0]) return;
  WCHAR wide[sizeof ctx->workArea->dialogs.savedDriverVersion] = {};
  AnsiToWide(wide, slot, int(sizeof ctx->workArea->dialogs.savedDriverVersion));
  SetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmDriverVersion), wide);
  std::memset(slot, 0, sizeof ctx->workArea->dialogs.savedDriverVersion);
}

int VersionDialogMessage(SettingsContext* ctx, PageRecord* page, ControlRecord* control, UINT message,
                         WPARAM wParam) {
  // The summary of the version dialog is made as its list is painted.
  if (control && message == WM_PAINT && page->pageId == kDialog_DIALOG_VERSION2 && control->controlId == kVersion2Summary)
    BuildSettingsSummary(ctx, page, control);
  if (control) return 0;
  if (message == WM_INITDIALOG) ShowSubstituteVersion(ctx);
  // Escape closes the dialog as Cancel: the real version comes back then too.
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) RestoreDriverVersion(ctx);
  return 0;
}

// ---- Printer-options dialog 1010 and the other pages ----

int OptionsDialogMessage(SettingsContext* ctx, PageRecord* page, ControlRecord* control, UINT message,
                         WPARAM wParam) {
  if (!control) {
    if (message == WM_INITDIALOG && ctx->modelInfo && ctx->modelInfo->modelCode == kModelMovesOptionText &&
        page->window) {
      HWND moved = GetDlgItem(page->window, kControl_INIT_STATIC_MULTITRAY), place = GetDlgItem(page->window, kMovedOptionPlace);
      if (moved && place) {
        const RECT r = ChildRectIn(page->window, place);
        MoveWindow(moved, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
      }
    }
    // The texts of the trays shown by the last refresh close up in the
    // printer's order before the page paints.
    if (message == WM_PAINT || message == WM_ERASEBKGND) ArrangeOptionTrayTexts(ctx, page);
    return 0;
  }
  const uint16_t id = control->controlId;
  if (id == kControl_INIT_CHOICE_A4FIT && message == WM_PAINT) {
    if (control->window && IsWindowVisible(control->window)) {
      WCHAR text[kJobPageTextChars] = {};
      LoadResourceString(ctx, IsLetterRegion(ctx) ? kString_FitLetterOrA4 : kString_FitA4OrLetter, text, kJobPageTextChars, 0);
      SetWindowTextW(control->window, text);
    }
    return 0;
  }
  // The tray texts of the options group are drawn by the model's hook.
  if (message != WM_COMMAND) return DrawModelStaticText(ctx, page, control, message);
  switch (id) {
    case kControl_INIT_BUTTON_OPTION: {
      // A query that fails says so and leaves the settings as they were: the
      // failed query clears the two-way flag and the version texts, which
      // would drop the preset and tell the job a printer it never reached.
      SettingsRecord before;
      std::memcpy(&before, ctx->record, sizeof before);
      CatalogueTable* fields = SnapshotFieldTable(ctx);
      if (!RefreshBidiStatusWithSettings(ctx, page->window)) {
        std::memcpy(ctx->record, &before, sizeof before);
        RestoreFieldTable(ctx, fields);
        ShowDeviceQueryMessage(ctx, page->window);
        return 1;
      }
      RestoreFieldTable(nullptr, fields);
      return 0;
    }
    case kControl_OTHERS_BUTTON_VERSION:
      QueryPrinterVersionInfo(ctx, page->window);
      PullUserCode(ctx);
      return 0;
    case kControl_INIT_BUTTON_USERCODE:
      BindAndOpenJobControlSession(ctx);
      SetJobControlLanguage(ctx);
      CloseAndUnbindJobControlSession(ctx);
      return 0;
    case kControl_INIT_CHOICE_PRINTAREA:
      if (HIWORD(wParam) == CBN_SELCHANGE && control->window) {
        const LRESULT item = SendMessageW(control->window, CB_GETCURSEL, 0, 0);
        const LRESULT data = item >= 0 ? SendMessageW(control->window, CB_GETITEMDATA, WPARAM(item), 0) : CB_ERR;
        if (data != CB_ERR && uint32_t(data) != GetControlChoice(ctx, control))
          ShowExclamationMessage(ctx, page->window, kPrintAreaChanged, 0);
      }
      return 0;
    default: return 0;
  }
}

int OtherPageMessage(SettingsContext* ctx, PageRecord* page, ControlRecord* control, UINT message, WPARAM wParam,
                     LPARAM lParam) {
  switch (page->pageId) {
    case kDialog_PRESET:
    case kDialog_BASIC:
      if (!control || message != WM_COMMAND || HIWORD(wParam) != CBN_SELCHANGE ||
          !Listed(kWatchedCombos, control->controlId))
        return 0;
      DispatchControlCommand(ctx, page, control, wParam, lParam);
      if (page->window) SendMessageW(GetParent(page->window), PSM_CHANGED, WPARAM(page->window), 0);
      RefreshPage(ctx, page, 1);
      return 1;
    case kDialog_FINISH: {
      if (!control || message != WM_COMMAND || control->controlId != kControl_FINISH_BUTTON_DEFAULT ||
          !IsFeatureLevelSupported(ctx, 2, nullptr))
        return 0;
      DispatchControlCommand(ctx, page, control, wParam, lParam);
      if (IsDefaultLocked(ctx)) {
        const struct {
          uint16_t field, combo;
        } kept[] = {{kField_zdmFuncSelectStaple, kControl_FINISH_CHOICE_STAPLE_TYPE}, {kField_zdmFuncSelectPunch, kControl_FINISH_CHOICE_PUNCH_TYPE}};
        for (const auto& k : kept) {
          const ControlRecord* combo = GetOptionValue(ctx, k.field) ? FindControlByControlId(ctx, page, k.combo) : nullptr;
          if (combo && combo->optionNode) ApplyOptionActions(combo->optionNode, ctx);
        }
      }
      return 1;
    }
    case kDialog_DIALOG_PRINTPOST: {
      if (!control || control->controlId < kControl_PRINTPOST_EDIT_TRAYNAME1 || control->controlId > kControl_PRINTPOST_EDIT_TRAYNAME9 ||
          (control->controlId - kControl_PRINTPOST_EDIT_TRAYNAME1) % 2)
        return 0;
      const uint16_t id = control->controlId;
      if (message == WM_SETFOCUS || message == WM_KILLFOCUS) {
        SetOptionValue(ctx, kField_wdmPrintPostTrayNo,
                       message == WM_SETFOCUS ? uint64_t((id - kControl_PRINTPOST_EDIT_TRAYNAME1) / 2 + 1) : 0);
        RefreshPage(ctx, page, 0);
        return 0;
      }
      if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) {
        DispatchControlCommand(ctx, page, control, wParam, lParam);
        RefreshOutputTrayCombos(ctx);
        return 1;
      }
      return 0;
    }
    case kDialog_DIALOG_USERCODE_INPUT: {
      if (!IsPageCommand(control, message, wParam, IDOK)) return 0;
      const INT_PTR answer = OpenSubDialog(ctx, kJobPageModalSubDialog, kDialog_DIALOG_USERCODE_CONFIRMATION, page->window);
      if (answer == IDNO) return 1;
      if (answer == IDYES) AdoptConfirmedUserCode(ctx);
      return 0;
    }
    case kDialog_DIALOG_USERCODE_CONFIRMATION:
      // The confirmation shows the code it asks about. Its text is bound to
      // the code's text field, which a value text (a value's format applied
      // to a choice) never shows.
      if (!control && message == WM_INITDIALOG && page->window) {
        WCHAR code[kUserCodeChars] = {};
        GetFieldString(ctx, FindFieldDescriptor(ctx, kField_zdmLogCode), code);
        // No code typed: the question says so rather than pointing at a blank.
        if (!code[0]) LoadResourceString(ctx, kString_NoUserCode, code, kUserCodeChars, 0);
        SetDlgItemTextW(page->window, kConfirmedUserCode, code);
      }
      return 0;
    default: return 0;
  }
}

}  // namespace

int HandleJobPageControl(SettingsContext* ctx, PageRecord* page, ControlRecord* control, UINT message,
                         WPARAM wParam, LPARAM lParam) {
  if (!ctx || !ctx->workArea || !page) return 0;
  if (message == WM_COMMAND && control && !IsCommandFor(control, wParam)) return 0;
  if (control && message == WM_CHAR) return IsJobEditCharRefused(page->pageId, control->controlId, wParam);
  if (control && message == WM_PASTE) return IsJobEditPasteRefused(page->pageId, control->controlId, control->window);
  switch (page->pageId) {
    case kDialog_DIALOG_PRINTTYPE: return JobDialogMessage(ctx, page, control, message, wParam, lParam);
    case kDialog_DIALOG_AUTHENTICATION:
      return IsFeatureLevelSupported(ctx, 0, nullptr) ? AuthenticationDialogMessage(ctx, page, control, message, wParam)
                                                      : 0;
    case kDialog_ADVANCED:
      return IsFeatureLevelSupported(ctx, 0, nullptr) ? AdvancedPageMessage(ctx, page, control, message, wParam, lParam)
                                                      : 0;
    case kDialog_DIALOG_DISKLIMIT: return IsPageCommand(control, message, wParam, IDOK) ? DiskLimitOk(ctx, page) : 0;
    case kDialog_DIALOG_HIDDEN_FUNC: return IsPageCommand(control, message, wParam, IDOK) ? HiddenFunctionOk(ctx, page) : 0;
    case kDialog_DIALOG_VERSION:
    case kDialog_DIALOG_VERSION2: return VersionDialogMessage(ctx, page, control, message, wParam);
    case kDialog_DIALOG_INIT: return OptionsDialogMessage(ctx, page, control, message, wParam);
    default: return OtherPageMessage(ctx, page, control, message, wParam, lParam);
  }
}
