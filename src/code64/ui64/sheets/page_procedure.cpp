// Page and dialog procedures: every message goes to the option modules first,
// then to the page's own handling and to its controls.
#include "ui64/sheets/page_procedure.h"
#include <algorithm>
#include <prsht.h>
#include <string>
#include <vector>
#include "description/option_model/option_model_helpers.h"
#include "persistence/ini/ini_access.h"
#include "persistence/modules/administrator_lock_data.h"
#include "persistence/printer_data/printer_info.h"
#include "persistence/settings_files/default_settings.h"
#include "persistence/system/process_locks.h"
#include "persistence/system/resource_strings.h"
#include "persistence/system/system_checks.h"
#include "persistence/user_lists/free_size_list.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/catalogue/model_choice_overrides.h"
#include "settings/context/context.h"
#include "settings/context/feature_modules.h"
#include "settings/context/module_events.h"
#include "settings/context/option_helpers.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/fields/lock_checks.h"
#include "settings/text/ansi_text.h"
#include "ui64/controls/child_rect.h"
#include "ui64/controls/control_binding.h"
#include "ui64/controls/control_dispatch.h"
#include "ui64/controls/item_metrics.h"
#include "ui64/controls/value_application.h"
#include "ui64/controls/value_text_controls.h"
#include "ui64/install/printer_data_registration.h"
#include "ui64/modules/free_size_slots.h"
#include "ui64/modules/preset_names.h"
#include "ui64/resources/model_string_ids.h"
#include "ui64/services/administrator_locks.h"
#include "ui64/services/control_lookups.h"
#include "ui64/services/control_messages.h"
#include "ui64/services/favourites.h"
#include "ui64/services/kept_texts.h"
#include "ui64/services/message_boxes.h"
#include "ui64/services/picked_preset.h"
#include "ui64/services/preset_files.h"
#include "ui64/sheets/environment_getters.h"
#include "ui64/sheets/help_files.h"
#include "ui64/sheets/help_topics.h"
#include "ui64/sheets/html_help.h"
#include "ui64/sheets/model_refresh.h"
#include "ui64/sheets/page_refresh.h"
#include "ui64/sheets/sheet_commit.h"
#include "ui64/sheets/sub_dialogs.h"
#include "ui64/sheets/tooltips_and_help.h"

HWND GetPageWindow(const PageRecord* page) { return page ? page->window : nullptr; }

void SetPageWindow(PageRecord* page, HWND window) {
  if (page) page->window = window;
}

namespace {

constexpr int kBufferChars = 1025;

// Page flags.
constexpr uint32_t kCommittingPage = 0x10;
constexpr uint32_t kFileDialogPages = 0x100 | 0x200 | 0x400 | 0x800 | 0x1000 | 0x2000 | 0x8000;

constexpr WORD kMaintenanceCloseFocus = 8;

// Combo-box control types whose tooltip target is the dropped-down list.
constexpr uint16_t kComboTypes[] = {kControlType_ComboBox, kControlType_ComboText, kControlType_OwnerDrawnCombo};
constexpr int kSubDialogModal = 4;
constexpr BYTE kLockInfoTrayBit = 0x2;

SettingsContext* ContextOf(HWND window) { return reinterpret_cast<SettingsContext*>(GetWindowLongPtrW(window, DWLP_USER)); }

DialogState& State(SettingsContext* ctx) { return ctx->workArea->dialogs; }

void Hide(SettingsContext* ctx, HWND window) { HideTooltip(ctx, nullptr, window, 0, 0); }

// ---- The extra buttons of the sheet ----

void SetButtonCaption(SettingsContext* ctx, HWND button, UINT stringId, WORD id) {
  WCHAR* text = ctx->workArea->textBuffer;
  LoadResourceString(ctx, stringId, text, kTextBufferChars, 0);
  SetWindowTextW(button, text);
  SetWindowLongPtrW(button, GWLP_ID, id);
}

// The width a push button needs to show the caption of the string whole, in
// the button's font: the text and a clear margin on each side for the frame
// and the focus rectangle.
int ButtonWidthFor(SettingsContext* ctx, HWND button, UINT stringId) {
  WCHAR* text = ctx->workArea->textBuffer;
  LoadResourceString(ctx, stringId, text, kTextBufferChars, 0);
  HDC dc = GetDC(button);
  if (!dc) return 0;
  HGDIOBJ old = SelectObject(dc, HGDIOBJ(SendMessageW(button, WM_GETFONT, 0, 0)));
  RECT r{0, 0, 0, 0};
  DrawTextW(dc, text, -1, &r, DT_CALCRECT | DT_SINGLELINE);
  SelectObject(dc, old);
  ReleaseDC(button, dc);
  return int(r.right - r.left) + 2 * kButtonCaptionMargin;
}

// OK widened by a third to its left, and a new button one pitch further left
// or OK itself relabelled, as the update flags ask. Both are as wide as the
// longer of their captions needs, should a third not be enough for it.
void AddExtraButtons(SettingsContext* ctx, HWND sheet) {
  HWND ok = GetDlgItem(sheet, IDOK);
  HWND cancel = GetDlgItem(sheet, IDCANCEL);
  if (!ok) return;
  RECT okRect = ChildRectIn(sheet, ok);
  int width = (okRect.right - okRect.left) * 4 / 3;
  width = std::max({width, ButtonWidthFor(ctx, ok, kString_SaveAsNewPreset), ButtonWidthFor(ctx, ok, kString_SavePreset)});
  int height = okRect.bottom - okRect.top;
  okRect.left = okRect.right - width;
  MoveWindow(ok, okRect.left, okRect.top, width, height, TRUE);
  RECT cancelRect = cancel ? ChildRectIn(sheet, cancel) : okRect;
  int x = 2 * okRect.left - cancelRect.left;
  int y = cancelRect.top;
  DWORD flags = GetUpdateFlags(ctx);
  if ((flags & kUpdateAddPreset) && (flags & kUpdateOverwritePreset)) {
    WCHAR* text = ctx->workArea->textBuffer;
    LoadResourceString(ctx, kString_SaveAsNewPreset, text, kTextBufferChars, 0);
    DWORD style = DWORD(GetWindowLongPtrW(ok, GWL_STYLE)) & ~DWORD(BS_DEFPUSHBUTTON);
    DWORD exStyle = DWORD(GetWindowLongPtrW(ok, GWL_EXSTYLE));
    HWND extra = CreateWindowExW(exStyle, u"BUTTON", text, style, x, y, width, height, sheet,
                                 reinterpret_cast<HMENU>(UINT_PTR(kPresetSaveButton)), GetResourceModule(ctx), nullptr);
    if (extra) {
      SetWindowLongPtrW(extra, GWLP_ID, kPresetSaveButton);
      SetWindowLongPtrW(extra, GWL_EXSTYLE, LONG_PTR(exStyle));
      SetWindowLongPtrW(extra, GWLP_WNDPROC, GetWindowLongPtrW(ok, GWLP_WNDPROC));
      SetWindowLongPtrW(extra, GWLP_USERDATA, GetWindowLongPtrW(ok, GWLP_USERDATA));
      SendMessageW(extra, WM_SETFONT, WPARAM(SendMessageW(ok, WM_GETFONT, 0, 0)), TRUE);
    }
    ClearUpdateFlags(ctx, kUpdateAddPreset);
  }
  if (GetUpdateFlags(ctx) & kUpdateAddPreset) {
    SetButtonCaption(ctx, ok, kString_SaveAsNewPreset, kPresetSaveButton);
    ClearUpdateFlags(ctx, kUpdateAddPreset);
  } else if (GetUpdateFlags(ctx) & kUpdateOverwritePreset) {
    SetButtonCaption(ctx, ok, kString_SavePreset, kNamedSaveButton);
    ClearUpdateFlags(ctx, kUpdateOverwritePreset);
  }
  AddUpdateFlags(ctx, kUpdateExtraButtonMode);
  RestoreHostWindowProcs(nullptr, sheet);
}

// ---- Layout ----

std::vector<HWND> Children(HWND window) {
  std::vector<HWND> out;
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) out.push_back(child);
  return out;
}

bool IsBoundControl(PageRecord* page, HWND child) {
  for (int i = 0; page && i < page->controlCount; ++i)
    if (page->controls[i].window == child) return true;
  return false;
}

// ---- Final check and commit ----

// The page's own option judged as if its value had been set; false when a
// rule refused it or reset SheetApplied. SheetApplied is 1 during the check
// and, with `keepApplied`, after it.
bool PassesFinalCheck(SettingsContext* ctx, PageRecord* page, bool keepApplied) {
  ControlRecord check{};
  check.optionNode = page && page->symbolId ? FindItemOptionNode(ctx, page->symbolId) : nullptr;
  SheetCommitState& sheet = ctx->workArea->sheet;
  DWORD saved = sheet.applied;
  sheet.applied = 1;
  bool refused = check.optionNode && ApplyControlValue(ctx, page, &check, 0, 0) == 1;
  refused = refused || sheet.applied == 0;
  if (!keepApplied) sheet.applied = saved;
  return !refused;
}

// The small paper tray counts as locked when the locked source is one that
// the model substitutes while its condition holds.
void SettleSmallTrayLock(SettingsContext* ctx) {
  if (!IsTrayLocked(ctx)) {
    SetOptionValue(ctx, kField_zdmLockInfoLockSmallPaperTray, 0);
    return;
  }
  BYTE bits = 0;
  if (!ReadLockInfoBits(ctx->printer, &bits, kField_zdmLock000InfoBitDefault) || (bits & kLockInfoTrayBit)) return;
  FieldEntry* source = FindFieldDescriptor(ctx, kField_dmDefaultSource);
  uint64_t locked = GetOptionValue(ctx, kField_wdmLock001Info);
  for (const ModelChoiceOverride* row = GetModelChoiceOverrideTable(); row->choiceId; ++row) {
    if (ChoiceToFieldValue(ctx, source, row->choiceId) == locked && GetOptionValue(ctx, row->conditionField)) {
      SetOptionValue(ctx, kField_zdmLockInfoLockSmallPaperTray, 1);
      return;
    }
  }
}

bool LocksToStore(SettingsContext* ctx, uint32_t pageFlags) {
  return (pageFlags & kDevicePageFlag) && IsFeatureLevelSupported(ctx, 2, nullptr) && !GetLockInfoField(ctx) &&
         State(ctx).lockSettingsChanged;
}

void StoreLocks(SettingsContext* ctx) {
  BroadcastModuleEvent(ctx, kModuleEventApplyResolutionLock, nullptr);
  BroadcastModuleEvent(ctx, kModuleEventApplySettingLocks, nullptr);
  if (IsDefaultLocked(ctx)) {
    if (ctx->workArea->defaultCopy) *ctx->workArea->defaultCopy = *ctx->record;
    SaveLockDefaultData(ctx->printer, ctx);
    SaveDefaultSection(ctx);
    BroadcastModuleEvent(ctx, kModuleEventLockDefaultSaved, nullptr);
  } else {
    BroadcastModuleEvent(ctx, kModuleEventLockDefaultKept, nullptr);
  }
  if (!IsRemotePrinter(ctx)) WriteLockData(ctx->printer, ctx);
}

void Commit(SettingsContext* ctx, PageRecord* page, HWND window) {
  uint32_t flags = page->flags;
  if ((flags & kDocumentPageFlag) && IsFeatureLevelSupported(ctx, 2, nullptr))
    SendModuleCommand(ctx, kModuleCommandDocumentApply);
  bool locks = LocksToStore(ctx, flags);
  if (locks) SettleSmallTrayLock(ctx);
  if (IsNt5OrLater()) {
    SendMessageW(GetParent(window), PSM_UNCHANGED, WPARAM(window), 0);
    SetOptionChoice(ctx, kField_wdmUIStart, 0);
    ApplyDevicePageSettings(ctx);
    SetOptionChoice(ctx, kField_wdmUIStart, 1);
  } else {
    SetOptionChoice(ctx, kField_wdmUIStart, 0);
  }
  ClearFieldChanges(ctx);
  RefreshPage(ctx, page, 1);
  if (flags & kDocumentPageFlag) BroadcastModuleEvent(ctx, kModuleEventDocumentApplied, nullptr);
  if (locks) StoreLocks(ctx);
  if ((flags & kDevicePageFlag) && IsFeatureLevelSupported(ctx, 2, nullptr)) State(ctx).lockSettingsChanged = 0;
}

bool CommitsOnApply(SettingsContext* ctx, PageRecord* page) {
  if (page->pageId != ctx->workArea->sheet.firstPageId) return false;
  return (page->flags & (kDocumentPageFlag | kDevicePageFlag)) ||
         ((page->flags & kCommittingPage) && GetOptionValue(ctx, kField_zdmPresentUIMode) != 1);
}

// The pages of the sheet that have been made (its child windows, not a
// dialog it owns): the sheet sends each of them the apply, and each may
// refuse it.
template <class Visit>
void ForEachMadePageOfSheet(SettingsContext* ctx, HWND sheet, Visit visit) {
  auto* rows = static_cast<PageRecord*>(ctx->pages->rows);
  for (uint64_t i = 0; i < ctx->pages->count; ++i)
    if (rows[i].window && GetParent(rows[i].window) == sheet && IsChild(sheet, rows[i].window)) visit(rows[i]);
}

// A new apply of the sheet (or none): no page of it has accepted one yet.
void ForgetAcceptedApply(SettingsContext* ctx, HWND sheet) {
  ForEachMadePageOfSheet(ctx, sheet, [](PageRecord& page) { page.applyAccepted = 0; });
}

bool EveryMadePageAccepted(SettingsContext* ctx, HWND sheet) {
  bool all = true;
  ForEachMadePageOfSheet(ctx, sheet, [&all](const PageRecord& page) { all = all && page.applyAccepted; });
  return all;
}

// The page that commits for the sheet, when it is one of the sheet's made
// pages and commits at all.
PageRecord* CommittingPageOfSheet(SettingsContext* ctx, HWND sheet) {
  PageRecord* first = FindPageById(ctx, ctx->workArea->sheet.firstPageId);
  if (!first || !first->window || GetParent(first->window) != sheet || !IsChild(sheet, first->window)) return nullptr;
  return CommitsOnApply(ctx, first) ? first : nullptr;
}

INT_PTR OnApply(SettingsContext* ctx, PageRecord* page, HWND window) {
  DialogState& d = State(ctx);
  d.applyInProgress = 1;
  HWND sheet = GetParent(window);
  if (GetUpdateFlags(ctx) & kUpdateExtraButtonMode) {
    // The extra button's save path presses OK again once it has saved.
    SetWindowLongPtrW(window, DWLP_MSGRESULT, PSNRET_INVALID_NOCHANGEPAGE);
    WORD button = GetDlgItem(sheet, kNamedSaveButton) ? kNamedSaveButton : kPresetSaveButton;
    PostMessageW(window, WM_COMMAND, button, 0);
    d.applyInProgress = 0;
    return TRUE;
  }
  // A text typed on the page that the settings or the job cannot keep stops
  // the apply as a refused rule does, the page brought to the front.
  if (RefuseUnkeptPageTexts(ctx, page) || !PassesFinalCheck(ctx, page, true)) {
    ForgetAcceptedApply(ctx, sheet);
    HWND current = HWND(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    RefreshPage(ctx, FindPageByWindow(ctx, current), 1);
    SetWindowLongPtrW(window, DWLP_MSGRESULT, PSNRET_INVALID_NOCHANGEPAGE);
    d.applyInProgress = 0;
    return TRUE;
  }
  SetWindowLongPtrW(window, DWLP_MSGRESULT, PSNRET_NOERROR);
  ctx->workArea->sheet.applied = 1;
  // The settings are stored once the last page has accepted, not as the
  // committing page accepts: a page after it (the network key typed again)
  // may still refuse, and a refused apply, or the Cancel after it, must
  // leave nothing stored.
  page->applyAccepted = 1;
  if (EveryMadePageAccepted(ctx, sheet)) {
    ForgetAcceptedApply(ctx, sheet);
    if (PageRecord* committing = CommittingPageOfSheet(ctx, sheet)) Commit(ctx, committing, committing->window);
  }
  d.applyInProgress = 0;
  return TRUE;
}

// ---- Help ----

void ShowPageHelp(SettingsContext* ctx, PageRecord* page, HWND window) {
  if (!page) return;
  const WCHAR* file = GetHelpFilePath(ctx);
  if (UsesHtmlHelpFile(ctx))
    InvokeHtmlHelp(window, file, 0, DWORD_PTR(FindHelpTopicPath(uint16_t(page->helpTopicId))));
  else
    WinHelpW(window, file, HELP_CONTEXT, page->helpTopicId);
}

// ---- The extra buttons' save path ----

// The name typed for a named save: empty, refused or declined stops with its
// message; a name of another preset becomes the chosen preset.
bool AcceptNamedSave(SettingsContext* ctx, HWND window) {
  ControlRecord* edit = FindControlByControlId(ctx, nullptr, kControl_MAINTENANCE_EDIT_PRESETNAME);
  if (edit && RefuseUnkeptEditText(ctx, window, edit->window, true)) return false;
  WCHAR name[kBufferChars] = {};
  GetControlText(ctx, kControl_MAINTENANCE_EDIT_PRESETNAME, name);
  if (!name[0]) {
    ShowExclamationMessage(ctx, window, kString_EnterPresetName, MB_OK);
    return false;
  }
  const uint32_t choice = GetOptionChoice(ctx, kField_zdmPresetNo);
  int found = -1;
  bool own = false, writable = false;
  PresetEntryMark named{-1, 0};
  {
    // The preset chosen and the one of the name, each where it stands now,
    // in one look at the list (the place the sheet chose may hold another
    // preset since another sheet's change), and the preset named marked as
    // found: the save looks for that entry, whatever the question lets happen.
    SettingsMutexHold hold(ctx);
    const int current = choice >= kFirstPresetChoice ? FindPickedPreset(ctx, int(choice - kFirstPresetChoice)) : -1;
    found = FindPresetByName(ctx, name, current);
    own = found >= 0 && found == current;
    writable = found > 0 && IsPresetFileWritable(ctx, found);
    named = MarkPreset(ctx, found);
  }
  if (found == 0 || (found > 0 && !writable)) {
    ShowExclamationMessage(ctx, window, kString_PresetNotOverwritable, MB_OK);
    return false;
  }
  // The name of the preset chosen is no other preset's.
  if (found > 0 && !own) {
    if (ShowExclamationMessage(ctx, window, kString_OverwritePreset, MB_YESNO) != IDYES) return false;
    // The preset named is the one picked: the save looks for it by its file and name.
    RecordPickedMark(ctx, named);
    SetOptionChoice(ctx, kField_zdmPresetNo, kFirstPresetChoice + found);
  }
  return true;
}

// The preset the sheet names: its number, name and comment, and the entry
// recorded as picked. A save names its target before it stores anything; one
// that stores nothing names again what the sheet named before it, the
// preset whose settings the sheet holds.
struct NamedPreset {
  uint32_t choice;
  std::u16string name, comment;
  PresetEntryMark picked;
};

NamedPreset PresetNamedNow(SettingsContext* ctx) {
  WCHAR name[kBufferChars] = {}, comment[kBufferChars] = {};
  GetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmPresetName), name);
  GetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmPresetComment), comment);
  return {GetOptionChoice(ctx, kField_zdmPresetNo), name, comment, PickedPresetMark(ctx)};
}

// `named` named again, found where it stands now; none (its texts emptied)
// when another sheet deleted it meanwhile.
void NamePresetAgain(SettingsContext* ctx, const NamedPreset& named) {
  RecordPickedMark(ctx, named.picked);
  int now = -1;
  if (named.choice >= kFirstPresetChoice) {
    SettingsMutexHold hold(ctx);
    now = FindPickedPreset(ctx, int(named.choice - kFirstPresetChoice));
  }
  const bool gone = named.choice >= kFirstPresetChoice && now < 0;
  SetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmPresetName), gone ? u"" : named.name.c_str());
  SetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmPresetComment), gone ? u"" : named.comment.c_str());
  SetOptionChoice(ctx, kField_zdmPresetNo,
                  gone ? kChangedPresetChoice : now >= 0 ? kFirstPresetChoice + uint32_t(now) : named.choice);
}

INT_PTR OnSaveButton(SettingsContext* ctx, PageRecord* page, HWND window, ControlRecord* control, WORD id,
                     bool fromButton) {
  const NamedPreset named = PresetNamedNow(ctx);
  if (id == kPresetSaveButton) AddUpdateFlags(ctx, kUpdatePresetSave);
  // The preset's file keeps what every open page holds: a text typed there
  // that it cannot keep stops the save.
  if (RefuseUnkeptOpenTexts(ctx, window) || !PassesFinalCheck(ctx, page, false)) {
    ClearUpdateFlags(ctx, kUpdatePresetSave);
    RefreshPage(ctx, page, 0);
    return 0;
  }
  if (id == kNamedSaveButton) {
    if (!AcceptNamedSave(ctx, window)) {
      DispatchControlMessageToModules(ctx, page, control, kValueRefused, 0, 0);
      return 0;
    }
  } else if (OpenSubDialog(ctx, kSubDialogModal, kDialog_DIALOG_SAVE_PRESET, window) == IDCANCEL) {
    return 0;
  }
  HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  const uint32_t choice = GetOptionChoice(ctx, kField_zdmPresetNo);
  int index = -1;
  const PresetSaveResult result =
      SaveCurrentPreset(ctx, choice > kChangedPresetChoice ? int(choice - kFirstPresetChoice) : -1, &index);
  SetCursor(previous);
  // Nothing kept: the sheet names the preset it named before the save (none
  // when another sheet deleted it meanwhile), not the one the save aimed at,
  // and stays open with the reason, its settings as they are; the lists show
  // what is stored now.
  if (result != kPresetSaved) NamePresetAgain(ctx, named);
  RefreshPresetCombos(ctx);
  if (result != kPresetSaved) {
    ShowExclamationMessage(ctx, window, PresetSaveMessage(result), MB_OK);
    RefreshPage(ctx, page, 0);
    return 0;
  }
  SetOptionChoice(ctx, kField_zdmPresetNo, kFirstPresetChoice + index);
  if (fromButton) {
    ClearUpdateFlags(ctx, kUpdateExtraButtonMode);
    PostMessageW(window, WM_COMMAND, kPressOkCommand, 0);
  }
  RefreshPage(ctx, page, 0);
  return 0;
}

// ---- Sub-dialog buttons ----

// The file named by a control of the dialog, as its field holds it.
bool NamedFileOpensAsBitmap(SettingsContext* ctx) {
  WCHAR path[kBufferChars] = {};
  GetControlText(ctx, kControl_STAMP_IMAGE_EDIT_FILE, path);
  HANDLE file = nullptr;
  if (!path[0] || !OpenBitmapFile(path, &file)) return false;
  if (file && file != INVALID_HANDLE_VALUE) CloseHandle(file);
  return true;
}

bool NamedOverlayIsUsable(SettingsContext* ctx, PageRecord* page) {
  WCHAR path[kBufferChars] = {};
  GetControlText(ctx, kControl_OVERLAY_EDIT_FILE, path);
  int length = lstrlenW(path);
  return length >= 4 && FileExists(path) && MatchesFileExtension(page, path + length - 4);
}

// A stamp is listed by its name: an OK without one is refused, the name
// edit taking the focus.
bool StampNameGiven(SettingsContext* ctx, HWND window, WORD nameEdit) {
  WCHAR name[kBufferChars] = {};
  GetControlText(ctx, nameEdit, name);
  for (const WCHAR* c = name; *c; ++c)
    if (*c != u' ') return true;
  ShowExclamationMessage(ctx, window, kString_EnterStampName, MB_OK);
  SetFocus(GetDlgItem(window, nameEdit));
  ctx->workArea->sheet.applied = 0;
  return false;
}

// What a closing button's per-template work decided.
enum class Close { kEnd,
                   kStay,
                   kStayHandled };

// Per-template work of a closing button.
Close CloseWork(SettingsContext* ctx, PageRecord* page, HWND window, ControlRecord* control, WORD id) {
  SheetCommitState& sheet = ctx->workArea->sheet;
  const OptionNode* node = control ? control->optionNode : nullptr;
  uint16_t command = control ? control->command : 0;
  switch (page->pageId) {
    case kDialog_DIALOG_FREESIZE_INPUT:
      if (id == IDOK) OpenRuleDialog(ctx, page, node, command);
      return Close::kEnd;
    case kDialog_DIALOG_FREESIZE:
      if (id == IDOK) {
        OpenRuleDialog(ctx, page, node, command);
        // The sizes stay in the dialog when they cannot be stored: OK again
        // tries again, Cancel takes them back.
        if (!SaveChangedFreeSizes(ctx)) {
          ShowExclamationMessage(ctx, window, kString_FreeSizesNotSaved, MB_OK);
          sheet.applied = 0;
          return Close::kStay;
        }
        ExecuteSettingsCommand(ctx, 1);
        RefreshPaperSizeCombos(ctx);
      } else {
        ClearUpdateFlags(ctx, kUpdateReloadFreeSizes);
        LoadFreeSizeList(ctx);
      }
      return Close::kEnd;
    case kDialog_DIALOG_OPTION:
      if (id == IDOK || GetBiDirect(ctx) == 1) {
        sheet.applied = 1;
        RefreshInputTrayCombos(ctx);
        RefreshOutputTrayCombos(ctx);
      }
      return Close::kEnd;
    case kDialog_MAINTENANCE: {
      if (id == IDCLOSE) {
        HWND focus = GetDlgItem(window, kMaintenanceCloseFocus);
        SetFocus(focus);
        if (!focus || GetFocus() != focus) return Close::kStayHandled;
      }
      // The preset the user named last is the one to name again, when it is one of the two.
      int duplicate = PostDuplicatePresetNotice(ctx, window, FindNamedPreset(ctx));
      if (duplicate < 0) return Close::kEnd;
      // The list shown as the file holds it, the later of the two selected;
      // the notice loads the preset shown there, wherever another sheet
      // moves it while its message is open.
      RefreshPresetCombos(ctx);
      SendDlgItemMessageW(window, kControl_MAINTENANCE_ICONLIST, LB_SETCURSEL, WPARAM(duplicate), 0);
      HWND edit = GetDlgItem(window, kControl_MAINTENANCE_EDIT_PRESETNAME);
      SetFocus(edit);
      SendMessageW(edit, EM_SETSEL, 0, -1);
      ControlRecord* list = FindControlByControlId(ctx, page, kControl_MAINTENANCE_ICONLIST);
      SetControlChoice(ctx, list, kFirstPresetChoice + duplicate);
      ApplyControlValue(ctx, page, list, 0, 0);
      RefreshPage(ctx, page, 1);
      sheet.applied = 0;
      return Close::kStay;
    }
    case kDialog_DIALOG_STAMP_CHAR:
      return id == IDOK && !StampNameGiven(ctx, window, kControl_STAMP_CHAR_EDIT_NAME) ? Close::kStay : Close::kEnd;
    case kDialog_DIALOG_STAMP_IMAGE:
      if (id == IDOK && !StampNameGiven(ctx, window, kControl_STAMP_IMAGE_EDIT_NAME)) return Close::kStay;
      if (id == IDOK && !NamedFileOpensAsBitmap(ctx)) {
        ShowExclamationMessage(ctx, window, kString_FileUnusable, MB_OK);
        sheet.applied = 0;
        return Close::kStay;
      }
      return Close::kEnd;
    case kDialog_DIALOG_OVERLAY:
      if (id == IDOK && !StampNameGiven(ctx, window, kControl_OVERLAY_EDIT_NAME)) return Close::kStay;
      if (id == IDOK && !NamedOverlayIsUsable(ctx, page)) {
        ShowExclamationMessage(ctx, window, kString_FileUnusable, MB_OK);
        sheet.applied = 0;
        return Close::kStay;
      }
      return Close::kEnd;
    default: {
      PageCommandEvent event{page, control, id};
      BroadcastModuleEvent(ctx, kModuleEventDialogButton, &event);
      return Close::kEnd;
    }
  }
}

INT_PTR OnCloseButton(SettingsContext* ctx, PageRecord* page, HWND window, WORD id) {
  ControlRecord* control = FindControlByControlId(ctx, page, id);
  if (page->pageId == kDialog_DIALOG_OPTION && GetBiDirect(ctx) == 1) control = FindControlByControlId(ctx, page, IDOK);
  if (id == IDOK) {
    SetFocus(GetDlgItem(window, IDOK));
    // A rule message waiting for this window is shown first.
    MSG waiting{};
    if (PeekMessageW(&waiting, window, kRuleMessage, kRuleMessage, PM_NOREMOVE)) return 0;
  }
  if (control && ApplyControlValue(ctx, page, control, 0, 0)) {
    RefreshPage(ctx, page, 0);
    return 0;
  }
  ctx->workArea->sheet.applied = (id == IDCANCEL || id == IDNO) ? 0 : 1;
  switch (CloseWork(ctx, page, window, control, id)) {
    case Close::kStay: return 0;
    case Close::kStayHandled: return TRUE;
    case Close::kEnd: break;
  }
  page->window = nullptr;
  for (int i = 0; i < page->controlCount; ++i) page->controls[i].window = nullptr;
  if (page->flags & kFileDialogPages) return 0;
  EndDialog(window, id);
  return TRUE;
}

// ---- Other commands: the controls ----

bool TakesPresetChoice(SettingsContext* ctx, PageRecord* page) {
  uint32_t choice = GetOptionChoice(ctx, kField_zdmPresetNo);
  return page->pageId == kDialog_PRESET && choice >= kFirstPresetChoice && choice < kFirstPresetChoice + kPresetSlots &&
         FindControlByControlId(ctx, page, kControl_PRESET_ICONLIST);
}

// The preset chosen on the preset page is loaded, keeping the paper source,
// media type, output tray and colour the user had. It is the preset the
// sheet picked, found where it stands now and loaded in the hold that found
// it: the place the sheet chose may hold another preset since another
// sheet's delete or move. Gone, or changed by another sheet: nothing is
// loaded, and the sheet names no preset and keeps its settings.
void LoadChosenPresetKeepingTrays(SettingsContext* ctx, PageRecord* page) {
  static constexpr uint16_t kKept[] = {kField_dmDefaultSource, kField_zdmMediaType, kField_zdmOutputTrayID,
                                       kField_dmColor};
  uint32_t kept[4];
  for (int i = 0; i < 4; ++i) kept[i] = GetOptionChoice(ctx, kKept[i]);
  const int chosen = int(GetOptionChoice(ctx, kField_zdmPresetNo) - kFirstPresetChoice);
  int now = -1;
  {
    SettingsMutexHold hold(ctx);
    now = FindPickedPreset(ctx, chosen);
    if (now >= 0) LoadPresetWithTexts(ctx, now);
  }
  if (now < 0) {
    UiLoadPresetByIndex(ctx, -1);
    SetOptionChoice(ctx, kField_zdmPresetNo, kChangedPresetChoice);
    RefreshPresetCombos(ctx);
    return;
  }
  // The load marks every field it read as changed; the preset written again
  // tells the refresh that follows these are the preset's own values, not a
  // change away from it (else every pick here would end as "no preset").
  SetOptionChoice(ctx, kField_zdmPresetNo, kFirstPresetChoice + uint32_t(now));
  for (int i = 0; i < 4; ++i) SetOptionChoice(ctx, kKept[i], kept[i]);
  // The lists show the presets where they stand now.
  if (now != chosen) RefreshPresetCombos(ctx);
  ControlRecord* list = FindControlByControlId(ctx, page, kControl_PRESET_ICONLIST);
  OpenRuleDialog(ctx, page, list->optionNode, list->command);
}

INT_PTR OnControlCommand(SettingsContext* ctx, PageRecord* page, HWND window, WPARAM wParam, LPARAM lParam) {
  bool taken = false;
  for (int i = 0; i < page->controlCount && !taken; ++i)
    if (page->controls[i].window) taken = HandleControlCommand(ctx, page, &page->controls[i], wParam, lParam) == 1;
  if (!taken) return 0;
  // A command sent while the page refreshes is a control's own notice of
  // the text the page gave it (an edit filled at opening), not the user's:
  // reloading the preset then would write it over what the application
  // passed in.
  if (TakesPresetChoice(ctx, page) && !ctx->workArea->dialogs.refreshGuard) LoadChosenPresetKeepingTrays(ctx, page);
  if (AnyFieldChanged(ctx)) SendMessageW(GetParent(window), PSM_CHANGED, WPARAM(window), 0);
  RefreshPage(ctx, page, 0);
  return TRUE;
}

INT_PTR OnCommand(SettingsContext* ctx, PageRecord* page, HWND window, WPARAM wParam, LPARAM lParam) {
  Hide(ctx, window);
  WORD sent = LOWORD(wParam);
  WORD id = sent;
  ControlRecord* control = page ? FindControlByControlId(ctx, page, sent) : nullptr;
  if (control && (control->flagWord & kControlCountsAsPresetSave)) id = kPresetSaveButton;
  switch (id) {
    case kHelpMenuItem: ShowContextHelp(window, State(ctx).helpMenuTarget, WM_CONTEXTMENU); return 0;
    case kPressOkCommand: PostMessageW(GetParent(window), PSM_PRESSBUTTON, PSBTN_OK, 0); return 0;
    case kPresetSaveButton:
    case kNamedSaveButton:
      if (!page) return 0;
      return OnSaveButton(ctx, page, window, control, id, sent == kPresetSaveButton || sent == kNamedSaveButton);
    case IDOK:
    case IDCANCEL:
    case IDYES:
    case IDNO:
    case IDCLOSE: return page ? OnCloseButton(ctx, page, window, id) : 0;
    case IDHELP: ShowPageHelp(ctx, page, window); return 0;
    default: return page ? OnControlCommand(ctx, page, window, wParam, lParam) : 0;
  }
}

// ---- Notifications, menus and the mouse ----

INT_PTR OnNotify(SettingsContext* ctx, PageRecord* page, HWND window, LPARAM lParam, bool* done) {
  Hide(ctx, window);
  auto* header = reinterpret_cast<const NMHDR*>(lParam);
  *done = false;
  if (!header) return 0;
  switch (header->code) {
    case PSN_SETACTIVE:
      if (page) {
        ctx->currentPageId = page->pageId;
        RefreshPage(ctx, page, 1);
      }
      break;
    case PSN_KILLACTIVE:
      // The page is left (another page, or OK by the keyboard): a box that
      // still has the focus is left too, so what it does when left (a number
      // pulled into its range, blanks trimmed) is done before the settings go.
      if (HWND focus = GetFocus(); focus && focus != window && IsChild(window, focus)) SetFocus(window);
      // The sheet's OK and Apply start here: what an earlier apply's pages
      // accepted before one refused counts no more.
      ForgetAcceptedApply(ctx, GetParent(window));
      break;
    case PSN_RESET:
      ctx->workArea->sheet.applied = 0;
      ForgetAcceptedApply(ctx, GetParent(window));
      break;
    case PSN_HELP: ShowPageHelp(ctx, page, window); break;
    case PSN_APPLY:
      if (page) {
        *done = true;
        return OnApply(ctx, page, window);
      }
      break;
    default: break;
  }
  return 0;
}

void TrackHelpMenu(SettingsContext* ctx, HWND window, HWND target, int x, int y) {
  State(ctx).helpMenuTarget = target;
  TrackPopupMenu(State(ctx).helpMenu, TPM_RIGHTBUTTON, x, y, 0, window, nullptr);
}

void OnContextMenu(SettingsContext* ctx, PageRecord* page, HWND window, WPARAM wParam, LPARAM lParam) {
  Hide(ctx, window);
  int x = short(LOWORD(lParam)), y = short(HIWORD(lParam));
  bool html = UsesHtmlHelpFile(ctx) != 0;
  HWND clicked = reinterpret_cast<HWND>(wParam);
  if (clicked == window) {
    if (!page) return;
    ControlRecord* control = FindControlAtPoint(page, x, y);
    if (!control || (control->flagWord & kControlNoContextHelp)) return;
    if (!html)
      ShowContextHelp(window, control->window, WM_CONTEXTMENU);
    else if (control->helpId)
      TrackHelpMenu(ctx, window, control->window, x, y);
    return;
  }
  if (!html) {
    ShowContextHelp(window, clicked, WM_CONTEXTMENU);
    return;
  }
  ControlRecord* control = FindControlByWindow(ctx, page, clicked);
  if (page && control && !(control->state & kControlHiddenBits) && control->helpId)
    TrackHelpMenu(ctx, window, clicked, x, y);
}

void OnMouse(SettingsContext* ctx, PageRecord* page, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!page) return;
  POINT p{short(LOWORD(lParam)), short(HIWORD(lParam))};
  ClientToScreen(window, &p);
  ControlRecord* control = FindControlByWindow(ctx, page, GetCapture());
  if (!control) control = FindControlAtPoint(page, p.x, p.y);
  // A greyed control leaves the pointer to the page: its tooltip is armed
  // here, so that it tells why the control is greyed as well as a live one.
  if (message == WM_MOUSEMOVE && control && control->window && IsWindowVisible(control->window) &&
      !IsWindowEnabled(control->window)) {
    ShowTooltipOfGreyedControl(ctx, control, window, p);
    return;
  }
  if (control && (HandleControlMessage(ctx, page, control, message, wParam, lParam) == 1 ||
                  (State(ctx).tooltipWindow && control->window == State(ctx).tooltipTarget)))
    return;
  if (message == WM_MOUSEMOVE) Hide(ctx, window);
}

void OnRightDoubleClick(SettingsContext* ctx, PageRecord* page, HWND window, WPARAM wParam, LPARAM lParam) {
  if (!page || (wParam & (MK_CONTROL | MK_SHIFT)) != (MK_CONTROL | MK_SHIFT)) return;
  POINT p{short(LOWORD(lParam)), short(HIWORD(lParam))};
  ClientToScreen(window, &p);
  ControlRecord* control = FindControlAtPoint(page, p.x, p.y);
  if (!control || !(control->flagWord & kControlNoContextHelp)) return;
  PageCommandEvent event{page, control, 0};
  BroadcastModuleEvent(ctx, kModuleEventSecretClick, &event);
}

bool IsComboType(uint16_t type) {
  for (uint16_t t : kComboTypes)
    if (t == type) return true;
  return false;
}

void OnTimer(SettingsContext* ctx, PageRecord* page, HWND window) {
  DialogState& d = State(ctx);
  if (!d.tooltipTimerPending) return;
  KillTimer(window, kTooltipTimer);
  d.tooltipTimerPending = 0;
  POINT cursor{};
  GetCursorPos(&cursor);
  HWND target = d.tooltipTarget;
  ControlRecord* control = FindControlByWindow(ctx, page, target);
  RECT r{};
  if (control && IsComboType(control->controlType))
    SendMessageW(target, CB_GETDROPPEDCONTROLRECT, 0, LPARAM(&r));
  else
    GetWindowRect(target, &r);
  bool inside = cursor.x >= r.left && cursor.x <= r.right && cursor.y >= r.top && cursor.y <= r.bottom;
  HWND focusParent = GetParent(GetFocus());
  HWND parent = GetParent(target);
  if (inside && focusParent && (focusParent == parent || focusParent == GetParent(parent))) {
    ShowWindow(d.tooltipWindow, SW_SHOWNOACTIVATE);
    TooltipTimerFired(ctx);
  }
}

// ---- Initialisation and dispatch ----

void CreateHelpMenu(SettingsContext* ctx) {
  if (!UsesHtmlHelpFile(ctx)) return;
  DialogState& d = State(ctx);
  if (d.helpMenu) DestroyMenu(d.helpMenu);
  WCHAR caption[kBufferChars] = {};
  LoadResourceString(ctx, kString_WhatsThis, caption, kBufferChars, 0);
  d.helpMenu = CreatePopupMenu();
  AppendMenuW(d.helpMenu, MF_STRING, kHelpMenuItem, caption);
}

void InitialisePage(SettingsContext* ctx, PageRecord* page, HWND window) {
  State(ctx).layoutPending = 1;
  EnableWindow(window, FALSE);
  if (IsVistaOrLater())
    SetWindowLongPtrW(window, GWL_EXSTYLE, GetWindowLongPtrW(window, GWL_EXSTYLE) & ~LONG_PTR(WS_EX_CONTEXTHELP));
  WCHAR* caption = ctx->workArea->textBuffer;
  caption[0] = 0;
  GetWindowTextW(window, caption, kTextBufferChars);
  if (!caption[0]) SetWindowTextW(window, GetPrinterSection(ctx));
  BindControls(ctx, page);
  RestoreHostWindowProcs(page, window);
  for (int i = 0; i < page->controlCount; ++i) {
    ControlRecord* control = &page->controls[i];
    control->window = GetDlgItem(window, control->controlId);
    control->savedWindowProc = nullptr;
    AttachControl(ctx, page, control);
  }
  PostMessageW(window, kLayoutMessage, 0, 0);
}

// Every control of the page gets the message (WM_MEASUREITEM and WM_DRAWITEM
// only the one they name) until one takes it.
INT_PTR DispatchToControls(SettingsContext* ctx, PageRecord* page, HWND window, UINT message, WPARAM wParam,
                           LPARAM lParam) {
  if (!ctx || !page) return 0;
  bool itemMessage = message == WM_MEASUREITEM || message == WM_DRAWITEM;
  for (int i = 0; i < page->controlCount; ++i) {
    ControlRecord* control = &page->controls[i];
    if (!control->window && message != WM_MEASUREITEM) continue;
    if (itemMessage && control->controlId != LOWORD(wParam)) continue;
    if (HandleControlMessage(ctx, page, control, message, wParam, lParam) != 1) continue;
    if (message == WM_CTLCOLORSCROLLBAR || message == WM_CTLCOLORLISTBOX)
      return GetWindowLongPtrW(window, DWLP_MSGRESULT);
    return TRUE;
  }
  return 0;
}

bool AnswerItemMetrics(LPARAM lParam) {
  auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
  const ItemMetricsRow* row = measure ? FindItemMetrics(uint16_t(measure->CtlID)) : nullptr;
  if (!row) return false;
  if (row->cellWidth > 0) measure->itemWidth = UINT(row->cellWidth);
  if (row->rowHeight > 0) measure->itemHeight = UINT(row->rowHeight);
  return true;
}

}  // namespace

INT_PTR CALLBACK PageDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_INITDIALOG) return CommonDialogProc(window, message, wParam, lParam);
  auto* psp = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
  auto* ctx = psp ? reinterpret_cast<SettingsContext*>(psp->lParam) : nullptr;
  if (ctx && ctx->workArea) {
    if (IS_INTRESOURCE(psp->pszTemplate)) ctx->currentPageId = uintptr_t(psp->pszTemplate);
    HWND sheet = GetParent(window);
    if ((GetUpdateFlags(ctx) & (kUpdateAddPreset | kUpdateOverwritePreset)) && GetDlgItem(sheet, IDOK))
      AddExtraButtons(ctx, sheet);
  }
  // The layout pass shows them again.
  for (HWND child : Children(window)) ShowWindow(child, SW_HIDE);
  return CommonDialogProc(window, message, wParam, LPARAM(ctx));
}

INT_PTR CALLBACK CommonDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MEASUREITEM) {
    if (DispatchControlMessageToModules(nullptr, nullptr, nullptr, message, wParam, lParam) == 1) return TRUE;
    if (AnswerItemMetrics(lParam)) return TRUE;
  }
  SettingsContext* ctx = nullptr;
  PageRecord* page = nullptr;
  if (message == WM_INITDIALOG) {
    ctx = reinterpret_cast<SettingsContext*>(lParam);
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    if (ctx && ctx->workArea) {
      page = FindPageById(ctx, WORD(ctx->currentPageId));
      SetPageWindow(page, window);
      if (page && !ctx->workArea->sheet.firstPageId) ctx->workArea->sheet.firstPageId = page->pageId;
      BindControls(ctx, nullptr);
    }
  } else {
    ctx = ContextOf(window);
    page = FindPageByWindow(ctx, window);
  }
  if (!ctx || !ctx->workArea) return FALSE;
  if (message == WM_COMMAND) State(ctx).lastCommandId = LOWORD(wParam);
  ResetRuleDialogGuard(ctx, message, wParam, lParam, 0);
  // A typed text the files or the job cannot keep stops OK before the
  // dialog's own checks: a preset name never meets another as '?'.
  if (message == WM_COMMAND && LOWORD(wParam) == IDOK && page && RefuseUnkeptPageTexts(ctx, page)) return TRUE;
  if (DispatchControlMessageToModules(ctx, page, nullptr, message, wParam, lParam) == 1) {
    RefreshPage(ctx, page, 0);
    return message == WM_PAINT ? FALSE : TRUE;
  }
  switch (message) {
    case WM_INITDIALOG:
      CreateHelpMenu(ctx);
      if (page) InitialisePage(ctx, page, window);
      PageInitHook(ctx);
      return TRUE;
    case WM_PAINT:
      if (page && page->window) {
        if (AnyFieldChanged(ctx)) {
          RefreshPage(ctx, page, 0);
        } else {
          PAINTSTRUCT paint{};
          BeginPaint(window, &paint);
          const RECT& r = paint.rcPaint;
          if (r.right > r.left && r.bottom > r.top) RefreshPage(ctx, page, 0);
          EndPaint(window, &paint);
        }
      }
      return 0;
    case WM_ERASEBKGND:
      Hide(ctx, window);
      if (page && page->window) RefreshPage(ctx, page, 0);
      return 0;
    case WM_NCPAINT: return 0;
    case WM_TIMER: OnTimer(ctx, page, window); return 0;
    case WM_COMMAND: return OnCommand(ctx, page, window, wParam, lParam);
    case WM_NOTIFY: {
      bool done = false;
      INT_PTR result = OnNotify(ctx, page, window, lParam, &done);
      if (done) return result;
      return DispatchToControls(ctx, page, window, message, wParam, lParam);
    }
    case WM_HELP: {
      Hide(ctx, window);
      auto* info = reinterpret_cast<const HELPINFO*>(lParam);
      if (info) ShowContextHelp(window, static_cast<HWND>(info->hItemHandle), WM_HELP);
      return TRUE;
    }
    case WM_CONTEXTMENU: OnContextMenu(ctx, page, window, wParam, lParam); return TRUE;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: OnMouse(ctx, page, window, message, wParam, lParam); return 0;
    case WM_LBUTTONDBLCLK: return 0;
    case WM_RBUTTONDBLCLK: OnRightDoubleClick(ctx, page, window, wParam, lParam); return 0;
    case kRuleMessage: {
      ControlRecord* control = page ? FindControlByControlId(ctx, page, WORD(wParam)) : nullptr;
      if (control && lParam) {
        ShowRuleMessage(ctx, reinterpret_cast<const AlertRecord*>(lParam), window);
        SetFocus(control->window);
      }
      return 0;
    }
    case kLayoutMessage: LayoutPage(ctx, window); return 0;
    case WM_CLOSE:
      // Alt+F4 closes a dialog as its Cancel button does (the default
      // handling); one without Cancel closes as its Close button, whose
      // checks then run.
      if (!GetDlgItem(window, IDCANCEL))
        if (HWND close = GetDlgItem(window, IDCLOSE)) {
          SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCLOSE, BN_CLICKED), LPARAM(close));
          return TRUE;
        }
      return FALSE;
    case WM_DESTROY: {
      INT_PTR result = DispatchToControls(ctx, page, window, message, wParam, lParam);
      // Window handles of a closed page mean nothing any more.
      if (page) {
        page->window = nullptr;
        for (int i = 0; i < page->controlCount; ++i) page->controls[i].window = nullptr;
      }
      return result;
    }
    default: return DispatchToControls(ctx, page, window, message, wParam, lParam);
  }
}

void LayoutPage(SettingsContext* ctx, HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  int w = client.right - 3, h = client.bottom - 3;
  std::vector<HWND> children = Children(window);
  std::vector<RECT> rects;
  int right = w, bottom = h;
  for (HWND child : children) {
    const RECT r = ChildRectIn(window, child);
    rects.push_back(r);
    if (r.right > right) right = r.right;
    if (r.bottom > bottom) bottom = r.bottom;
  }
  if (right > w || bottom > h) {
    for (size_t i = 0; i < children.size(); ++i) {
      const RECT& r = rects[i];
      int left = MulDiv(r.left, w, right), top = MulDiv(r.top, h, bottom);
      MoveWindow(children[i], left, top, MulDiv(r.right, w, right) - left, MulDiv(r.bottom, h, bottom) - top, TRUE);
    }
  }
  PageRecord* page = FindPageByWindow(ctx, window);
  for (HWND child : children)
    if (!IsBoundControl(page, child)) ShowWindow(child, SW_SHOW);
  EnableWindow(window, TRUE);
  if (!ctx || !ctx->workArea) return;
  State(ctx).layoutPending = 0;
  ClearFieldChanges(ctx);
  RefreshPage(ctx, page, 1);
}
