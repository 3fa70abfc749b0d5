// Presets on the pages. The list of presets lives in the user-settings INI;
// zdmPresetNo holds 119 + i for preset i and 118 when the settings match no
// preset. Preset 0 is the driver's own: never moved, deleted or overwritten.
#include "ui64/modules/presets_module.h"
#include <algorithm>
#include <prsht.h>
#include <string>
#include <vector>
#include "description/option_model/option_model_access.h"
#include "persistence/bidi/bidi_status.h"
#include "persistence/companions/print_notification.h"
#include "persistence/ini/ini_access.h"
#include "persistence/ini/ini_gather.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/modules/general_module.h"
#include "persistence/system/process_locks.h"
#include "persistence/system/resource_strings.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/catalogue/catalogue.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/context/context.h"
#include "settings/context/module_events.h"
#include "settings/context/option_helpers.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/text/wide_text.h"
#include "ui64/controls/control_dispatch.h"
#include "ui64/controls/list_controls.h"
#include "ui64/controls/value_application.h"
#include "ui64/install/default_packages.h"
#include "ui64/modules/preset_list_entries.h"
#include "ui64/modules/preset_names.h"
#include "ui64/modules/preset_restore_list.h"
#include "ui64/modules/settings_summary.h"
#include "ui64/resources/model_string_ids.h"
#include "ui64/services/control_lookups.h"
#include "ui64/services/favourites.h"
#include "ui64/services/held_preset.h"
#include "ui64/services/kept_texts.h"
#include "ui64/services/message_box_forms.h"
#include "ui64/services/message_boxes.h"
#include "ui64/services/picked_preset.h"
#include "ui64/services/preset_files.h"
#include "ui64/sheets/model_refresh.h"
#include "ui64/sheets/page_refresh.h"
#include "ui64/sheets/sub_dialogs.h"
#include "ui64/sheets/tooltips_and_help.h"

namespace {

constexpr uint32_t kNoPresetChoice = 118;


// Page 1001.
constexpr UINT kMenuChange = 20002;
constexpr UINT kMenuMaintenance = 20003;
constexpr UINT kPresetMenu = 20001;

// Page 1007.
constexpr WORD kSummaryStatus = 2148;

// Page 1032: its name edit; binding gives it the item of the maintenance
// dialog's name edit, so that it stores into wdmPresetName.

// Update flags of the work area.
constexpr DWORD kUpdateRuleDialog = 0x20000000;
constexpr DWORD kUpdateSettingsChanged = 0x10000000;
constexpr DWORD kUpdateOverwrite = 0x40000000;
constexpr DWORD kUpdateAdd = 0x80000000;

constexpr int kSubDialogEditSheet = 16;
constexpr int kResourceKeyChars = 32;

// A page's preset combo, name edit and maintenance button.
struct PresetControls {
  WORD page, combo, nameEdit, maintenance;
};
constexpr PresetControls kPresetControls[] = {
    {1002, 2036, 2388, 2037},
    {1003, 2078, 2389, 2079},
    {1004, 2095, 2390, 2096},
    {1005, 2109, 2391, 2114},
    {1042, 2713, 2733, 2714},
    {4016, 2921, 2924, 2922},
    {4030, 3112, 3113, 3114},
};
constexpr WORD kPresetPageMaintenance = 2002;

const PresetControls* ControlsOf(WORD pageId) {
  for (const PresetControls& c : kPresetControls)
    if (c.page == pageId) return &c;
  return nullptr;
}

bool IsMaintenanceButton(WORD pageId, const ControlRecord* control) {
  if (pageId == kDialog_PRESET) return control->controlId == kPresetPageMaintenance;
  const PresetControls* c = ControlsOf(pageId);
  return c && c->maintenance == control->controlId;
}

// The save-preset dialog's name edit.
ControlRecord* SavePresetNameControl(SettingsContext* ctx, PageRecord* page) {
  return FindControlByControlId(ctx, page, kControl_SAVE_PRESET_EDIT_PRESETNAME);
}

WORD SavePresetNameEdit(SettingsContext* ctx, PageRecord* page) {
  return SavePresetNameControl(ctx, page) ? kControl_SAVE_PRESET_EDIT_PRESETNAME : 0;
}

ControlRecord* Control(SettingsContext* ctx, WORD id) { return FindControlByControlId(ctx, nullptr, id); }

HWND PresetPageItem(PageRecord* page, WORD id) { return page && page->window ? GetDlgItem(page->window, id) : nullptr; }

void Focus(PageRecord* page, WORD id) {
  if (HWND item = PresetPageItem(page, id)) SetFocus(item);
}

int Message(SettingsContext* ctx, PageRecord* page, UINT id, UINT style = MB_OK) {
  return ShowExclamationMessage(ctx, page ? page->window : nullptr, id, style);
}

int PresetCount(SettingsContext* ctx) { return GetPresetCount(ctx); }

uint32_t PresetChoice(SettingsContext* ctx) { return GetOptionChoice(ctx, kField_zdmPresetNo); }

// The preset list of page 1001 takes the preset now in the settings.
void ApplyPresetListValue(SettingsContext* ctx, PageRecord* page) {
  ApplyControlValue(ctx, page, Control(ctx, kControl_PRESET_ICONLIST), 0, 0);
}

// The comment of the preset at `index` as the list holds it now into the
// comment field: another sheet may have commented the preset the sheet
// names, and a save over it writes the field. The name stays: the user may
// have typed another into a page's name box.
void TakeStoredComment(SettingsContext* ctx, int index) {
  if (index < 0 || index >= kMaxPresets) return;
  WCHAR key[kListKeyChars];
  std::vector<WCHAR> comment(kTextBufferChars);
  ReadIniString(GetSettingsSectionName(ctx), FormatPresetKey(key, index, 2), u"", comment.data(), kTextBufferChars,
                GetUserSettingsIniPath(ctx));
  SetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmPresetComment), comment.data());
}

// The preset whose settings the sheet holds named as the chosen one
// everywhere, with its name and comment; none (118) when they are no listed
// preset's. Nothing is loaded: the settings are that preset's already.
void NameHeldPreset(SettingsContext* ctx, PageRecord* page) {
  int held = -1;
  {
    // Found, its texts read and recorded as the pick in one hold: a later
    // save or rename looks for that entry.
    SettingsMutexHold hold(ctx);
    held = FindHeldPreset(ctx);
    if (held >= 0) {
      WCHAR key[kListKeyChars];
      LoadPresetNameAndComment(ctx, FormatPresetKey(key, held, 0));
      RecordPickedPreset(ctx, held);
    }
  }
  if (held < 0) UiLoadPresetByIndex(ctx, -1);
  SetOptionChoice(ctx, kField_zdmPresetNo, held >= 0 ? kFirstPresetChoice + uint32_t(held) : kNoPresetChoice);
  ApplyPresetListValue(ctx, page);
}

// Loads preset `index` as the chosen one everywhere; the preset loaded in
// its place when its file was refused. A load that applied nothing names
// the preset whose settings the sheet still holds.
void ChoosePreset(SettingsContext* ctx, PageRecord* page, int index) {
  const int loaded = PresetLoadedFor(index, UiLoadPresetByIndex(ctx, index));
  if (loaded < 0) return NameHeldPreset(ctx, page);
  SetOptionChoice(ctx, kField_zdmPresetNo, kFirstPresetChoice + uint32_t(loaded));
  ApplyPresetListValue(ctx, page);
}

// Loads the preset whose settings the sheet holds as the chosen one
// everywhere, found where another sheet moved it since and its entry read in
// one hold. Gone meanwhile: nothing loaded, and the sheet names no preset.
void ChooseHeldPreset(SettingsContext* ctx, PageRecord* page) {
  int now = -1;
  const int answer = UiLoadHeldPreset(ctx, &now);
  const int loaded = PresetLoadedFor(now, answer);
  if (loaded < 0) return NameHeldPreset(ctx, page);
  SetOptionChoice(ctx, kField_zdmPresetNo, kFirstPresetChoice + uint32_t(loaded));
  ApplyPresetListValue(ctx, page);
}

// Loads the preset the sheet picked as the chosen one everywhere, found where
// another sheet moved it since and its entry read in one hold. Nothing
// loaded (gone meanwhile): the sheet keeps its settings and names no preset.
void ChoosePickedPreset(SettingsContext* ctx, PageRecord* page) {
  int now = -1;
  const int answer = UiLoadPickedPreset(ctx, int(PresetChoice(ctx)) - int(kFirstPresetChoice), &now);
  const int loaded = PresetLoadedFor(now, answer);
  if (loaded < 0) UiLoadPresetByIndex(ctx, -1);
  SetOptionChoice(ctx, kField_zdmPresetNo, loaded < 0 ? kNoPresetChoice : kFirstPresetChoice + uint32_t(loaded));
  ApplyPresetListValue(ctx, page);
}

// ---- Preset combos and name edits of the pages ----

void AddComboItems(SettingsContext* ctx, ControlRecord* combo) {
  WCHAR key[kResourceKeyChars + 8];
  std::vector<WCHAR> name(kTextBufferChars);
  // The names shown and the entries a pick from them acts on read in one
  // look at the list.
  SettingsMutexHold hold(ctx);
  const int count = PresetCount(ctx);
  ForEachOfferedValue(ctx, combo, [&](uint16_t choice) {
    if (SendMessageW(combo->window, CB_GETCOUNT, 0, 0) >= count) return;
    LoadResourceString(ctx, choice, key, kResourceKeyChars, 0);
    WideAppend(key, kResourceKeyChars + 8, u"Name");
    name[0] = 0;
    ReadIniString(GetSettingsSectionName(ctx), key, u"", name.data(), kTextBufferChars, GetUserSettingsIniPath(ctx));
    LRESULT item = SendMessageW(combo->window, CB_ADDSTRING, 0, LPARAM(name.data()));
    if (item != CB_ERR) SendMessageW(combo->window, CB_SETITEMDATA, WPARAM(item), LPARAM(choice));
  });
  NotePresetListShown(ctx);
}

int PresetComboMessage(SettingsContext* ctx, PageRecord* page, ControlRecord* combo, UINT message, WPARAM wParam) {
  if (message == WM_INITDIALOG) {
    if (!combo->field.entry) return 0;
    if (combo->window) {
      SendMessageW(combo->window, CB_RESETCONTENT, 0, 0);
      AddComboItems(ctx, combo);
      const int64_t selected = int64_t(GetFieldChoice(ctx, combo->field.entry)) - kFirstPresetChoice;
      if (selected >= 0) SendMessageW(combo->window, CB_SETCURSEL, WPARAM(selected), 0);
    }
    return 1;
  }
  if (message != WM_COMMAND || LOWORD(wParam) != combo->controlId) return 0;
  // Only a choice loads a preset: the combo's other notices (the focus
  // coming back to it as a dialog closes, before the dialog's changes are
  // taken back) choose nothing.
  if (HIWORD(wParam) != CBN_SELCHANGE) return 0;
  const LRESULT shown = combo->window ? SendMessageW(combo->window, CB_GETCURSEL, 0, 0) : CB_ERR;
  if (shown < 0 || shown >= kMaxPresets || !combo->field.entry) return 1;
  const int chosen = int(GetFieldChoice(ctx, combo->field.entry)) - int(kFirstPresetChoice);
  int s = -1, held = -1;
  {
    // The preset the combo showed there and the one the sheet holds, each
    // where it stands now, in one look at the list: the place the sheet
    // chose may hold another preset since another sheet's change.
    SettingsMutexHold hold(ctx);
    s = FindShownPreset(ctx, int(shown));
    held = chosen >= 0 ? FindPickedPreset(ctx, chosen) : -1;
  }
  if (s >= 0 && s == held) {
    // The preset the sheet holds: nothing to load, its place named.
    if (s != chosen) {
      SetFieldChoice(ctx, combo->field.entry, kFirstPresetChoice + uint32_t(s));
      RefreshPresetCombos(ctx);
    }
    return 1;
  }
  TransferPresetSnapshot(ctx, nullptr, 3);
  // The preset the combo showed, wherever another sheet moved it since,
  // found and loaded in one hold.
  int now = -1;
  const int answer = UiLoadShownPreset(ctx, int(shown), &now);
  if (answer == kPresetGone) {
    Message(ctx, page, kString_ListChanged);
    RefreshPresetCombos(ctx);
    return 1;
  }
  const int loaded = PresetLoadedFor(now, answer);
  if (loaded < 0) {
    // Nothing was applied: the combos show the preset whose settings the
    // sheet holds, where it stands now (another sheet may have moved it
    // since they were filled); a sheet that loaded none yet, the preset it
    // named as the pick began.
    int holds = FindHeldPreset(ctx);
    if (holds < 0) holds = held;
    SetFieldChoice(ctx, combo->field.entry, holds >= 0 ? kFirstPresetChoice + uint32_t(holds) : kNoPresetChoice);
    RefreshPresetCombos(ctx);
    return 1;
  }
  SetFieldChoice(ctx, combo->field.entry, kFirstPresetChoice + uint32_t(loaded));
  ApplyPresetListValue(ctx, page);
  RefreshPresetCombos(ctx);
  RefreshPage(ctx, page, 1);
  if (page->window) SendMessageW(GetParent(page->window), PSM_CHANGED, WPARAM(page->window), 0);
  return 1;
}

int PresetNameEditMessage(SettingsContext* ctx, PageRecord* page, ControlRecord* edit, UINT message, WPARAM wParam,
                          LPARAM lParam) {
  if (message != WM_COMMAND || HIWORD(wParam) != EN_KILLFOCUS) return 0;
  DispatchControlCommand(ctx, page, edit, wParam, lParam);
  RefreshPresetCombos(ctx);
  return 1;
}

// ---- Maintenance buttons of the pages ----

// Escape took the maintenance dialog's changes to the settings back, its
// list's selection with them, but not the presets it picked and held: the
// sheet holds again the preset it held as the dialog opened, loaded anew
// from its file wherever it stands now, with its name and comment as stored
// (a rename or Refresh made in the dialog is stored already). Gone since
// (deleted, its file given to another preset), nothing is loaded and the
// sheet names none, its settings kept; its load refused as the dialog
// opened, it is named without being loaded or told again.
void LeaveCancelledMaintenance(SettingsContext* ctx, PageRecord* page) {
  HoldAsOpened(ctx);
  bool holds = false;
  {
    SettingsMutexHold hold(ctx);
    holds = HoldsPresetSettings(ctx, FindHeldPreset(ctx));
  }
  if (holds) ChooseHeldPreset(ctx, page);
  else NameHeldPreset(ctx, page);
}

int MaintenanceButtonCommand(SettingsContext* ctx, PageRecord* page, ControlRecord* button, WPARAM wParam,
                             LPARAM lParam) {
  ControlRecord* list = Control(ctx, kControl_MAINTENANCE_ICONLIST);
  uint32_t choice = PresetChoice(ctx);
  if (choice >= kFirstPresetChoice) {
    // The preset the sheet holds, wherever another sheet moved it since,
    // found and loaded in one hold; not listed (deleted meanwhile, or a
    // printer without presets), the dialog opens on none, the settings as
    // they are. The sheet holds the settings of the preset it names: a load
    // of it refused here leaves them held, and the refusal noted.
    const int picked = int(choice - kFirstPresetChoice);
    HoldPreset(ctx, FindPickedPreset(ctx, picked));
    int now = -1;
    UiLoadPickedPreset(ctx, picked, &now);
    if (now < 0) {
      // Gone (deleted, or renamed by another sheet): nothing selected or
      // loaded, and the name and comment boxes empty, as for no preset.
      HoldPreset(ctx, -1);
      UiLoadPresetByIndex(ctx, -1);
    }
    choice = now >= 0 ? kFirstPresetChoice + uint32_t(now) : kNoPresetChoice;
  } else {
    // No preset: none is held, and its name and comment are emptied.
    HoldPreset(ctx, -1);
    UiLoadPresetByIndex(ctx, -1);
  }
  if (list) SetControlChoice(ctx, list, choice);
  ApplyPresetListValue(ctx, page);
  NoteHeldAsOpened(ctx);
  ctx->workArea->subDialogResult = 0;
  DispatchControlCommand(ctx, page, button, wParam, lParam);
  const bool closed = ctx->workArea->subDialogResult == 1;
  if (ApplyPendingRestoreList(ctx)) {
    RefreshInputTrayCombos(ctx);
    RefreshOutputTrayCombos(ctx);
    RefreshPaperSizeCombos(ctx);
  }
  if (!closed) {
    LeaveCancelledMaintenance(ctx, page);
    RefreshPresetCombos(ctx);
    RefreshPage(ctx, page, 0);
    return 1;
  }
  const int selected = list ? int(GetControlChoice(ctx, list)) - int(kFirstPresetChoice) : 0;
  int count = 0, found = -1, held = -1;
  bool holds = false;
  {
    // The preset the list selected and the one the sheet holds, where they
    // stand now: another sheet may have moved or deleted presets since.
    SettingsMutexHold hold(ctx);
    count = PresetCount(ctx);
    found = selected >= 0 ? FindPickedPreset(ctx, selected) : -1;
    held = FindHeldPreset(ctx);
    holds = HoldsPresetSettings(ctx, held);
  }
  // The selection is the preset held, wherever it moved; one whose name or
  // comment another window changed at its place still is.
  const bool selectedHeld = held >= 0 && (found == held || (found < 0 && held == selected));
  if (count <= 0) {
    SetOptionChoice(ctx, kField_zdmPresetNo, kFirstPresetChoice);
    ChoosePreset(ctx, page, 0);
  } else if (selected < 0) {
    // Nothing selected (the dialog opened on no preset, or on one gone
    // since, and no pick): nothing is loaded and the sheet names none, its
    // settings kept.
    HoldPreset(ctx, -1);
    NameHeldPreset(ctx, page);
  } else if (selectedHeld && holds) {
    ChooseHeldPreset(ctx, page);
  } else {
    // The preset selected was refused (or stood in for by preset 0): it is
    // not loaded, nor told, again, and the sheet names what it holds. So
    // too when another sheet deleted it: closing changes no list, and the
    // user, who asked for no change, is told of none.
    NameHeldPreset(ctx, page);
  }
  RefreshPresetCombos(ctx);
  RefreshPage(ctx, page, 0);
  return 1;
}

// ---- Page 1001 ----

void PostCommand(PageRecord* page, WORD id) {
  if (page->window) PostMessageW(page->window, WM_COMMAND, id, 0);
}

bool IsEnabledButton(PageRecord* page, WORD id) {
  HWND button = PresetPageItem(page, id);
  return button && IsWindowEnabled(button);
}

void ShowPresetListMenu(SettingsContext* ctx, PageRecord* page, ControlRecord* list, WPARAM wParam, LPARAM lParam) {
  if (!list->window || !IsWindowEnabled(list->window)) return;
  SendMessageW(list->window, WM_LBUTTONDOWN, wParam, lParam);
  SendMessageW(list->window, WM_LBUTTONUP, wParam, lParam);
  HMENU menu = LoadMenuW(GetResourceModule(ctx), MAKEINTRESOURCEW(kPresetMenu));
  if (!menu) return;
  if (HMENU popup = GetSubMenu(menu, 0)) {
    if (!IsEnabledButton(page, kControl_PRESET_BUTTON_MAINTENANCE)) EnableMenuItem(popup, 0, MF_BYPOSITION | MF_GRAYED);
    if (!IsEnabledButton(page, kControl_PRESET_BUTTON_CHANGE)) EnableMenuItem(popup, 1, MF_BYPOSITION | MF_GRAYED);
    POINT at{};
    GetCursorPos(&at);
    TrackPopupMenu(popup, TPM_LEFTBUTTON, at.x, at.y, 0, page->window, nullptr);
  }
  DestroyMenu(menu);
}

int PresetListMessage(SettingsContext* ctx, PageRecord* page, ControlRecord* list, UINT message, WPARAM wParam,
                      LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) == kMenuChange) PostCommand(page, kControl_PRESET_BUTTON_CHANGE);
      else if (LOWORD(wParam) == kMenuMaintenance) PostCommand(page, kControl_PRESET_BUTTON_MAINTENANCE);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (IsEnabledButton(page, kControl_PRESET_BUTTON_CHANGE)) PostCommand(page, kControl_PRESET_BUTTON_CHANGE);
      return 0;
    case WM_RBUTTONDOWN: ShowPresetListMenu(ctx, page, list, wParam, lParam); return 0;
    default: return 0;
  }
}

// The watermark of a cancelled detailed-settings sheet: its stamp again, or
// off when the stamp is gone.
void RestoreStampAfterCancel(SettingsContext* ctx) {
  const bool on = GetOptionValue(ctx, kField_zdmFuncSelectWaterMark) != 0;
  const int64_t stamp = int64_t(GetOptionValue(ctx, kField_zdmWmID));
  if (on && stamp < GetStampCount(ctx)) {
    const uint64_t kind = GetOptionValue(ctx, kField_zdmWmKind);
    LoadStampByIndex(ctx, int(stamp));
    if (kind >= 1 && kind <= 3) SetOptionValue(ctx, kField_zdmWmID, uint64_t(stamp));
    return;
  }
  SetOptionValue(ctx, kField_zdmFuncSelectWaterMark, 0);
  SetOptionValue(ctx, kField_zdmWmID, 0);
}

int ChangeButtonCommand(SettingsContext* ctx, PageRecord* page, WORD id) {
  const uint32_t choice = PresetChoice(ctx);
  int n = 0;
  bool writable = false;
  {
    // Whether the preset the sheet picked can be saved over, that preset
    // where it stands now: another sheet's delete may have moved a read-only
    // one into its place. Gone, the settings are only offered as a new preset.
    SettingsMutexHold hold(ctx);
    n = PresetCount(ctx);
    const int picked = choice >= kFirstPresetChoice ? FindPickedPreset(ctx, int(choice - kFirstPresetChoice)) : -1;
    writable = IsPresetFileWritable(ctx, picked) != 0;
    TakeStoredComment(ctx, picked);
  }
  if (writable)
    AddUpdateFlags(ctx, n == kMaxPresets ? kUpdateOverwrite : kUpdateOverwrite | kUpdateAdd);
  else
    AddUpdateFlags(ctx, kUpdateAdd);
  if (id == kControl_PRESET_STATIC_MEDIATYPE) AddUpdateFlags(ctx, kUpdateRuleDialog | kControl_EDIT_BUTTON_DEFAULT);
  ControlRecord* list = Control(ctx, kControl_PRESET_ICONLIST);
  if (choice == kNoPresetChoice && list) OpenRuleDialog(ctx, page, list->optionNode, list->command);
  const INT_PTR result = OpenSubDialog(ctx, kSubDialogEditSheet, kDialog_EDIT, page->window);
  if (result <= 0) {
    RestoreStampAfterCancel(ctx);
  } else if (PresetCount(ctx) == n + 1) {
    // Only the sheet's own save, which leaves it with OK, adds a preset to
    // load here: the one it stored and picked, wherever it stands now. A
    // preset another sheet added meanwhile, which the count shows alike, is
    // none of this sheet's.
    ChoosePickedPreset(ctx, page);
  }
  if (list && list->window) InvalidateRect(list->window, nullptr, TRUE);
  return 1;
}

int PresetPageCommand(SettingsContext* ctx, PageRecord* page, ControlRecord* control, WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case kControl_PRESET_BUTTON_DEFAULT:
      LoadFirstPresetOrDefaults(ctx);
      SetOptionChoice(ctx, kField_zdmPresetNo, kFirstPresetChoice);
      ApplyPresetListValue(ctx, page);
      RefreshPresetCombos(ctx);
      RefreshPage(ctx, page, 0);
      return 0;
    case kControl_PRESET_BUTTON_UTILITY:
      QueryPrintNotification(ctx, 1);
      DispatchControlCommand(ctx, page, control, wParam, lParam);
      return 1;
    case kControl_PRESET_BUTTON_CHANGE:
    case kControl_PRESET_STATIC_MEDIATYPE: return ChangeButtonCommand(ctx, page, LOWORD(wParam));
    default: return 0;
  }
}

// ---- Save-preset dialog ----

void ProposeName(SettingsContext* ctx, PageRecord* page) {
  WCHAR name[kTextBufferChars] = {};
  GetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmPresetName), name);
  const int preferred = int(PresetChoice(ctx)) - int(kFirstPresetChoice);
  {
    // The comment box shows the comment of the preset whose settings the
    // sheet holds as stored now (the dialog names none: its save counts as
    // a change of the settings).
    SettingsMutexHold hold(ctx);
    TakeStoredComment(ctx, FindHeldPreset(ctx));
  }
  if (FindPresetByName(ctx, name, preferred) < 0) return;
  WCHAR proposed[kTextBufferChars] = {};
  LoadResourceString(ctx, kString_CopyOfPrefix, proposed, kTextBufferChars, 0);
  WideAppend(proposed, kTextBufferChars, name);
  // Control ids repeat across pages: the edit is taken by its item.
  ControlRecord* edit = SavePresetNameControl(ctx, page);
  if (edit && edit->field.entry) SetFieldString(ctx, edit->field.entry, proposed);
}

// 1 when the dialog stays open for a correction.
int CheckSavePresetName(SettingsContext* ctx, PageRecord* page) {
  WCHAR name[kTextBufferChars] = {};
  GetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmPresetName), name);
  const uint32_t c = PresetChoice(ctx);
  auto refuse = [&](UINT text) {
    Message(ctx, page, text);
    Focus(page, SavePresetNameEdit(ctx, page));
    return 1;
  };
  // A preset without a name would stand as a blank line in every preset list.
  if (!name[0]) return refuse(kString_EnterPresetName);
  int current = -1, f = -1, count = 0;
  bool writable = false;
  PresetEntryMark target{-1, 0};
  {
    // The preset chosen and the one of the name, each where it stands now,
    // in one look at the list (the place the sheet chose may hold another
    // preset since another sheet's change), and the target marked as found:
    // the save looks for that entry, whatever the question lets happen.
    SettingsMutexHold hold(ctx);
    current = c >= kFirstPresetChoice ? FindPickedPreset(ctx, int(c - kFirstPresetChoice)) : -1;
    f = FindPresetByName(ctx, name, current);
    // The preset chosen is gone: the save says that the list changed and
    // stores nothing.
    if (c >= kFirstPresetChoice && f < 0 && current < 0) return 0;
    if (c >= kFirstPresetChoice && f < 0) f = current;
    count = PresetCount(ctx);
    writable = f > 0 && IsPresetFileWritable(ctx, f);
    target = MarkPreset(ctx, f);
  }
  if (c >= kFirstPresetChoice && f != current) return refuse(kString_PresetNameTaken);
  if (count >= kMaxPresets && f < 0) return refuse(kString_NoRoomForPreset);
  if (f == 0 || (f > 0 && !writable)) return refuse(kString_PresetNotOverwritable);
  if (f > 0 && c == kNoPresetChoice && Message(ctx, page, kString_OverwritePreset, MB_YESNO) == IDNO) {
    Focus(page, SavePresetNameEdit(ctx, page));
    return 1;
  }
  if (f > 0) RecordPickedMark(ctx, target);
  SetOptionChoice(ctx, kField_zdmPresetNo, f < 0 ? kNoPresetChoice : kFirstPresetChoice + uint32_t(f));
  return 0;
}

int SavePresetPageMessage(SettingsContext* ctx, PageRecord* page, UINT message, WPARAM wParam) {
  if (message == WM_INITDIALOG) ProposeName(ctx, page);
  if (message == WM_COMMAND && LOWORD(wParam) == IDOK) return CheckSavePresetName(ctx, page);
  return 0;
}

// ---- Maintenance dialog ----

HWND ListWindow(ControlRecord* list) { return list ? list->window : nullptr; }

int PresetListSelection(ControlRecord* list) {
  HWND w = ListWindow(list);
  return w ? int(SendMessageW(w, LB_GETCURSEL, 0, 0)) : -1;
}

int ItemCount(SettingsContext* ctx, ControlRecord* list) {
  HWND w = ListWindow(list);
  return w ? int(SendMessageW(w, LB_GETCOUNT, 0, 0)) : PresetCount(ctx);
}

void Select(ControlRecord* list, int index) {
  if (HWND w = ListWindow(list)) SendMessageW(w, LB_SETCURSEL, WPARAM(index), 0);
}

// The name and comment of the preset picked at item `index` in the edits,
// both read in one hold and from that preset wherever another sheet moved it
// since: the edits' save stores them into it.
void ShowItemTexts(SettingsContext* ctx, PageRecord* page, ControlRecord* list, int index) {
  const std::pair<WORD, int> edits[] = {{kControl_MAINTENANCE_EDIT_PRESETNAME, kPresetItemName},
                                        {kControl_MAINTENANCE_EDIT_HELP, kPresetItemComment}};
  std::vector<WCHAR> texts[2] = {std::vector<WCHAR>(kTextBufferChars), std::vector<WCHAR>(kTextBufferChars)};
  {
    SettingsMutexHold hold(ctx);
    const int found = FindPickedPreset(ctx, index);
    // No preset selected: both edits empty.
    for (int i = 0; i < 2 && index >= 0; ++i)
      GetPresetListItemText(ctx, found >= 0 ? nullptr : list, found >= 0 ? found : index, edits[i].second,
                            texts[i].data());
  }
  for (int i = 0; i < 2; ++i) {
    SetControlText(ctx, edits[i].first, texts[i].data());
    if (HWND edit = PresetPageItem(page, edits[i].first)) SetWindowTextW(edit, texts[i].data());
  }
}

// Every preset list and combo shown again as the file holds the presets now,
// this dialog's list among them.
void ShowListsAgain(SettingsContext* ctx, PageRecord* page, ControlRecord* list) {
  RefreshPresetCombos(ctx);
  if (list && list->window) AttachControl(ctx, page, list);
}

// What a preset gone from item j of the list means to the one who shows it.
enum class ShownGone {
  kTell,          // told that the list changed
  kToldAlready,   // the caller told it
  kTakeItsPlace,  // after this sheet's own change: what stands there now is shown
};

// The preset the list shows at item j (as last filled) loaded, found where
// it stands now and its entry read in one hold, then selected and chosen
// there, the list shown again where another sheet moved it. Gone (another
// sheet deleted or changed it): with kTakeItsPlace the preset at its place
// now is loaded instead; else told that the list changed unless the caller
// told it, nothing loaded, and the list shown again on the preset whose
// settings the sheet holds, or on none. Where the preset selected stands;
// -1 for none.
int ShowListPreset(SettingsContext* ctx, PageRecord* page, ControlRecord* list, int j,
                   ShownGone gone = ShownGone::kTell) {
  int now = -1;
  const int answer =
      gone == ShownGone::kTakeItsPlace ? UiLoadListedPreset(ctx, j, &now) : UiLoadShownPreset(ctx, j, &now);
  if (answer == kPresetGone) {
    if (gone == ShownGone::kTell) Message(ctx, page, kString_ListChanged);
    ShowListsAgain(ctx, page, list);
    {
      SettingsMutexHold hold(ctx);
      now = FindHeldPreset(ctx);
      if (now >= 0) RecordPickedPreset(ctx, now);
    }
    Select(list, now);
    SetControlChoice(ctx, list, now >= 0 ? kFirstPresetChoice + uint32_t(now) : kNoPresetChoice);
    ShowItemTexts(ctx, page, list, now);
    return now;
  }
  if (now != j) ShowListsAgain(ctx, page, list);
  Select(list, now);
  SetControlChoice(ctx, list, kFirstPresetChoice + uint32_t(now));
  ApplyControlValue(ctx, page, list, 0, 0);
  return now;
}

// The lists shown again as stored, preset j selected and chosen in this one.
void ShowPresetChosen(SettingsContext* ctx, ControlRecord* list, int j) {
  RefreshPresetCombos(ctx);
  Select(list, j);
  SetControlChoice(ctx, list, kFirstPresetChoice + uint32_t(j));
}

// The preset picked in this dialog is no longer listed (another sheet
// deleted it): told, and the list shown as the file holds it now, the entry
// at the same place (or the last) selected; nothing is written.
int TellListChanged(SettingsContext* ctx, PageRecord* page, ControlRecord* list, int s) {
  Message(ctx, page, kString_ListChanged);
  ShowListsAgain(ctx, page, list);
  const int n = PresetCount(ctx);
  if (s >= n) s = n - 1;
  if (s < 0) s = 0;
  s = ShowListPreset(ctx, page, list, s, ShownGone::kToldAlready);
  ShowItemTexts(ctx, page, list, s);
  RefreshPage(ctx, page, 1);
  return 1;
}

int MoveCommand(SettingsContext* ctx, PageRecord* page, ControlRecord* list, bool up) {
  const int s = PresetListSelection(list);
  if (s <= 0) return 1;
  int from = -1, t = -1;
  {
    // The preset picked and its neighbour as the file holds them now, swapped
    // in the same hold: a move never takes an entry past the count.
    SettingsMutexHold hold(ctx);
    from = FindPickedPreset(ctx, s);
    const int n = PresetCount(ctx);
    if (from > 0 && (up ? from > 1 : from < n - 1)) {
      t = up ? from - 1 : from + 1;
      SwapPresetEntries(ctx, nullptr, from, t);
      RecordPickedPreset(ctx, t);
    }
  }
  if (from < 0) return TellListChanged(ctx, page, list, s);
  if (t < 0) {
    // Nothing moves (the first or last place); the list shows where it stands.
    if (from != s) {
      ShowPresetChosen(ctx, list, from);
      RecordPickedPreset(ctx, from);
    }
    return 1;
  }
  ShowPresetChosen(ctx, list, t);
  ShowItemTexts(ctx, page, list, t);
  RefreshPage(ctx, page, 0);
  return 1;
}

int DeleteCommand(SettingsContext* ctx, PageRecord* page, ControlRecord* list, ControlRecord* button) {
  int s = PresetListSelection(list);
  if (s <= 0) return 0;
  // The question is asked outside the hold: an open box holds no other sheet up.
  if (RunRuleFollowUp(ctx, page, button ? button->optionNode : nullptr) != 1) return 1;
  int n = 0, from = -1;
  {
    // The preset picked is found, the entries after it move up and the count
    // drops in one hold and one rewrite, by the count the file holds now: a
    // preset another process added meanwhile stays listed.
    SettingsMutexHold hold(ctx);
    IniWriteGather gather;
    from = FindPickedPreset(ctx, s);
    n = PresetCount(ctx);
    std::vector<WCHAR> file(kIniValueChars);
    if (from > 0) {
      WCHAR key[kListKeyChars];
      ReadIniString(GetSettingsSectionName(ctx), FormatPresetKey(key, from, 0), u"", file.data(), kIniValueChars,
                    GetUserSettingsIniPath(ctx));
      for (int i = from; i <= n - 2; ++i) SwapPresetEntries(ctx, nullptr, i, i + 1);
      RemoveLastPresetEntry(ctx, nullptr, n - 1);
    }
    gather.CommitOwn();
    // Once the list no longer names it, its file no longer holds it.
    if (from > 0) ForgetPresetFile(ctx, file.data());
  }
  if (from < 0) return TellListChanged(ctx, page, list, s);
  if (from == 0) return 1;
  ShowListsAgain(ctx, page, list);
  s = from;
  if (s >= n - 1) s = n - 2;
  s = ShowListPreset(ctx, page, list, s, ShownGone::kTakeItsPlace);
  ShowItemTexts(ctx, page, list, s);
  RefreshPage(ctx, page, 1);
  return 1;
}

// Appends the file and shows it as the chosen preset.
void AddOneFile(SettingsContext* ctx, PageRecord* page, ControlRecord* list, const WCHAR* path) {
  const int added = AddPresetFromFile(ctx, path);
  if (added < 0) {
    // Another process may have filled the list since this dialog counted it.
    Message(ctx, page, PresetCount(ctx) >= kMaxPresets ? kString_NoRoomForPreset : kString_PresetNotSaved);
    return;
  }
  UiLoadPresetByIndex(ctx, added);
  SetControlChoice(ctx, list, kFirstPresetChoice + uint32_t(added));
  ApplyControlValue(ctx, page, list, 0, 0);
  RefreshPresetCombos(ctx);
  SetControlChoice(ctx, list, kFirstPresetChoice + uint32_t(added));
}

int AddFromFileCommand(SettingsContext* ctx, PageRecord* page, ControlRecord* list, ControlRecord* button,
                       WPARAM wParam, LPARAM lParam) {
  if (ItemCount(ctx, list) >= kMaxPresets) return 1;
  ctx->workArea->sheet.applied = 0;
  DispatchControlCommand(ctx, page, button, wParam, lParam);
  if (ctx->workArea->sheet.applied == 1) AddChosenPresetFiles(ctx, page, list);
  return 1;
}

int RefreshCommand(SettingsContext* ctx, PageRecord* page, ControlRecord* list) {
  RefreshBidiStatusWithSettings(ctx, nullptr);
  HideTooltip(ctx, nullptr, page->window, 0, 0);
  BuildPendingRestoreList(ctx);
  UiInstallDefaultPresets(ctx, 1);
  int j = PostDuplicatePresetNotice(ctx, page->window);
  if (j < 0) j = 0;
  ShowListsAgain(ctx, page, list);
  Select(list, j);
  if (HWND edit = PresetPageItem(page, kControl_MAINTENANCE_EDIT_PRESETNAME)) {
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 0, -1);
  }
  ShowListPreset(ctx, page, list, j, ShownGone::kTakeItsPlace);
  RefreshPage(ctx, page, 1);
  return 1;
}

// An empty name is refused, and a name or comment typed with characters the
// settings files cannot keep: the save writes both, so the edit left is
// checked and told (the focus back in it, its text selected, the preset
// selected again), and the other is checked too, without a message (it was
// told when it was left, and has the focus back).
bool NameAcceptable(SettingsContext* ctx, PageRecord* page, ControlRecord* list, WORD from, int s) {
  const bool fromName = from == kControl_MAINTENANCE_EDIT_PRESETNAME;
  const WORD other = fromName ? kControl_MAINTENANCE_EDIT_HELP : kControl_MAINTENANCE_EDIT_PRESETNAME;
  if (RefuseUnkeptEditText(ctx, page->window, PresetPageItem(page, from), true) ||
      RefuseUnkeptEditText(ctx, page->window, PresetPageItem(page, other), false)) {
    Select(list, s);
    return false;
  }
  WCHAR name[kTextBufferChars] = {};
  GetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmPresetName), name);
  if (name[0]) return true;
  if (fromName) {
    Message(ctx, page, kString_EnterPresetName);
    Focus(page, kControl_MAINTENANCE_EDIT_PRESETNAME);
    Select(list, s);
  }
  return false;
}

// Another preset chosen in the list while an edit holds text the settings
// files cannot keep (refused as the edit was left for the list): the list
// stays on the preset picked and the edit keeps the text for a correction,
// the focus back in it with the text selected. True when so refused.
bool RefuseChoiceWithUnkeptText(SettingsContext* ctx, PageRecord* page, ControlRecord* list) {
  for (WORD id : {kControl_MAINTENANCE_EDIT_PRESETNAME, kControl_MAINTENANCE_EDIT_HELP}) {
    HWND edit = PresetPageItem(page, id);
    if (!RefuseUnkeptEditText(ctx, page->window, edit, false)) continue;
    Select(list, int(GetControlChoice(ctx, list)) - int(kFirstPresetChoice));
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    return true;
  }
  return false;
}

// Whether the user typed into the name or comment edit since the program
// last set their texts (a save stores both, so either counts).
bool EditsTypedInto(SettingsContext* ctx, PageRecord* page) {
  for (WORD id : {kControl_MAINTENANCE_EDIT_PRESETNAME, kControl_MAINTENANCE_EDIT_HELP}) {
    const ControlRecord* edit = FindControlByControlId(ctx, page, id);
    if (edit && edit->window && SendMessageW(edit->window, EM_GETMODIFY, 0, 0)) return true;
  }
  return false;
}

// The edits' texts as stored (or told refused): what the user types next is a change again.
void EditsTaken(SettingsContext* ctx, PageRecord* page) {
  for (WORD id : {kControl_MAINTENANCE_EDIT_PRESETNAME, kControl_MAINTENANCE_EDIT_HELP})
    if (const ControlRecord* edit = FindControlByControlId(ctx, page, id); edit && edit->window)
      SendMessageW(edit->window, EM_SETMODIFY, 0, 0);
}

// A name or comment the preset's save did not store: told by its cause, and
// the edits show what the list keeps.
void TellPresetNotStored(SettingsContext* ctx, PageRecord* page, ControlRecord* list, int index,
                         PresetSaveResult result) {
  if (result == kPresetNoFile) {
    // Its file was taken from it when it turned out unusable: nothing to
    // store the settings in, so nothing of the preset changes.
    std::vector<WCHAR> name(kTextBufferChars);
    GetPresetListItemText(ctx, list, index, kPresetItemName, name.data());
    ShowMessageWithText(ctx, page->window, kString_PresetFileMissing, name.data());
  } else {
    Message(ctx, page, PresetSaveMessage(result));
  }
  ShowItemTexts(ctx, page, list, index);
  EditsTaken(ctx, page);
}

// A rename or comment of a preset whose settings the sheet does not hold
// (its load was refused): nothing stored, told by the message the load
// showed, naming its file; an entry left without a file as the missing file.
void TellSettingsNotHeld(SettingsContext* ctx, PageRecord* page, ControlRecord* list, int index) {
  std::vector<WCHAR> path(kIniValueChars);
  WCHAR key[kListKeyChars];
  ReadIniString(GetSettingsSectionName(ctx), FormatPresetKey(key, index, 0), u"", path.data(), kIniValueChars,
                GetUserSettingsIniPath(ctx));
  if (!path[0]) return TellPresetNotStored(ctx, page, list, index, kPresetNoFile);
  // No refusal of it remembered: the list changed under the sheet.
  if (const UINT refused = RefusedPresetMessage(ctx, index)) ShowMessageWithText(ctx, page->window, refused, path.data());
  else Message(ctx, page, kString_ListChanged);
  ShowItemTexts(ctx, page, list, index);
  EditsTaken(ctx, page);
}

// A name or comment typed with no preset selected (the one the sheet held
// was gone as the dialog opened, or it held none): there is no preset to
// store it in. Told as the list having changed, and the edits show what is
// stored for no preset: nothing. Emptied before the message: the focus the
// message box takes leaves the other edit, which then has nothing to tell.
int TellNothingSelected(SettingsContext* ctx, PageRecord* page, ControlRecord* list) {
  ShowListsAgain(ctx, page, list);
  Select(list, -1);
  ShowItemTexts(ctx, page, list, -1);
  EditsTaken(ctx, page);
  RefreshPage(ctx, page, 1);
  Message(ctx, page, kString_ListChanged);
  return 1;
}

int MaintenanceEditCommand(SettingsContext* ctx, PageRecord* page, ControlRecord* list, ControlRecord* edit,
                           WPARAM wParam, LPARAM lParam) {
  const WORD code = HIWORD(wParam);
  if (code != EN_KILLFOCUS && code != EN_CHANGE) return 0;
  // Asked before the edit's own handler runs: leaving the edit trims blanks
  // around its text, and setting the trimmed text clears the mark of typing.
  const bool typed = code == EN_KILLFOCUS && EditsTypedInto(ctx, page);
  DispatchControlCommand(ctx, page, edit, wParam, lParam);
  if (code == EN_CHANGE) return 1;
  const int s = PresetListSelection(list);
  // Edits left as the program filled them store nothing (a save would put
  // the settings shown into the preset's file) and tell nothing, whatever
  // other sheets did to the list meanwhile: the user changed nothing.
  if (!typed) return 1;
  if (s < 0) return TellNothingSelected(ctx, page, list);
  if (s == 0 || !NameAcceptable(ctx, page, list, edit->controlId, s)) return 1;
  int found = -1;
  bool held = false;
  PresetSaveResult saved = kPresetNotWritten;
  {
    // The preset picked, wherever other sheets moved it since, saved in the
    // hold that found it.
    SettingsMutexHold hold(ctx);
    found = FindPickedPreset(ctx, s);
    // The save writes the sheet's settings into the preset's file: only
    // those it loaded from that preset.
    held = found > 0 && HoldsPresetSettings(ctx, found);
    if (held) {
      saved = StorePresetByIndex(ctx, found);
      RecordRenamedPreset(ctx, found);
      if (saved == kPresetSaved) RecordNamedPreset(ctx, found);
    }
  }
  EditsTaken(ctx, page);
  if (found < 0) return TellListChanged(ctx, page, list, s);
  if (found == 0) return 1;
  if (found != s) ShowPresetChosen(ctx, list, found);
  if (!held) TellSettingsNotHeld(ctx, page, list, found);
  else if (saved != kPresetSaved) TellPresetNotStored(ctx, page, list, found, saved);
  return 1;
}

int MaintenancePageMessage(SettingsContext* ctx, PageRecord* page, UINT message, WPARAM wParam) {
  if (message == WM_INITDIALOG) {
    FreePendingRestoreList(ctx);
    RecordNamedPreset(ctx, -1);
    return 0;
  }
  if (message != kDuplicatePresetNotice) return 0;
  ControlRecord* list = FindControlByControlId(ctx, page, kControl_MAINTENANCE_ICONLIST);
  if (!list) return 1;
  const int j = int(wParam);
  Message(ctx, page, kString_PresetNameTaken);
  Focus(page, kControl_MAINTENANCE_EDIT_PRESETNAME);
  // The preset the list showed there as the notice was posted, wherever
  // another sheet moved it while the message was open; deleted meanwhile,
  // the one at its place now.
  ShowListPreset(ctx, page, list, j, ShownGone::kTakeItsPlace);
  RefreshPage(ctx, page, 1);
  return 1;
}

int MaintenanceControlMessage(SettingsContext* ctx, PageRecord* page, ControlRecord* control, UINT message,
                              WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    // The status edit shows the current settings in words; the edit still paints.
    if (control->controlId == kSummaryStatus) BuildSettingsSummary(ctx, page, control);
    return 0;
  }
  if (message != WM_COMMAND || LOWORD(wParam) != control->controlId) return 0;
  ControlRecord* list = FindControlByControlId(ctx, page, kControl_MAINTENANCE_ICONLIST);
  switch (control->controlId) {
    case kControl_MAINTENANCE_BUTTON_MOVEBACK: return MoveCommand(ctx, page, list, true);
    case kControl_MAINTENANCE_BUTTON_MOVENEXT: return MoveCommand(ctx, page, list, false);
    case kControl_MAINTENANCE_BUTTON_PRESET_DELETE: return DeleteCommand(ctx, page, list, control);
    case kControl_MAINTENANCE_BUTTON_PRESET_LOAD: return AddFromFileCommand(ctx, page, list, control, wParam, lParam);
    case kControl_MAINTENANCE_BUTTON_REFRESH: return RefreshCommand(ctx, page, list);
    case kControl_MAINTENANCE_EDIT_PRESETNAME:
    case kControl_MAINTENANCE_EDIT_HELP: return MaintenanceEditCommand(ctx, page, list, control, wParam, lParam);
    case kControl_MAINTENANCE_ICONLIST:
      // Otherwise the list's own command loads the preset chosen.
      return HIWORD(wParam) == LBN_SELCHANGE && list && RefuseChoiceWithUnkeptText(ctx, page, list) ? 1 : 0;
    default: return 0;
  }
}

// ---- Page-level messages ----

// After a refused value or name the focus goes to the name to correct.
int FocusAfterRefusal(SettingsContext* ctx, PageRecord* page) {
  if (page->pageId == kDialog_DIALOG_SAVE_PRESET) {
    Focus(page, SavePresetNameEdit(ctx, page));
    return 1;
  }
  if (const PresetControls* c = ControlsOf(page->pageId)) {
    Focus(page, c->nameEdit);
    return 1;
  }
  return 0;
}

int PageMessage(SettingsContext* ctx, PageRecord* page, UINT message, WPARAM wParam) {
  if (message == kValueRefused) return FocusAfterRefusal(ctx, page);
  switch (page->pageId) {
    case kDialog_DIALOG_SAVE_PRESET: return SavePresetPageMessage(ctx, page, message, wParam);
    case kDialog_MAINTENANCE: return MaintenancePageMessage(ctx, page, message, wParam);
    default: return 0;
  }
}

int ControlMessage(SettingsContext* ctx, PageRecord* page, ControlRecord* control, UINT message, WPARAM wParam,
                   LPARAM lParam) {
  const WORD id = control->controlId;
  if (const PresetControls* c = ControlsOf(page->pageId)) {
    if (id == c->combo) return PresetComboMessage(ctx, page, control, message, wParam);
    if (id == c->nameEdit) return PresetNameEditMessage(ctx, page, control, message, wParam, lParam);
  }
  if (message == WM_COMMAND && LOWORD(wParam) == id && IsMaintenanceButton(page->pageId, control))
    return MaintenanceButtonCommand(ctx, page, control, wParam, lParam);
  if (page->pageId == kDialog_PRESET) {
    if (id == kControl_PRESET_ICONLIST) return PresetListMessage(ctx, page, control, message, wParam, lParam);
    if (message == WM_COMMAND && LOWORD(wParam) == id) return PresetPageCommand(ctx, page, control, wParam, lParam);
    return 0;
  }
  if (page->pageId == kDialog_MAINTENANCE) return MaintenanceControlMessage(ctx, page, control, message, wParam, lParam);
  return 0;
}

}  // namespace

void AddChosenPresetFiles(SettingsContext* ctx, PageRecord* page, ControlRecord* list) {
  if (!ctx || !page) return;
  for (const std::u16string& path : GetLastChosenFiles(ctx)) {
    if (PresetCount(ctx) >= kMaxPresets) break;
    AddOneFile(ctx, page, list, path.c_str());
  }
  RefreshPage(ctx, page, 1);
}

int PresetModuleMessageProc(SettingsContext* ctx, void* pageRecord, void* controlRecord, UINT message, WPARAM wParam,
                            LPARAM lParam, void*) {
  auto* page = static_cast<PageRecord*>(pageRecord);
  auto* control = static_cast<ControlRecord*>(controlRecord);
  if (!ctx || !ctx->workArea || !page) return 0;
  if (page->pageId == kDialog_DIALOG_SAVE_PRESET && (GetUpdateFlags(ctx) & kUpdateSettingsChanged)) {
    SetOptionChoice(ctx, kField_zdmPresetNo, kNoPresetChoice);
    ClearUpdateFlags(ctx, kUpdateSettingsChanged);
  }
  if (page->pageId == kDialog_PRESET && !control && (GetUpdateFlags(ctx) & kUpdateRuleDialog)) {
    if (ControlRecord* target = Control(ctx, WORD(GetUpdateFlags(ctx) & 0xFFFF)))
      OpenRuleDialog(ctx, page, target->optionNode, target->command);
    ClearUpdateFlags(ctx, kUpdateRuleDialog);
  }
  return control ? ControlMessage(ctx, page, control, message, wParam, lParam)
                 : PageMessage(ctx, page, message, wParam);
}

int PresetModuleNotify(SettingsContext* ctx, int event, void* data, void*) {
  auto* e = static_cast<FontControlEvent*>(data);
  if (event != kModuleEventControlState || !ctx || !e || !e->control || !e->state) return 0;
  if (e->pageId && *e->pageId != kDialog_MAINTENANCE) return 0;
  const WORD id = e->control->controlId;
  if (id != kControl_MAINTENANCE_BUTTON_MOVEBACK && id != kControl_MAINTENANCE_BUTTON_MOVENEXT && id != kControl_MAINTENANCE_BUTTON_PRESET_DELETE && id != kControl_MAINTENANCE_BUTTON_PRESET_LOAD &&
      id != kControl_MAINTENANCE_BUTTON_PRESET_SAVE)
    return 0;
  ControlRecord* list = Control(ctx, kControl_MAINTENANCE_ICONLIST);
  if (!list || list->secondControlId != list->controlId || !list->field.entry) return 0;
  int selected = int(int16_t(GetFieldValue(ctx, list->field.entry)));
  int n = 0;
  {
    // The preset selected where it stands now: another sheet's delete or
    // move since its pick leaves its place in the list behind, and a button
    // greyed by that place would drop the user's click in silence.
    SettingsMutexHold hold(ctx);
    n = PresetCount(ctx);
    if (const int now = FindPickedPreset(ctx, selected); now >= 0) selected = now;
  }
  bool enabled = false;
  switch (id) {
    case kControl_MAINTENANCE_BUTTON_MOVEBACK: enabled = 1 < selected && selected < n; break;
    case kControl_MAINTENANCE_BUTTON_MOVENEXT: enabled = 0 < selected && selected < n - 1; break;
    case kControl_MAINTENANCE_BUTTON_PRESET_DELETE: enabled = 0 < selected && selected < n; break;
    case kControl_MAINTENANCE_BUTTON_PRESET_LOAD: enabled = ItemCount(ctx, list) <= kMaxPresets - 1; break;
    default: enabled = selected >= 0; break;
  }
  *e->state = uint16_t((*e->state & ~kControlDisabledBits) | (enabled ? 0 : 0x4));
  e->out = 1;
  return 1;
}
