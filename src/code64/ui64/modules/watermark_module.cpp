// The watermark module of the pages: the stamp list and its buttons, the
// three stamp dialogs, the font combos of the stamp, header/footer and
// copy-protect dialogs, the margin dialog's layout, the stamp buttons' state
// and the previews over the paper pictures.
#include <algorithm>
#include <vector>
#include "persistence/modules/general_module.h"
#include "persistence/system/process_locks.h"
#include "persistence/system/resource_strings.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/catalogue/catalogue.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/context/context.h"
#include "settings/context/feature_modules.h"
#include "settings/context/module_events.h"
#include "settings/context/option_helpers.h"
#include "settings/context/settings_undo.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "ui64/controls/child_rect.h"
#include "ui64/controls/control_dispatch.h"
#include "ui64/controls/picture_controls.h"
#include "ui64/controls/value_application.h"
#include "ui64/controls/watermark_previews.h"
#include "ui64/modules/font_combos.h"
#include "ui64/modules/module_procedures.h"
#include "ui64/modules/stamp_lists.h"
#include "ui64/resources/model_string_ids.h"
#include "ui64/services/control_lookups.h"
#include "ui64/services/message_boxes.h"
#include "ui64/sheets/page_refresh.h"
#include "ui64/sheets/sub_dialogs.h"

namespace {


// Page 1003.

// What the name and file edits of the stamp dialogs hold.
constexpr uint16_t kStampTexts[] = {kField_wdmWmCharName, kField_wdmWmImageName, kField_wdmWmChar, kField_wdmWmImage};

// Default buttons of the stamp dialogs (their rules apply a new stamp's defaults).
constexpr uint16_t kTextStampDefault = 2330;
constexpr uint16_t kImageStampDefault = 2347;
constexpr uint16_t kOverlayDefault = 2581;

// Font combos and their default buttons.
struct FontChooser {
  uint16_t pageId, combo, defaultButton, faceField;
};
constexpr FontChooser kFontChoosers[] = {
    {kDialog_DIALOG_STAMP_CHAR, 2314, kTextStampDefault, kField_wdmWmFontName},
    {kDialog_DIALOG_MARGIN, 2647, 2357, kField_zdmHFFontName},
    {kDialog_DIALOG_ILLEGALCOPY_PROTECT, 2948, 2973, kField_zdmCopyProtectFontName},
};

// Margin dialog.
constexpr uint16_t kMarginEdits[] = {2352, 2355, 2396, 2605, 3273, 3275, 3278, 3280, 3282, 3284, 3287};
constexpr uint16_t kCollapsedMarginControls[] = {3181, 3182, 3183, 3184, 3185, 3186, 3187, 3188, 3189,
                                                 3190, 3191, 3192, 3193, 3194, 3195, 3198, 3209};
constexpr uint16_t kMarginAnchor = 3199;
constexpr uint16_t kMarginDefault = 2357;

constexpr int kFixedStamps = 5;

constexpr DWORD kUpdateNewStamp = 0x20000000;
constexpr DWORD kUpdateCaption = 0x2000000;
constexpr int kRuleDialogMode = 4;

constexpr const WCHAR* kUnreadableStamp = u"read error";

HWND WatermarkPageItem(PageRecord* page, uint16_t id) { return page && page->window ? GetDlgItem(page->window, id) : nullptr; }

// The stamp list of the page, with its window.
ControlRecord* StampList(SettingsContext* ctx, PageRecord* page) {
  ControlRecord* list = page ? FindControlByControlId(ctx, page, kControl_EDIT_CHOICE_STAMP_TYPE) : nullptr;
  return list && list->window ? list : nullptr;
}

// A control of the page that is neither hidden by its state nor without the
// visible style.
bool IsShown(SettingsContext* ctx, PageRecord* page, uint16_t id) {
  const ControlRecord* c = FindControlByControlId(ctx, page, id);
  if (!c || (c->state & 0x3)) return false;
  return !c->window || (GetWindowLongPtrW(c->window, GWL_STYLE) & WS_VISIBLE);
}

int StampListSelection(ControlRecord* list) { return int(SendMessageW(list->window, CB_GETCURSEL, 0, 0)); }
int ItemCount(ControlRecord* list) { return int(SendMessageW(list->window, CB_GETCOUNT, 0, 0)); }

void Renumber(ControlRecord* list) {
  const int n = ItemCount(list);
  for (int i = 0; i < n; ++i) SendMessageW(list->window, CB_SETITEMDATA, WPARAM(i), LPARAM(i));
}

// The current stamp's name by its kind; the unreadable mark for other kinds.
void StampName(SettingsContext* ctx, std::vector<WCHAR>& name) {
  name.assign(kTextBufferChars, 0);
  const uint64_t kind = GetOptionValue(ctx, kField_zdmWmKind);
  const uint16_t field = kind == 1 ? kField_wdmWmCharName : (kind == 2 || kind == 3) ? kField_wdmWmImageName
                                                                                     : 0;
  if (!field) {
    lstrcpynW(name.data(), kUnreadableStamp, kTextBufferChars);
    return;
  }
  if (const FieldEntry* entry = FindFieldDescriptor(ctx, field)) GetFieldString(ctx, entry, name.data());
}

// Stamp `index` becomes the current stamp and the list's value.
void TakeStamp(SettingsContext* ctx, ControlRecord* list, int index) {
  LoadStampByIndex(ctx, index);
  SetControlChoice(ctx, list, uint32_t(index));
}

// ---- Stamp list and its buttons ----

// The list's items: each stamp the file lists now, by its name, each
// stored entry kept as shown; the settings stay as they were.
void FillStampItems(SettingsContext* ctx, ControlRecord* list) {
  static_assert(kMaxListedStamps <= kStampListSlots);
  StampsShown& shown = ctx->workArea->stampsShown;
  std::vector<WCHAR> name;
  // The names and the entries shown read in one hold, so that they agree.
  SettingsMutexHold hold(ctx);
  const int n = GetStampCount(ctx);
  shown.count = std::clamp(n, 0, kStampListSlots);
  PushSettingsUndo(ctx);
  for (int i = 0; i < n; ++i) {
    TakeStamp(ctx, list, i);
    StampName(ctx, name);
    const LRESULT item = SendMessageW(list->window, CB_ADDSTRING, 0, LPARAM(name.data()));
    if (item >= 0) SendMessageW(list->window, CB_SETITEMDATA, WPARAM(item), LPARAM(i));
    if (i < shown.count) shown.entries[i] = StampEntryHash(ctx, i);
  }
  PopSettingsUndo(ctx, 1);
}

int FillStampList(SettingsContext* ctx, ControlRecord* list) {
  if (!list->window || ItemCount(list) > 0) return 1;
  FillStampItems(ctx, list);
  SendMessageW(list->window, CB_SETCURSEL, WPARAM(GetControlChoice(ctx, list)), 0);
  return 1;
}

int StampListMessage(SettingsContext* ctx, PageRecord* page, ControlRecord* list, UINT message, WPARAM wParam,
                     LPARAM lParam) {
  if (message == WM_INITDIALOG) return FillStampList(ctx, list);
  if (message != WM_COMMAND || HIWORD(wParam) != CBN_SELCHANGE || !list->window) return 0;
  const int selected = StampListSelection(list);
  if (selected >= 0) TakeStamp(ctx, list, selected);
  DispatchControlCommand(ctx, page, list, wParam, lParam);
  return 1;
}

int WatermarkCheckCommand(SettingsContext* ctx, PageRecord* page, ControlRecord* check, WPARAM wParam,
                          LPARAM lParam) {
  if (!check->window) return 0;
  const uint32_t checked = SendMessageW(check->window, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
  if (checked == (GetControlChoice(ctx, check) ? 1u : 0u)) return 0;
  if (checked) {
    if (ControlRecord* list = StampList(ctx, page); list && StampListSelection(list) >= 0)
      TakeStamp(ctx, list, StampListSelection(list));
  }
  DispatchControlCommand(ctx, page, check, wParam, lParam);
  return 1;
}

// Deletes stamp i when the file still holds at its place the very entry the
// list showed there (every value of it: names may repeat); the look and the
// delete in one hold. False when it holds another or none.
bool DeleteStampShown(SettingsContext* ctx, int i) {
  StampsShown& shown = ctx->workArea->stampsShown;
  SettingsMutexHold hold(ctx);
  if (i < 0 || i >= shown.count || i >= GetStampCount(ctx)) return false;
  if (StampEntryHash(ctx, i) != shown.entries[i]) return false;
  DeleteStampByIndex(ctx, i);
  // The entries after it moved down one place, as the list's items do.
  std::copy(shown.entries + i + 1, shown.entries + shown.count, shown.entries + i);
  --shown.count;
  return true;
}

enum class StampSave { kStored, kListChanged, kNotWritten };

// Stores the current stamp as stamp i while the file still holds at its
// place the very entry the list showed there; the look and the save in one
// hold. Otherwise nothing is stored: a stamp deleted meanwhile is not made
// again, another stamp at its place not overwritten.
StampSave SaveStampShown(SettingsContext* ctx, int i) {
  StampsShown& shown = ctx->workArea->stampsShown;
  SettingsMutexHold hold(ctx);
  if (i < 0 || i >= shown.count || i >= GetStampCount(ctx)) return StampSave::kListChanged;
  if (StampEntryHash(ctx, i) != shown.entries[i]) return StampSave::kListChanged;
  if (!SaveStampByIndex(ctx, i)) return StampSave::kNotWritten;
  // The list shows the entry as this sheet stored it.
  shown.entries[i] = StampEntryHash(ctx, i);
  return StampSave::kStored;
}

// Takes stamp i into the settings; true when the file held there the entry
// the list shows, read in the same hold.
bool TakeStampShown(SettingsContext* ctx, ControlRecord* list, int i) {
  const StampsShown& shown = ctx->workArea->stampsShown;
  SettingsMutexHold hold(ctx);
  TakeStamp(ctx, list, i);
  return i >= 0 && i < shown.count && StampEntryHash(ctx, i) == shown.entries[i];
}

// The list filled again from the file after a change this sheet refused:
// what the file holds now, the stamp chosen taken and selected.
void ShowListChanged(SettingsContext* ctx, PageRecord* page, ControlRecord* list) {
  ShowExclamationMessage(ctx, page->window, kString_ListChanged, MB_OK);
  SendMessageW(list->window, CB_RESETCONTENT, 0, 0);
  FillStampItems(ctx, list);
}

// After the list lost items: the stamp chosen is taken and selected, the
// first when the list no longer reaches it.
void SelectChosenStamp(SettingsContext* ctx, ControlRecord* list) {
  int current = int(GetControlChoice(ctx, list));
  if (current >= ItemCount(list)) current = 0;
  TakeStamp(ctx, list, current);
  SendMessageW(list->window, CB_SETCURSEL, WPARAM(current), 0);
}

int DeleteStampCommand(SettingsContext* ctx, PageRecord* page) {
  ControlRecord* list = StampList(ctx, page);
  if (!list) return 1;
  const int i = StampListSelection(list);
  if (i < kFixedStamps) {
    ShowExclamationMessage(ctx, page->window, kString_StandardStampFixed, 0);
    return 1;
  }
  const UINT question = IsShown(ctx, page, kControl_EDIT_BUTTON_OVERLAY) ? kString_DeleteStampOrOverlay : kString_DeleteStamp;
  if (ShowExclamationMessage(ctx, page->window, question, MB_OKCANCEL) != IDOK) return 1;
  if (!DeleteStampShown(ctx, i)) {
    // Another sheet deleted or moved stamps since this list was filled: the
    // stamp at this place is another one, or none. Nothing is deleted.
    ShowListChanged(ctx, page, list);
    SelectChosenStamp(ctx, list);
    return 1;
  }
  SendMessageW(list->window, CB_DELETESTRING, WPARAM(i), 0);
  Renumber(list);
  SelectChosenStamp(ctx, list);
  InvalidateRect(list->window, nullptr, TRUE);
  if (ControlRecord* check = FindControlByControlId(ctx, FindPageById(ctx, kDialog_EDIT), kControl_EDIT_CHOICE_STAMP)) {
    SetControlChoice(ctx, check, 0);
    if (check->window) UpdateControl(ctx, page, check);
  }
  return 1;
}

struct StampDialog {
  uint16_t button;  // the button that makes such a stamp
  uint16_t dialog;
  uint16_t nameField;
  uint16_t ruleControl;  // its rule applies a new stamp's defaults
  UINT caption;          // the caption for editing one
  uint64_t kind;
};
constexpr StampDialog kStampDialogs[] = {
    {kControl_EDIT_BUTTON_CHARSTAMP, kDialog_DIALOG_STAMP_CHAR, kField_wdmWmCharName, kTextStampDefault, kString_EditTextStamp, 1},
    {kControl_EDIT_BUTTON_IMAGESTAMP, kDialog_DIALOG_STAMP_IMAGE, kField_wdmWmImageName, kImageStampDefault, kString_EditImageStamp, 2},
    {kControl_EDIT_BUTTON_OVERLAY, kDialog_DIALOG_OVERLAY, kField_wdmWmImageName, kOverlayDefault, kString_EditOverlay, 3},
};

const StampDialog* DialogOfButton(uint16_t button) {
  for (const StampDialog& d : kStampDialogs)
    if (d.button == button) return &d;
  return nullptr;
}
const StampDialog* DialogOfKind(uint64_t kind) {
  for (const StampDialog& d : kStampDialogs)
    if (d.kind == kind) return &d;
  return nullptr;
}

void DialogName(SettingsContext* ctx, const StampDialog& d, std::vector<WCHAR>& name) {
  name.assign(kTextBufferChars, 0);
  if (const FieldEntry* entry = FindFieldDescriptor(ctx, d.nameField)) GetFieldString(ctx, entry, name.data());
}

bool Accepted(SettingsContext* ctx, PageRecord* page, uint16_t dialog) {
  return OpenSubDialog(ctx, kRuleDialogMode, dialog, page->window) == IDOK;
}

// New text, image or overlay stamp, or the selected stamp edited.
int StampButtonCommand(SettingsContext* ctx, PageRecord* page, uint16_t button) {
  ControlRecord* list = StampList(ctx, page);
  if (!list) return 0;
  int i = StampListSelection(list);
  int n = ItemCount(list);
  bool accepted = false;
  std::vector<WCHAR> name;
  if (const StampDialog* d = DialogOfButton(button)) {
    if (button == kControl_EDIT_BUTTON_CHARSTAMP) SetOptionValue(ctx, kField_wdmWorkFuncValidDefaultStamp, 0);
    AddUpdateFlags(ctx, kUpdateNewStamp | d->ruleControl);
    accepted = Accepted(ctx, page, d->dialog);
    if (accepted) {
      SetOptionValue(ctx, kField_zdmWmKind, d->kind);
      // The new stamp goes after those the file lists now, which another
      // sheet may have added to since this list was filled: the list is
      // filled again, with it.
      const int added = AddStamp(ctx);
      accepted = false;
      if (added >= 0) {
        SendMessageW(list->window, CB_RESETCONTENT, 0, 0);
        FillStampItems(ctx, list);
        SetControlChoice(ctx, list, uint32_t(added));
        SendMessageW(list->window, CB_SETCURSEL, WPARAM(added), 0);
      } else {
        const bool full = GetStampCount(ctx) >= kMaxListedStamps;
        ShowExclamationMessage(ctx, page->window, full ? kString_NoRoomForStamp : kString_StampNotSaved, MB_OK);
      }
    }
  } else if (n > 0) {
    // The dialog edits the stamp the list shows: it opens with that stamp's
    // name, text and font, not with what the settings last held. Taken
    // from another entry than the list shows, it is stored nowhere.
    const bool takenAsShown = i >= 0 && TakeStampShown(ctx, list, i);
    SetOptionValue(ctx, kField_wdmWorkFuncValidDefaultStamp, 1);
    if (const StampDialog* d = DialogOfKind(GetOptionValue(ctx, kField_zdmWmKind))) {
      AddUpdateFlags(ctx, kUpdateCaption | d->caption);
      accepted = Accepted(ctx, page, d->dialog);
      if (accepted && i >= 0) {
        SetControlChoice(ctx, list, uint32_t(i));
        const StampSave saved = takenAsShown ? SaveStampShown(ctx, i) : StampSave::kListChanged;
        if (saved == StampSave::kListChanged) {
          // Another sheet deleted, moved or changed stamps since: the stamp
          // at this place is another one, or none. Nothing is stored.
          ShowListChanged(ctx, page, list);
          SelectChosenStamp(ctx, list);
          accepted = false;
        } else if (saved == StampSave::kNotWritten) {
          ShowExclamationMessage(ctx, page->window, kString_StampNotSaved, MB_OK);
          accepted = false;
        } else {
          DialogName(ctx, *d, name);
          SendMessageW(list->window, CB_INSERTSTRING, WPARAM(i), LPARAM(name.data()));
          SendMessageW(list->window, CB_DELETESTRING, WPARAM(i + 1), 0);
        }
      }
    }
  }
  if (n > 0 && accepted && i >= 0) {
    SetControlChoice(ctx, list, uint32_t(i));
    SendMessageW(list->window, CB_SETCURSEL, WPARAM(i), 0);
    Renumber(list);
  }
  for (uint16_t id : {kControl_EDIT_BUTTON_STAMP, kControl_EDIT_BUTTON_CHARSTAMP, kControl_EDIT_BUTTON_IMAGESTAMP, kControl_EDIT_BUTTON_OVERLAY})
    if (HWND b = WatermarkPageItem(page, id)) InvalidateRect(b, nullptr, TRUE);
  return 1;
}

// ---- Font combos and default buttons ----

const FontChooser* ChooserOf(uint16_t pageId) {
  for (const FontChooser& c : kFontChoosers)
    if (c.pageId == pageId) return &c;
  return nullptr;
}

// 1 when the control is the page's font combo or default button and the message was taken.
int FontChooserMessage(SettingsContext* ctx, PageRecord* page, ControlRecord* control, UINT message, WPARAM wParam,
                       LPARAM lParam) {
  const FontChooser* c = ChooserOf(page->pageId);
  if (!c) return 0;
  if (control->controlId == c->combo) {
    if (message == WM_INITDIALOG) {
      if (!control->window) return 0;
      SendMessageW(control->window, CB_RESETCONTENT, 0, 0);
      FillFontCombo(ctx, page, control->window, c->faceField);
      UpdateControl(ctx, page, control);
      return 1;
    }
    // The combo shows the face the settings hold. Its own setting is an
    // item's index, which names another face on another machine (a stamp
    // stored elsewhere): shown by that index, the dialog would show one face
    // and the job print another.
    if (message == WM_PAINT) {
      if (control->window) ShowFontComboFace(ctx, control->window, c->faceField);
      return 1;
    }
    if (message != WM_COMMAND || !control->window) return 0;
    // Only a choice stores the face: the combo also tells of the focus it
    // gains and loses (a label's letter moves it there and on), which
    // changes nothing, and the face it shows may stand for a stored face
    // the machine lacks.
    if (HIWORD(wParam) != CBN_SELCHANGE) return 1;
    const LRESULT selected = SendMessageW(control->window, CB_GETCURSEL, 0, 0);
    if (selected >= 0) SetControlChoice(ctx, control, uint32_t(selected));
    SelectFontFromCombo(ctx, page, control->window, c->faceField);
    return 1;
  }
  if (control->controlId == c->defaultButton && message == WM_COMMAND) {
    DispatchControlCommand(ctx, page, control, wParam, lParam);
    ResetFontCombo(ctx, page, c->combo, c->faceField);
    return 1;
  }
  return 0;
}

// ---- Margin dialog ----

// Moves the child to client top `top`, keeping its left edge and size.
void MoveToTop(HWND dialog, HWND child, LONG top) {
  if (!child) return;
  const RECT r = ChildRectIn(dialog, child);
  MoveWindow(child, r.left, top, r.right - r.left, r.bottom - r.top, TRUE);
}

// The edge, crop-mark and creep controls are collapsed into the anchor's
// corner; the buttons move up to it and the dialog shrinks by the space freed.
// A collapsed control leaves the Tab order: the focus there would be nowhere
// to be seen. (Hidden, it would be shown again by the dialog's refresh.)
void LayOutMarginDialog(PageRecord* page) {
  HWND dialog = page->window;
  HWND anchor = dialog ? GetDlgItem(dialog, kMarginAnchor) : nullptr;
  if (!anchor) return;
  RECT anchorScreen{};
  GetWindowRect(anchor, &anchorScreen);
  const RECT a = ChildRectIn(dialog, anchor);
  for (uint16_t id : kCollapsedMarginControls)
    if (HWND c = GetDlgItem(dialog, id)) {
      MoveWindow(c, a.left, a.top, 1, 1, TRUE);
      SetWindowLongPtrW(c, GWL_STYLE, GetWindowLongPtrW(c, GWL_STYLE) & ~LONG_PTR(WS_TABSTOP));
    }
  RECT okScreen{};
  HWND ok = GetDlgItem(dialog, IDOK);
  if (ok) GetWindowRect(ok, &okScreen);
  for (int id : {IDOK, IDCANCEL, IDHELP, int(kMarginDefault)}) MoveToTop(dialog, GetDlgItem(dialog, id), a.top);
  if (HWND form = GetDlgItem(dialog, kControl_HF_STATIC_STR_FORM)) MoveToTop(dialog, GetDlgItem(dialog, kControl_MARGIN_BUTTON_UNIT), ChildRectIn(dialog, form).top);
  RECT own{}, parent{};
  GetWindowRect(dialog, &own);
  HWND parentWindow = GetParent(dialog);
  if (parentWindow) GetWindowRect(parentWindow, &parent);
  const LONG freed = ok ? okScreen.top - anchorScreen.bottom : 0;
  MoveWindow(dialog, parent.left, parent.top + (okScreen.bottom - okScreen.top), own.right - own.left,
             own.bottom - own.top - freed, TRUE);
}

bool IsMarginEdit(uint16_t id) {
  for (uint16_t e : kMarginEdits)
    if (e == id) return true;
  return false;
}

int MarginControlMessage(SettingsContext* ctx, PageRecord* page, ControlRecord* control, UINT message, WPARAM wParam,
                         LPARAM lParam) {
  if (FontChooserMessage(ctx, page, control, message, wParam, lParam)) return 1;
  if (message != WM_COMMAND || !IsMarginEdit(control->controlId)) return 0;
  if (HIWORD(wParam) != EN_KILLFOCUS && HIWORD(wParam) != EN_CHANGE) return 0;
  DispatchControlCommand(ctx, page, control, wParam, lParam);
  RefreshPage(ctx, page, 1);
  return 1;
}

// ---- Stamp dialogs' initialisation ----

void InitialiseStampPage(SettingsContext* ctx, PageRecord* page) {
  const DWORD flags = GetUpdateFlags(ctx);
  if (flags & kUpdateNewStamp) {
    ClearUpdateFlags(ctx, kUpdateNewStamp);
    if (ControlRecord* rule = FindControlByControlId(ctx, nullptr, uint16_t(flags & 0xFFFF)))
      OpenRuleDialog(ctx, page, rule->optionNode, rule->command);
    for (uint16_t id : kStampTexts)
      if (FieldEntry* text = FindFieldDescriptor(ctx, id)) SetFieldString(ctx, text, u"");
    LOGFONTW font{};
    HGDIOBJ dialogFont = page->window ? reinterpret_cast<HGDIOBJ>(SendMessageW(page->window, WM_GETFONT, 0, 0)) : nullptr;
    // A dialog without a font of its own shows the system's.
    if (!dialogFont) dialogFont = GetStockObject(DEFAULT_GUI_FONT);
    if (dialogFont && GetObjectW(dialogFont, sizeof font, &font))
      if (FieldEntry* face = FindFieldDescriptor(ctx, kField_wdmWmFontName)) SetFieldString(ctx, face, font.lfFaceName);
  }
  if (flags & kUpdateCaption) {
    ClearUpdateFlags(ctx, kUpdateCaption);
    WCHAR caption[kTextBufferChars] = {};
    LoadResourceString(ctx, flags & 0xFFFF, caption, kTextBufferChars, 0);
    if (caption[0] && page->window) SetWindowTextW(page->window, caption);
  }
  for (const StampDialog& d : kStampDialogs)
    if (d.dialog == page->pageId) SetOptionValue(ctx, kField_zdmWmKind, d.kind);
}

// ---- Dispatch ----

int StampControlMessage(SettingsContext* ctx, PageRecord* page, ControlRecord* control, UINT message, WPARAM wParam,
                        LPARAM lParam) {
  if (FontChooserMessage(ctx, page, control, message, wParam, lParam)) return 1;
  const uint16_t id = control->controlId;
  if (id == kControl_EDIT_CHOICE_STAMP_TYPE) return StampListMessage(ctx, page, control, message, wParam, lParam);
  if (message != WM_COMMAND) return 0;
  switch (id) {
    case kControl_EDIT_CHOICE_STAMP: return WatermarkCheckCommand(ctx, page, control, wParam, lParam);
    case kControl_EDIT_BUTTON_STAMP_DEL: return DeleteStampCommand(ctx, page);
    case kControl_EDIT_BUTTON_CHARSTAMP:
    case kControl_EDIT_BUTTON_IMAGESTAMP:
    case kControl_EDIT_BUTTON_OVERLAY:
    case kControl_EDIT_BUTTON_STAMP: return StampButtonCommand(ctx, page, id);
    default: return 0;
  }
}

bool IsStampPage(uint16_t id) {
  return id == kDialog_EDIT || id == kDialog_DIALOG_STAMP_CHAR || id == kDialog_DIALOG_STAMP_IMAGE || id == kDialog_DIALOG_OVERLAY;
}

// Event 3 for the stamp buttons: delete is off for the fixed stamps, edit
// while no stamp is chosen (it would open nothing), the new buttons once the
// list is full; otherwise the framework decides, from a state without the
// grey this event gave before (a button without rules keeps its state word,
// so a user's stamp chosen after a fixed one would find Delete still greyed).
int StampButtonState(SettingsContext* ctx, FontControlEvent* e) {
  const uint16_t id = e->control->controlId;
  const bool isDelete = id == kControl_EDIT_BUTTON_STAMP_DEL, isEdit = id == kControl_EDIT_BUTTON_STAMP;
  if (!isDelete && !isEdit && id != kControl_EDIT_BUTTON_CHARSTAMP && id != kControl_EDIT_BUTTON_IMAGESTAMP &&
      id != kControl_EDIT_BUTTON_OVERLAY)
    return 0;
  PageRecord* page = e->pageId ? FindPageById(ctx, *e->pageId) : nullptr;
  ControlRecord* list = StampList(ctx, page);
  if (!list) return 0;
  const bool disabled = isDelete ? StampListSelection(list) < kFixedStamps
                        : isEdit ? ItemCount(list) == 0 || StampListSelection(list) < 0 ||
                                       !DialogOfKind(GetOptionValue(ctx, kField_zdmWmKind))
                                 : ItemCount(list) >= kMaxListedStamps;
  if (!disabled) {
    *e->state = uint16_t(*e->state & ~kControlDisabledBits);
    return 0;
  }
  *e->state = uint16_t((*e->state & ~kControlDisabledBits) | 0x4);
  e->out = 1;
  return 1;
}

}  // namespace

int WatermarkModuleMessageProc(SettingsContext* ctx, void* pageRecord, void* controlRecord, UINT message,
                               WPARAM wParam, LPARAM lParam, void*) {
  auto* page = static_cast<PageRecord*>(pageRecord);
  auto* control = static_cast<ControlRecord*>(controlRecord);
  if (!ctx || !ctx->workArea || !page) return 0;
  if (control && message == WM_COMMAND && LOWORD(wParam) != control->controlId) return 0;
  if (!control) {
    if (message != WM_INITDIALOG) return 0;
    if (IsStampPage(page->pageId)) InitialiseStampPage(ctx, page);
    else if (page->pageId == kDialog_DIALOG_MARGIN) LayOutMarginDialog(page);
    return 0;
  }
  if (IsStampPage(page->pageId)) return StampControlMessage(ctx, page, control, message, wParam, lParam);
  if (page->pageId == kDialog_DIALOG_MARGIN) return MarginControlMessage(ctx, page, control, message, wParam, lParam);
  if (page->pageId == kDialog_DIALOG_ILLEGALCOPY_PROTECT) return FontChooserMessage(ctx, page, control, message, wParam, lParam);
  return 0;
}

int WatermarkModuleSheetCommand(SettingsContext* ctx, uint16_t code, void*) {
  if (code != kModuleCommandSaveWatermark) return 0;
  if (!ctx || !ctx->workArea || GetOptionValue(ctx, kField_zdmFuncSelectWaterMark) == 0) return 1;
  // A sheet read the stamp at that place when its list was filled: what it
  // keeps goes there only while that entry is still the one stored. A sheet
  // whose list shows no such stamp has nothing to keep it as.
  const int stamp = int(GetOptionChoice(ctx, kField_zdmWmID));
  SaveStampShown(ctx, stamp);
  return 1;
}

int WatermarkModuleNotify(SettingsContext* ctx, int event, void* data, void*) {
  if (!ctx || !ctx->workArea || !data) return 0;
  if (event == kModuleEventControlState) {
    auto* e = static_cast<FontControlEvent*>(data);
    return e->control && e->state ? StampButtonState(ctx, e) : 0;
  }
  if (event == kModuleEventPaperPicture) {
    auto* e = static_cast<PaperPictureEvent*>(data);
    DrawWatermarkPreview(ctx, e->control, e->frameWidth, e->frameHeight, e->dc, e->rect);
    DrawCopyProtectPreview(ctx, e->control, e->frameWidth, e->frameHeight, e->dc, e->rect);
    return 1;
  }
  return 0;
}
