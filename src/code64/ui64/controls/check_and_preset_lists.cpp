// The preset list pictures each preset by loading it for a moment under an
// undo level; the check list switches one on/off field per row.
#include "ui64/controls/check_and_preset_lists.h"
#include <iterator>
#include <prsht.h>
#include "description/evaluator/evaluator.h"
#include "description/option_model/option_model_access.h"
#include "persistence/system/process_locks.h"
#include "persistence/system/resource_strings.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/catalogue/catalogue.h"
#include "settings/catalogue/control_extra_records.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/context/context.h"
#include "settings/context/settings_undo.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "ui64/controls/control_drawing.h"
#include "ui64/controls/item_metrics.h"
#include "ui64/controls/list_controls.h"
#include "ui64/controls/picture_controls.h"
#include "ui64/controls/picture_drawing.h"
#include "ui64/controls/value_application.h"
#include "ui64/modules/preset_list_entries.h"
#include "ui64/services/control_lookups.h"
#include "ui64/resources/model_string_ids.h"
#include "ui64/services/message_boxes.h"
#include "ui64/services/picked_preset.h"
#include "ui64/services/preset_files.h"
#include "ui64/sheets/model_refresh.h"
#include "ui64/sheets/page_refresh.h"

namespace {

constexpr WORD kPictureOff = 7001;
constexpr WORD kPictureOffGreyed = 7002;
constexpr WORD kPictureOn = 7003;
constexpr WORD kPictureOnGreyed = 7004;
// The fields the preset picture keeps from the current settings for the
// selected row: tray, media type, output tray and colour mode.
constexpr uint16_t kKeptPictureFields[] = {kField_dmDefaultSource, kField_zdmMediaType, kField_zdmOutputTrayID,
                                           kField_dmColor};

bool IsDisabled(const ControlRecord* control) { return (control->state & kControlDisabledBits) != 0; }

// The preset key of a list item.
void ItemKey(HWND list, int index, WCHAR* key) {
  key[0] = 0;
  LRESULT length = SendMessageW(list, LB_GETTEXTLEN, WPARAM(index), 0);
  if (length != LB_ERR && length < kListKeyChars) SendMessageW(list, LB_GETTEXT, WPARAM(index), LPARAM(key));
}

// List item `index` as the chosen preset after a load of its preset that
// answered `answer`: the list's field set to its item data. False, with
// nothing changed, when nothing was loaded (the load told why). When preset
// 0 was loaded in place of its file, the Favorites list chooses preset 0,
// whose settings the sheet holds; the maintenance list keeps the entry
// selected with its own name and comment in the edits, to be deleted or
// saved again.
bool ChooseLoadedItem(SettingsContext* ctx, ControlRecord* control, int index, int answer) {
  int chosen = PresetLoadedFor(index, answer);
  if (chosen < 0) return false;
  if (chosen != index && control->controlId == kControl_MAINTENANCE_ICONLIST) {
    chosen = index;
    WCHAR key[kListKeyChars];
    ItemKey(control->window, index, key);
    LoadPresetNameAndComment(ctx, key);
  }
  SetFieldChoice(ctx, control->field.entry,
                 uint32_t(SendMessageW(control->window, LB_GETITEMDATA, WPARAM(chosen), 0)));
  return true;
}

// The preset at list item `index` loaded and chosen (ChooseLoadedItem).
bool LoadListItem(SettingsContext* ctx, ControlRecord* control, int index) {
  WCHAR key[kListKeyChars];
  ItemKey(control->window, index, key);
  return ChooseLoadedItem(ctx, control, index, UiLoadPreset(ctx, key));
}

void DrawFocus(const DRAWITEMSTRUCT* item) {
  if ((item->itemAction & ODA_FOCUS) || (item->itemState & ODS_FOCUS)) DrawFocusRect(item->hDC, &item->rcItem);
}

// The preset's name in the band under its picture.
void DrawPresetName(SettingsContext* ctx, PageRecord* page, ControlRecord* control, const DRAWITEMSTRUCT* item,
                    COLORREF back, RECT* band) {
  WCHAR* name = ctx->workArea->textBuffer;
  GetPresetListItemText(ctx, control, int(item->itemID), kPresetItemName, name);
  COLORREF text = kBlack;
  if (back == GetSysColor(COLOR_HIGHLIGHT)) text = GetSysColor(COLOR_HIGHLIGHTTEXT);
  else if (back == GetSysColor(COLOR_BTNFACE)) text = GetSysColor(COLOR_GRAYTEXT);
  HFONT font = page && page->window ? HFONT(SendMessageW(page->window, WM_GETFONT, 0, 0)) : nullptr;
  HGDIOBJ oldFont = font ? SelectObject(item->hDC, font) : nullptr;
  COLORREF oldText = SetTextColor(item->hDC, text);
  SIZE size{};
  MeasureText(item->hDC, name, &size);
  *band = item->rcItem;
  band->top = band->bottom - (size.cy + 4);
  HBRUSH brush = CreateSolidBrush(back);
  FillRect(item->hDC, band, brush);
  DeleteObject(brush);
  int oldMode = SetBkMode(item->hDC, TRANSPARENT);
  DrawTextW(item->hDC, name, -1, band, DT_CENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  SetBkMode(item->hDC, oldMode);
  SetTextColor(item->hDC, oldText);
  if (font) SelectObject(item->hDC, oldFont);
}

void DrawPresetItem(SettingsContext* ctx, PageRecord* page, ControlRecord* control, const DRAWITEMSTRUCT* item) {
  PushSettingsUndo(ctx);
  WCHAR key[kListKeyChars];
  ItemKey(control->window, int(item->itemID), key);
  uint32_t kept[std::size(kKeptPictureFields)];
  for (size_t i = 0; i < std::size(kKeptPictureFields); ++i) kept[i] = GetOptionChoice(ctx, kKeptPictureFields[i]);
  // A preset whose file cannot be used shows greyed, as a disabled one.
  const bool usable = UiLoadPresetForPicture(ctx, key) != kPresetUnusable;
  if (!(item->itemAction & ODA_SELECT) && (item->itemState & ODS_SELECTED))
    for (size_t i = 0; i < std::size(kKeptPictureFields); ++i) SetOptionChoice(ctx, kKeptPictureFields[i], kept[i]);
  OpenRuleDialog(ctx, page, control->optionNode, control->command);
  if (item->itemData) {
    COLORREF& pictureBack = ctx->workArea->pictures.background;
    const COLORREF saved = pictureBack;
    if (IsDisabled(control) || !usable) pictureBack = GetSysColor(COLOR_BTNFACE);
    else if (item->itemState & ODS_SELECTED) pictureBack = GetSysColor(COLOR_HIGHLIGHT);
    else pictureBack = kWhite;
    RECT band{};
    DrawPresetName(ctx, page, control, item, pictureBack, &band);
    RECT picture = item->rcItem;
    picture.bottom = band.top;
    ControlRecord* target = control->linkedId ? FindControlByControlId(ctx, nullptr, uint16_t(control->linkedId)) : nullptr;
    PaintPicture(ctx, page, target, item->hDC, &picture);
    pictureBack = saved;
  }
  PopSettingsUndo(ctx, 1);
}

void DrawCheckItem(SettingsContext* ctx, PageRecord* page, ControlRecord* control, const DRAWITEMSTRUCT* item) {
  size_t count = 0;
  const uint16_t* ids = GetCheckListFieldIds(control, &count);
  const bool hasField = ids && item->itemID < count;
  const bool on = hasField && GetOptionChoice(ctx, ids[item->itemID]) != 0;
  const bool greyed = IsDisabled(control) ||
                      IsOptionValueHidden(control->optionNode, uint16_t(item->itemData & 0xFFFF), ctx);
  const COLORREF back = GetSysColor(greyed ? COLOR_BTNFACE : COLOR_WINDOW);
  HBRUSH brush = CreateSolidBrush(back);
  FillRect(item->hDC, &item->rcItem, brush);
  DeleteObject(brush);
  const COLORREF oldBack = SetBkColor(item->hDC, back);
  WCHAR* text = ctx->workArea->textBuffer;
  LoadResourceString(ctx, UINT(item->itemData), text, kTextBufferChars, 0);
  SIZE size{};
  GetTextExtentPoint32W(item->hDC, text, lstrlenW(text), &size);
  SetTextColor(item->hDC, GetSysColor(greyed ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
  const RECT& r = item->rcItem;
  ExtTextOutW(item->hDC, r.left + 2 * size.cy, (r.top + r.bottom - size.cy) / 2, ETO_OPAQUE | ETO_CLIPPED, &r, text,
              UINT(lstrlenW(text)), nullptr);
  WORD picture = on ? (greyed ? kPictureOnGreyed : kPictureOn) : (greyed ? kPictureOffGreyed : kPictureOff);
  DrawLayeredPicture(ctx, page, control, item->hDC, &r, 0, 0, MAKEINTRESOURCEW(picture), 1, 0);
  SetTextColor(item->hDC, GetSysColor(COLOR_MENUTEXT));
  SetBkColor(item->hDC, oldBack);
}

}  // namespace

const uint16_t* GetCheckListFieldIds(const ControlRecord* control, size_t* count) {
  if (count) *count = 0;
  if (!control || control->extraRecord != kHiddenFunctionFields.ids) return nullptr;
  if (count) *count = std::size(kHiddenFunctionFields.ids);
  return kHiddenFunctionFields.ids;
}

ZOLP_MESSAGE_HANDLER(CheckListMessage) {
  if (!ctx || !ctx->workArea || !control) return 0;
  switch (message) {
    case WM_CTLCOLORLISTBOX: {
      if (HWND(lParam) != control->window) return 0;
      HBRUSH brush = IsDisabled(control) ? ctx->workArea->buttonFaceBrush : HBRUSH(GetStockObject(WHITE_BRUSH));
      if (page && page->window) SetWindowLongPtrW(page->window, DWLP_MSGRESULT, LONG_PTR(brush));
      return 1;
    }
    case WM_CHAR:
      if (wParam != u' ') return 0;
      [[fallthrough]];
    case WM_LBUTTONUP: {
      const LRESULT index = control->window ? SendMessageW(control->window, LB_GETCURSEL, 0, 0) : LB_ERR;
      size_t count = 0;
      const uint16_t* ids = GetCheckListFieldIds(control, &count);
      if (index >= 0 && ids && size_t(index) < count && !IsDisabled(control)) {
        const uint16_t field = ids[index];
        SetOptionChoice(ctx, field, GetOptionChoice(ctx, field) == 0 ? 1 : 0);
        InvalidateRect(control->window, nullptr, FALSE);
      }
      if (page && page->window) SendMessageW(GetParent(page->window), PSM_CHANGED, WPARAM(page->window), 0);
      return 0;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!item || wParam != control->controlId) return 0;
      if ((item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) && item->itemData)
        DrawCheckItem(ctx, page, control, item);
      DrawFocus(item);
      return 1;
    }
    default: return 0;
  }
}

ZOLP_INIT_HANDLER(InitPresetList) {
  if (!ctx || !ctx->workArea || !control || !control->field.entry) return 0;
  HWND list = control->window;
  // The presets stand in icon cells side by side: a list laid out in
  // columns takes the cells' width.
  const ItemMetricsRow* metrics = FindItemMetrics(control->controlId);
  if (list && metrics && metrics->cellWidth > 0 && (GetWindowLongPtrW(list, GWL_STYLE) & LBS_MULTICOLUMN))
    SendMessageW(list, LB_SETCOLUMNWIDTH, WPARAM(metrics->cellWidth), 0);
  if (list) SendMessageW(list, LB_RESETCONTENT, 0, 0);
  {
    // The items counted and the entries a pick from them acts on taken in
    // one look at the list: another sheet's delete between the two would
    // leave a pick on the preset it moved into the place shown.
    SettingsMutexHold hold(ctx);
    const int count = GetPresetCount(ctx);
    ForEachOfferedValue(ctx, control, [&](uint16_t choice) {
      if (!list || SendMessageW(list, LB_GETCOUNT, 0, 0) >= count) return;
      WCHAR* text = ctx->workArea->textBuffer;
      LoadResourceString(ctx, choice, text, kTextBufferChars, 1);
      const LRESULT item = SendMessageW(list, LB_ADDSTRING, 0, LPARAM(text));
      if (item != LB_ERR) SendMessageW(list, LB_SETITEMDATA, WPARAM(item), LPARAM(choice));
    });
    NotePresetListShown(ctx);
  }
  UpdateListBox(ctx, page, control);
  return 0;
}

ZOLP_COMMAND_HANDLER(PresetListCommand) {
  (void)lParam;
  if (!ctx || !ctx->workArea || !control || !control->window || !control->field.entry) return 0;
  if (HIWORD(wParam) != LBN_SELCHANGE) return 0;
  LRESULT index = SendMessageW(control->window, LB_GETCURSEL, 0, 0);
  if (index < 0) return 0;
  TransferPresetSnapshot(ctx, nullptr, 3);
  PushSettingsUndo(ctx);
  // The preset the list showed there, wherever another sheet moved it since,
  // found and loaded in one hold.
  int now = -1;
  const int answer = UiLoadShownPreset(ctx, int(index), &now);
  if (answer == kPresetGone) {
    // Deleted or changed by another sheet: nothing loaded; told, and the
    // lists show what is stored now, the preset chosen before selected.
    PopSettingsUndo(ctx, 1);
    ShowExclamationMessage(ctx, page ? page->window : nullptr, kString_ListChanged, MB_OK);
    RefreshPresetCombos(ctx);
    RefreshPage(ctx, page, 1);
    return 1;
  }
  if (now != index) {
    RefreshPresetCombos(ctx);
    index = now;
    SendMessageW(control->window, LB_SETCURSEL, WPARAM(index), 0);
  }
  if (!ChooseLoadedItem(ctx, control, int(index), answer)) {
    // Nothing was applied. The maintenance list selects the preset all the
    // same, so that it can be deleted or saved again (its field is no preset
    // choice of the settings), and its edits show that preset's name and
    // comment, as the list holds them now; another list shows the preset
    // chosen before.
    PopSettingsUndo(ctx, 0);
    if (control->controlId == kControl_MAINTENANCE_ICONLIST) {
      SetFieldChoice(ctx, control->field.entry, uint32_t(SendMessageW(control->window, LB_GETITEMDATA, WPARAM(index), 0)));
      WCHAR key[kListKeyChars];
      ItemKey(control->window, int(index), key);
      LoadPresetNameAndComment(ctx, key);
    }
    UpdateListBox(ctx, page, control);
  } else if (ApplyControlValue(ctx, page, control, 0, 0)) {
    // Refused: back to the settings before the load, then the first preset.
    PopSettingsUndo(ctx, 1);
    MessageBeep(0xFFFFFFFF);
    LoadListItem(ctx, control, 0);
    if (GetOptionValue(ctx, kField_zdmHiddenFunc13) || GetOptionValue(ctx, kField_zdmHiddenFunc14))
      OpenRuleDialog(ctx, page, control->optionNode, control->command);
    UpdateListBox(ctx, page, control);
  } else {
    PopSettingsUndo(ctx, 0);
    // The preset chosen: preset 0 when it was loaded in the picked one's place.
    UpdateListBox(ctx, page, control);
  }
  RefreshPage(ctx, page, 1);
  return 1;
}

ZOLP_MESSAGE_HANDLER(PresetListMessage) {
  (void)wParam;
  if (!ctx || !ctx->workArea || !control || message != WM_DRAWITEM) return 0;
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  if (!item) return 0;
  if ((item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) && control->window)
    DrawPresetItem(ctx, page, control, item);
  DrawFocus(item);
  return 1;
}
