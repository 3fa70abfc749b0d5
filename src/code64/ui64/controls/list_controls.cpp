// List boxes and combo boxes, plain and owner-drawn: items made from the
// values the printer description offers, the current setting selected, a
// choice applied or refused, and the owner-drawn items painted with greyed
// values, item pictures and the tooltip of the dropped-down item.
#include "ui64/controls/list_controls.h"
#include "description/block/description_block.h"
#include "description/evaluator/evaluator.h"
#include "description/option_model/option_model_access.h"
#include "persistence/system/resource_strings.h"
#include "settings/catalogue/catalogue.h"
#include "settings/catalogue/control_extra_records.h"
#include "settings/context/context.h"
#include "settings/context/feature_modules.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_type.h"
#include "ui64/controls/item_metrics.h"
#include "ui64/controls/list_item_pictures.h"
#include "ui64/controls/picture_drawing.h"
#include "ui64/controls/value_application.h"
#include "ui64/services/control_lookups.h"
#include "ui64/sheets/page_procedure.h"
#include "ui64/sheets/tooltips_and_help.h"

namespace {

constexpr int kComboChoiceChanged = 67;
constexpr UINT kComboDroppedDown = WM_APP + 5;
// Flag word bit of lists whose items are pictures (set by the model hooks).
constexpr WCHAR kInformationCaption[] = u"Information";

HWND WindowOf(const ControlRecord* control) { return control ? control->window : nullptr; }

FieldEntry* FieldOf(const ControlRecord* control) { return control ? control->field.entry : nullptr; }

bool IsDisabled(const ControlRecord* control) { return (control->state & kControlDisabledBits) != 0; }

WCHAR* TextBuffer(SettingsContext* ctx) { return ctx->workArea->textBuffer; }

// The choice a combo compares with its item data: 16-bit fields only by
// their low 16 bits.
uint32_t ComboChoice(SettingsContext* ctx, const ControlRecord* control) {
  const FieldEntry* field = FieldOf(control);
  uint32_t choice = GetFieldChoice(ctx, field);
  const uint32_t kind = (uint32_t(field->type) >> 24) & 0x3F;
  return kind == K_S16 || kind == K_U16 ? (choice & 0xFFFF) : choice;
}

// The control's display record when it lists hidden values greyed.
const ListDisplayRecord* GreyedValuesShown(const ControlRecord* control) {
  auto* record = reinterpret_cast<const ListDisplayRecord*>(GetControlExtraRecord(control, kExtraListDisplay));
  return record && record->greyedValuesShown ? record : nullptr;
}

// A hidden value of a control that shows hidden values greyed.
bool IsGreyedValue(SettingsContext* ctx, const ControlRecord* control, uint16_t choice) {
  return GreyedValuesShown(control) && IsOptionValueHidden(control->optionNode, choice, ctx);
}

// A greyed value is refused only where the control has a text that says why.
bool IsRefusedValue(SettingsContext* ctx, const ControlRecord* control, uint16_t choice) {
  return control->infoStringId != 0 && IsGreyedValue(ctx, control, choice);
}

// Tells the user why the value cannot be chosen.
void ShowRefusal(SettingsContext* ctx, const ControlRecord* control) {
  WCHAR* text = TextBuffer(ctx);
  LoadResourceString(ctx, control->infoStringId, text, kTextBufferChars, 1);
  MessageBoxW(WindowOf(control), text, kInformationCaption, MB_ICONINFORMATION);
}

// The item messages of combos and of list boxes.
struct ItemMessages {
  UINT getCount, getData, getSelection, setSelection;
};
constexpr ItemMessages kComboItems = {CB_GETCOUNT, CB_GETITEMDATA, CB_GETCURSEL, CB_SETCURSEL};
constexpr ItemMessages kListItems = {LB_GETCOUNT, LB_GETITEMDATA, LB_GETCURSEL, LB_SETCURSEL};

// The index of the first item whose data is `data`, or -1.
LRESULT FindItemByData(HWND window, const ItemMessages& m, uint32_t data) {
  const LRESULT count = SendMessageW(window, m.getCount, 0, 0);
  for (LRESULT i = 0; i < count; ++i)
    if (uint32_t(SendMessageW(window, m.getData, WPARAM(i), 0)) == data) return i;
  return -1;
}

// Selects the first item whose data is `data`; nothing when none has it.
void SelectItemByData(HWND window, const ItemMessages& m, uint32_t data) {
  const LRESULT i = FindItemByData(window, m, data);
  if (i >= 0) SendMessageW(window, m.setSelection, WPARAM(i), 0);
}

// Shows the choice: its item selected (unless it is already), or no selection.
void ShowChoice(HWND window, const ItemMessages& m, uint32_t choice) {
  const LRESULT i = FindItemByData(window, m, choice);
  if (i < 0 || SendMessageW(window, m.getSelection, 0, 0) != i) SendMessageW(window, m.setSelection, WPARAM(i), 0);
}

// Fills a list or combo with the offered values: the text is the value's
// string (or none), the item data its choice id.
void AddOfferedItems(SettingsContext* ctx, const ControlRecord* control, UINT addString, UINT setData, LRESULT error,
                     bool withText) {
  ForEachOfferedValue(ctx, control, [&](uint16_t choice) {
    WCHAR* text = TextBuffer(ctx);
    text[0] = 0;
    if (withText) LoadResourceString(ctx, choice, text, kTextBufferChars, 1);
    const LRESULT index = SendMessageW(WindowOf(control), addString, 0, LPARAM(text));
    if (index != error) SendMessageW(WindowOf(control), setData, WPARAM(index), LPARAM(choice));
  });
}

COLORREF ItemBackground(const ControlRecord* control, const DRAWITEMSTRUCT* item) {
  if (IsDisabled(control)) return GetSysColor(COLOR_BTNFACE);
  return GetSysColor((item->itemState & ODS_SELECTED) ? COLOR_HIGHLIGHT : COLOR_WINDOW);
}

// A picture in the item's left square, drawn into the item's device context.
void DrawItemSquarePicture(SettingsContext* ctx, PageRecord* page, ControlRecord* control, const DRAWITEMSTRUCT* item,
                           unsigned pictureId) {
  const RECT& r = item->rcItem;
  RECT square{r.left, r.top, r.left + (r.bottom - r.top), r.bottom};
  PictureState& pictures = ctx->workArea->pictures;
  pictures.sharedTarget = item->hDC;
  DrawPicture(ctx, page, control, nullptr, &square, pictureId, 1, 0);
  pictures.sharedTarget = nullptr;
}

// The text of the item, drawn from x, vertically centred and clipped to the item.
void DrawItemText(const DRAWITEMSTRUCT* item, const WCHAR* text, int x) {
  const RECT& r = item->rcItem;
  SIZE extent{};
  const int length = lstrlenW(text);
  GetTextExtentPoint32W(item->hDC, text, length, &extent);
  ExtTextOutW(item->hDC, x, r.top + (r.bottom - r.top - extent.cy) / 2, ETO_OPAQUE | ETO_CLIPPED, &r, text,
              UINT(length), nullptr);
}

// Steps 4 and 5 of an item: a greyed value with its marker, or an ordinary
// value (with its item picture where `withItemPicture`).
void DrawValueItem(SettingsContext* ctx, PageRecord* page, ControlRecord* control, const DRAWITEMSTRUCT* item,
                   bool withItemPicture) {
  const RECT& r = item->rcItem;
  const WCHAR* text = TextBuffer(ctx);
  const uint16_t choice = uint16_t(item->itemData);
  const ListDisplayRecord* display = GreyedValuesShown(control);
  if (display && display->markerPictureId && IsOptionValueHidden(control->optionNode, choice, ctx)) {
    SetTextColor(item->hDC, GetSysColor(COLOR_GRAYTEXT));
    DrawItemText(item, text, r.left + (r.bottom - r.top));
    DrawItemSquarePicture(ctx, page, control, item, display->markerPictureId);
    return;
  }
  const uint16_t picture = withItemPicture ? GetListItemPictureId(control, choice) : 0;
  int colour = COLOR_MENUTEXT;
  if (IsDisabled(control)) colour = COLOR_GRAYTEXT;
  else if (item->itemState & ODS_SELECTED) colour = COLOR_HIGHLIGHTTEXT;
  SetTextColor(item->hDC, GetSysColor(colour));
  if (!picture) {
    DrawItemText(item, text, r.left);
    return;
  }
  DrawItemText(item, text, r.left + (r.bottom - r.top));
  DrawItemSquarePicture(ctx, page, control, item, picture);
}

void DrawFocusIfAsked(const DRAWITEMSTRUCT* item) {
  if ((item->itemAction & ODA_FOCUS) || (item->itemState & ODS_FOCUS)) DrawFocusRect(item->hDC, &item->rcItem);
}

// The tooltip of the selected item of a dropped-down list, beside the list.
void ShowDroppedItemTooltip(SettingsContext* ctx, ControlRecord* control, PageRecord* page,
                            const DRAWITEMSTRUCT* item) {
  if (!(item->itemState & ODS_SELECTED) || IsDisabled(control)) return;
  if (!SendMessageW(WindowOf(control), CB_GETDROPPEDSTATE, 0, 0)) return;
  RECT combo{};
  GetWindowRect(WindowOf(control), &combo);
  POINT at{combo.right, combo.bottom + item->rcItem.top};
  HWND pageWindow = GetPageWindow(page);
  ScreenToClient(pageWindow, &at);
  ShowTooltip(ctx, control, pageWindow, at.x, at.y, int(item->itemID));
}

}  // namespace

void SelectListItemByData(HWND list, uint32_t data) {
  if (list) SelectItemByData(list, kListItems, data);
}

int GetOfferedChoices(SettingsContext* ctx, const ControlRecord* control, uint16_t* out, int capacity) {
  int count = 0;
  if (!control || !out) return 0;
  ForEachOfferedValue(ctx, control, [&](uint16_t choice) {
    if (count < capacity) out[count++] = choice;
  });
  return count;
}

ZOLP_INIT_HANDLER(InitComboControl) {
  if (!FieldOf(control)) return 0;
  SendMessageW(WindowOf(control), CB_RESETCONTENT, 0, 0);
  AddOfferedItems(ctx, control, CB_ADDSTRING, CB_SETITEMDATA, CB_ERR, true);
  UpdateComboControl(ctx, page, control);
  return 0;
}

ZOLP_UPDATE_HANDLER(UpdateComboControl) {
  (void)page;
  if (FieldOf(control)) ShowChoice(WindowOf(control), kComboItems, ComboChoice(ctx, control));
}

ZOLP_UPDATE_HANDLER(UpdateOwnerDrawnCombo) {
  (void)page;
  // Only a setting changed since it was last shown moves the selection.
  if (!FieldOf(control) || (FieldOf(control)->state & 0x3) == 0) return;
  // A value the list does not hold leaves the selection as it is.
  HWND window = WindowOf(control);
  const LRESULT i = FindItemByData(window, kComboItems, ComboChoice(ctx, control));
  if (i >= 0 && SendMessageW(window, CB_GETCURSEL, 0, 0) != i) SendMessageW(window, CB_SETCURSEL, WPARAM(i), 0);
}

ZOLP_COMMAND_HANDLER(HandleComboCommand) {
  (void)lParam;
  if (!FieldOf(control)) return 0;
  HWND window = WindowOf(control);
  switch (HIWORD(wParam)) {
    case CBN_SELCHANGE: {
      // A page that is not the one shown is being filled, not chosen on.
      if (!page || page->pageId != uint16_t(ctx->currentPageId)) return 0;
      const uint32_t old = GetControlChoice(ctx, control);
      const LRESULT index = SendMessageW(window, CB_GETCURSEL, 0, 0);
      if (index == CB_ERR) return 0;
      const uint32_t chosen = uint32_t(SendMessageW(window, CB_GETITEMDATA, WPARAM(index), 0));
      if (IsRefusedValue(ctx, control, uint16_t(chosen))) {
        ShowRefusal(ctx, control);
        SelectItemByData(window, kComboItems, old);
        return 1;
      }
      if (chosen == old) {
        ApplyControlValue(ctx, page, control, 0, 0);  // the rules of the unchanged value
        return 1;
      }
      SetControlValue(ctx, page, control, chosen);
      if (GetControlChoice(ctx, control) != old) BroadcastModuleEvent(ctx, kComboChoiceChanged, control);
      return 1;
    }
    case CBN_DROPDOWN: {
      const LRESULT selected = SendMessageW(window, CB_GETCURSEL, 0, 0);
      if (selected >= 1 && selected <= 3) PostMessageW(window, kComboDroppedDown, 0, 0);
      return 0;
    }
    default: return 0;
  }
}

ZOLP_MESSAGE_HANDLER(DrawComboItem) {
  (void)wParam;
  if (message != WM_DRAWITEM || !FieldOf(control)) return 0;
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  if (!item) return 0;
  if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    WCHAR* text = TextBuffer(ctx);
    text[0] = 0;
    const COLORREF savedBack = SetBkColor(item->hDC, ItemBackground(control, item));
    ShowDroppedItemTooltip(ctx, control, page, item);
    // An item of -1 (no selection) has no text.
    if (item->itemID != UINT(-1)) SendMessageW(WindowOf(control), CB_GETLBTEXT, item->itemID, LPARAM(text));
    DrawValueItem(ctx, page, control, item, true);
    SetTextColor(item->hDC, GetSysColor(COLOR_MENUTEXT));
    SetBkColor(item->hDC, savedBack);
  }
  DrawFocusIfAsked(item);
  return 1;
}

ZOLP_INIT_HANDLER(InitListBox) {
  (void)page;
  if (!FieldOf(control)) return 0;
  SendMessageW(WindowOf(control), LB_RESETCONTENT, 0, 0);
  AddOfferedItems(ctx, control, LB_ADDSTRING, LB_SETITEMDATA, LB_ERR, true);
  return 0;
}

ZOLP_INIT_HANDLER(InitOwnerDrawnList) {
  if (!FieldOf(control)) return 0;
  // A list laid out in columns (the picture lists set their items side by
  // side) takes its cells' width; the list would keep a width of its own.
  HWND window = WindowOf(control);
  const ItemMetricsRow* metrics = FindItemMetrics(control->controlId);
  if (metrics && metrics->cellWidth > 0 && (GetWindowLongPtrW(window, GWL_STYLE) & LBS_MULTICOLUMN))
    SendMessageW(window, LB_SETCOLUMNWIDTH, WPARAM(metrics->cellWidth), 0);
  SendMessageW(window, LB_RESETCONTENT, 0, 0);
  AddOfferedItems(ctx, control, LB_ADDSTRING, LB_SETITEMDATA, LB_ERR, false);
  UpdateListBox(ctx, page, control);
  return 0;
}

ZOLP_UPDATE_HANDLER(UpdateListBox) {
  (void)page;
  // All 32 bits of the choice count here.
  if (FieldOf(control)) ShowChoice(WindowOf(control), kListItems, GetFieldChoice(ctx, FieldOf(control)));
}

ZOLP_COMMAND_HANDLER(ListBoxCommand) {
  (void)lParam;
  if (!FieldOf(control) || HIWORD(wParam) != LBN_SELCHANGE) return 0;
  HWND window = WindowOf(control);
  const LRESULT index = SendMessageW(window, LB_GETCURSEL, 0, 0);
  if (index == LB_ERR) return 0;
  const uint32_t old = GetControlChoice(ctx, control);
  const uint32_t chosen = uint32_t(SendMessageW(window, LB_GETITEMDATA, WPARAM(index), 0));
  if (chosen == old) return 0;
  if (IsRefusedValue(ctx, control, uint16_t(chosen))) {
    ShowRefusal(ctx, control);
    SelectItemByData(window, kListItems, old);
    return 1;
  }
  SetControlValue(ctx, page, control, chosen);
  return 1;
}

ZOLP_MESSAGE_HANDLER(OwnerDrawnListMessage) {
  (void)wParam;
  if (!FieldOf(control)) return 0;
  if (message == WM_CTLCOLORLISTBOX) {
    if (HWND(lParam) != WindowOf(control)) return 0;
    HGDIOBJ brush = IsDisabled(control) ? HGDIOBJ(ctx->workArea->buttonFaceBrush) : GetStockObject(WHITE_BRUSH);
    SetWindowLongPtrW(GetPageWindow(page), DWLP_MSGRESULT, LONG_PTR(brush));
    return 1;
  }
  if (message != WM_DRAWITEM) return 0;
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  if (!item) return 0;
  if ((item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) && item->itemData != 0) {
    const COLORREF background = ItemBackground(control, item);
    HBRUSH fill = CreateSolidBrush(background);
    FillRect(item->hDC, &item->rcItem, fill);
    DeleteObject(fill);
    if (control->flagWord & kControlPictureList) {
      PictureState& pictures = ctx->workArea->pictures;
      const COLORREF savedBack = pictures.background;
      pictures.background = background;
      RECT r = item->rcItem;
      DrawLayeredPicture(ctx, page, control, item->hDC, &r, 0, 0, MAKEINTRESOURCEW(uint16_t(item->itemData)), 9, 0);
      pictures.background = savedBack;
    } else {
      const COLORREF savedBack = SetBkColor(item->hDC, background);
      WCHAR* text = TextBuffer(ctx);
      text[0] = 0;
      SendMessageW(WindowOf(control), LB_GETTEXT, item->itemID, LPARAM(text));
      DrawValueItem(ctx, page, control, item, false);
      SetTextColor(item->hDC, GetSysColor(COLOR_MENUTEXT));
      SetBkColor(item->hDC, savedBack);
    }
  }
  DrawFocusIfAsked(item);
  return 1;
}
