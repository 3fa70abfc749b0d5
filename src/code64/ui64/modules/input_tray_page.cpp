// The input-tray module's window messages: it takes over the installed-option
// list and the tray list of the device option page. Every value lives in the
// printer-configuration fields; the page's controls are bound to work fields
// that hold only what is on screen.
#include "ui64/modules/input_tray_page.h"
#include <commctrl.h>
#include <prsht.h>
#include <string>
#include <vector>
#include "description/evaluator/evaluator.h"
#include "description/option_model/option_model_access.h"
#include "persistence/devmode/default_devmode.h"
#include "persistence/modules/chapter_module.h"
#include "persistence/system/resource_strings.h"
#include "settings/catalogue/catalogue.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/catalogue/model_choice_overrides.h"
#include "settings/context/context.h"
#include "settings/context/feature_modules.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "ui64/controls/control_dispatch.h"
#include "ui64/controls/picture_drawing.h"
#include "ui64/controls/picture_table.h"
#include "ui64/modules/module_procedures.h"
#include "ui64/modules/option_check_table.h"
#include "ui64/modules/tray_static_text.h"
#include "ui64/resources/model_string_ids.h"
#include "ui64/services/control_lookups.h"
#include "ui64/services/value_texts.h"
#include "ui64/sheets/page_refresh.h"

namespace {

// The two radio ids double as choice values: the pair's choice is the id of the checked button,
// while the tray fields hold 0 for portrait and another value for landscape.
constexpr uint16_t kPortraitRadio = 2173, kLandscapeRadio = 2175;

// Column order is name, paper size, orientation picture, paper media. InsertColumns takes the
// titles in this order and the switch in DrawTrayRow relies on it.
constexpr int kTrayColumns = 4;
// Picture ids of the drawn check box. DrawOptionEntry first settles on off or on, then swaps in
// the grey partner.
constexpr int kBoxOff = 7001, kBoxOffGrey = 7002, kBoxOn = 7003, kBoxOnGrey = 7004;
// The remote-line options, grey while no remote line is installed.
constexpr ULONG_PTR kFirstRemoteOption = 285, kLastRemoteOption = 288;
// The tray list's choice before a tray is listed.
constexpr uint32_t kNoTrayListed = 2;
// Packed like the wParam of a WM_COMMAND, with the notification code in the high word. The low
// word, where the control id would stand, is left 0.
constexpr WPARAM kListSelectionChanged = WPARAM(LBN_SELCHANGE) << 16;

// Gives 0 when no model information is loaded, and the option table is then looked up with 0.
uint32_t ModelCode(const SettingsContext* ctx) { return ctx->modelInfo ? uint32_t(ctx->modelInfo->modelCode) : 0; }

bool IsDisabled(const ControlRecord* control) { return (control->state & kControlDisabledBits) != 0; }

// An entry with two fields counts as on only while both hold their values. With just the first one
// matching it is drawn off, and a click switches it on. A second field id of 0 means there is
// none.
bool IsOn(SettingsContext* ctx, const OptionCheckRow* row) {
  if (GetOptionChoice(ctx, row->fieldId) != uint32_t(row->value)) return false;
  return !row->secondFieldId || GetOptionChoice(ctx, row->secondFieldId) == uint32_t(row->secondValue);
}

// A row may name one field value that bars it. A barred row is drawn grey and ToggleOptionEntry
// leaves its fields alone.
bool IsBarred(SettingsContext* ctx, const OptionCheckRow* row) {
  return row->barring && GetOptionChoice(ctx, row->barring->fieldId) == uint32_t(row->barring->value);
}

// Writes the row's own one or two fields, which is exactly what IsOn tests. The row's switchOn
// list is not written here; ToggleOptionEntry does that through SetListedFields.
void SwitchOn(SettingsContext* ctx, const OptionCheckRow* row) {
  SetOptionChoice(ctx, row->fieldId, uint32_t(row->value));
  if (row->secondFieldId) SetOptionChoice(ctx, row->secondFieldId, uint32_t(row->secondValue));
}

// The list ends at the entry whose field id is 0; a null list is accepted and sets nothing.
void SetListedFields(SettingsContext* ctx, const OptionFieldValue* list) {
  for (; list && list->fieldId; ++list) SetOptionChoice(ctx, list->fieldId, uint32_t(list->value));
}

// The work area's shared text buffer is overwritten by the next text loaded, so the caller gets a
// copy of its own. Clearing the first character makes id 0 give an empty string instead of the
// previous text.
std::u16string LoadText(SettingsContext* ctx, UINT id) {
  WCHAR* text = ctx->workArea->textBuffer;
  text[0] = 0;
  if (id) LoadResourceString(ctx, id, text, kTextBufferChars, 0);
  return text;
}

std::u16string ChoiceText(SettingsContext* ctx, uint32_t choice) {
  return LoadText(ctx, GetChoiceTextStringId(uint16_t(choice)));
}

// The text of a per-tray value as the combo that edits it names it.
std::u16string TrayValueText(SettingsContext* ctx, PageRecord* page, uint16_t comboId, uint16_t fieldId) {
  // The per-tray field holds a field value, not a choice, so it is translated through the field
  // entry the combo is bound to. Without the combo or its entry the text is empty and the cell is
  // drawn blank.
  ControlRecord* combo = FindControlByControlId(ctx, page, comboId);
  if (!combo || !combo->field.entry) return {};
  return ChoiceText(ctx, FieldValueToChoice(ctx, combo->field.entry, GetOptionChoice(ctx, fieldId)));
}

SIZE Extent(HDC dc, const std::u16string& text) {
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
  return size;
}

// Opaque and clipped to `cell`, from `x`, vertically centred.
void DrawCellText(HDC dc, const std::u16string& text, const RECT& cell, int x) {
  // With a cell from 20 to 40 and text 12 high, y is (60 - 12) / 2 = 24, which leaves 4 above and
  // 4 below. The opaque flag paints the rest of the cell in the background colour, so text cells
  // need no erasing first.
  const int height = Extent(dc, text).cy;
  ExtTextOutW(dc, x, (cell.top + cell.bottom - height) / 2, ETO_OPAQUE | ETO_CLIPPED, &cell, text.c_str(),
              UINT(text.size()), nullptr);
}

void FillWith(HDC dc, const RECT& rect, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

void DrawFocus(const DRAWITEMSTRUCT* item) {
  // Called after the texts and pictures, since their opaque background would cover a focus
  // rectangle drawn earlier.
  if ((item->itemAction & ODA_FOCUS) || (item->itemState & ODS_FOCUS)) DrawFocusRect(item->hDC, &item->rcItem);
}

// A picture at (x, y) of `rect`, its key pixels showing the item's background.
void DrawItemPicture(SettingsContext* ctx, PageRecord* page, ControlRecord* control, HDC dc, const RECT& rect,
                     int x, int y, int picture, DWORD flags, COLORREF background) {
  // The background colour is state shared by the work area's pictures, so it is exchanged for this
  // one call and put back. Left changed, it would carry this row's colour, such as the highlight,
  // into pictures drawn later.
  PictureState& pictures = ctx->workArea->pictures;
  const COLORREF saved = pictures.background;
  pictures.background = background;
  RECT r = rect;
  DrawLayeredPicture(ctx, page, control, dc, &r, x, y, MAKEINTRESOURCEW(picture), flags, 0);
  pictures.background = saved;
}

// No background erase is asked for, because the item drawing fills its own background; erasing
// first would only add flicker.
void Repaint(const ControlRecord* control) {
  if (control && control->window) InvalidateRect(control->window, nullptr, FALSE);
}

void MarkSheetChanged(PageRecord* page) {
  // The page's parent is the property sheet, which enables its Apply button on this message.
  if (HWND window = page ? page->window : nullptr) SendMessageW(GetParent(window), PSM_CHANGED, WPARAM(window), 0);
}

// ---- The tray list ----

ControlRecord* TrayList(SettingsContext* ctx, PageRecord* page) { return FindControlByControlId(ctx, page, kControl_OPTION_CHOICE_SOURCE); }

// The index of the tray the edit controls show.
uint16_t ShownTray(SettingsContext* ctx, PageRecord* page) {
  // The result is the offset added to the first field of every per-tray group, so the ids within a
  // group must be consecutive. It falls back to 0 when the page has no tray list.
  ControlRecord* trays = TrayList(ctx, page);
  return uint16_t(trays ? MapTrayChoiceToIndex(GetControlChoice(ctx, trays)) : 0);
}

void SetChoiceOf(SettingsContext* ctx, PageRecord* page, uint16_t controlId, uint32_t choice) {
  if (ControlRecord* control = FindControlByControlId(ctx, page, controlId)) SetControlChoice(ctx, control, choice);
}

// The edit controls show the tray of the list's choice.
void LoadShownTray(SettingsContext* ctx, PageRecord* page) {
  // The same offset serves all groups, though some are named from 0 and others from 1: index 2
  // reads kField_zdmTray1Paper + 2 as well as kField_zdmTrayOrient0 + 2. Only controls are set
  // here; the tray fields are read and not written.
  const uint16_t i = ShownTray(ctx, page);
  SetChoiceOf(ctx, page, kControl_OPTION_CHOICE_PAPERSIZE, GetOptionChoice(ctx, uint16_t(kField_zdmTray1Paper + i)));
  SetChoiceOf(ctx, page, kControl_OPTION_CHOICE_PAPERMEDIA, GetOptionChoice(ctx, uint16_t(kField_zdmTray1Media + i)));
  const bool landscape = GetOptionChoice(ctx, uint16_t(kField_zdmTrayOrient0 + i)) != 0;
  SetChoiceOf(ctx, page, kPortraitRadio, landscape ? kLandscapeRadio : kPortraitRadio);
  SetChoiceOf(ctx, page, kControl_OPTION_CHOICE_TRAYLOCK, GetOptionChoice(ctx, uint16_t(kField_zdmTrayLock0 + i)));
}

// Both sides are compared as present or absent, so a stored 2 counts as present and is not
// rewritten as 1.
void SetTrayPresent(SettingsContext* ctx, uint32_t trayIndex, bool present) {
  const uint16_t field = uint16_t(kField_zdmTrayField0 + trayIndex);
  // Written only on a change, so that an unchanged tray leaves nothing changed.
  if ((GetOptionChoice(ctx, field) != 0) != present) SetOptionChoice(ctx, field, present ? 1 : 0);
}

// A tray that the constraints take out stays present when the model lets
// another choice stand in for it, or it for another, and one of the two is
// still offered.
bool StandsInForOfferedTray(SettingsContext* ctx, const OptionNode* node, uint16_t choice) {
  // The table ends at choice id 0. The first row that names the choice on either side decides the
  // answer, and later rows are not looked at.
  for (const ModelChoiceOverride* row = GetModelChoiceOverrideTable(); row && row->choiceId; ++row) {
    if (row->choiceId != choice && row->substituteId != choice) continue;
    return !IsOptionValueDisabled(node, row->choiceId, ctx) || !IsOptionValueDisabled(node, row->substituteId, ctx);
  }
  return false;
}

void InsertColumns(SettingsContext* ctx, HWND list) {
  RECT client{};
  GetClientRect(list, &client);
  // Integer division leaves up to three pixels unused at the right: a client width of 402 gives
  // four columns of 100.
  const int width = (client.right - client.left) / kTrayColumns;
  for (int n = 0; n < kTrayColumns; ++n) {
    std::u16string title = LoadText(ctx, kString_TrayColumn + UINT(n));
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.cx = width;
    column.pszText = title.data();
    column.iSubItem = n;
    // RebuildTrayList removes the rows but not the columns, so the old column is deleted before
    // its successor goes in at the same place. Without this, each rebuild would add four more
    // columns.
    SendMessageW(list, LVM_DELETECOLUMN, WPARAM(n), 0);
    SendMessageW(list, LVM_INSERTCOLUMNW, WPARAM(n), LPARAM(&column));
  }
}

// Lists the trays the constraints leave, keeps their presence fields in step
// and makes the first listed tray the one shown. Only an empty list is built.
int BuildTrayList(SettingsContext* ctx, PageRecord* page, ControlRecord* trays) {
  HWND list = trays->window;
  // A list that already has rows is left as it is, which is why RebuildTrayList empties it first.
  // The refresh guard holds the build back as well.
  if (!list || SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) > 0 || ctx->workArea->dialogs.refreshGuard) return 1;
  InsertColumns(ctx, list);
  // This choice stays in place if the constraints leave no tray to list.
  SetControlChoice(ctx, trays, kNoTrayListed);
  const OptionNode* node = trays->optionNode;
  int count = 0;
  // Walks the values of the list's option node in the order of the description; without a node the
  // list stays empty. A choice id of 0 ends the walk.
  for (const void* value = node ? LoadRecord<OptionNode>(node).valueData : nullptr; value;
       value = GetNextValueOfListOption(node, static_cast<const OptionValue*>(value))) {
    const ValueConstraintEntry* condition = nullptr;
    const uint16_t choice = GetValueChoiceId(node, value, &condition);
    if (choice == 0) break;
    std::u16string name = ChoiceText(ctx, choice);
    const uint32_t i = MapTrayChoiceToIndex(choice);
    // A value without a condition is listed without asking the constraints. A tray taken out gets
    // no row, but its presence field is still brought up to date before the walk goes on.
    if (condition && IsOptionValueDisabled(node, choice, ctx)) {
      SetTrayPresent(ctx, i, StandsInForOfferedTray(ctx, node, choice));
      continue;
    }
    // The choice has to be set before the row's state is worked out below, so that the first row
    // goes in selected. A selection notice for that row then finds the choice already equal and
    // OnTrayListNotify reloads nothing.
    if (count == 0) SetControlChoice(ctx, trays, choice);
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
    // Counts listed trays only, so the trays skipped above leave no gaps in the row numbers.
    item.iItem = count++;
    item.pszText = name.data();
    // The row carries its choice id, from which DrawTrayRow and OnTrayListNotify find the tray;
    // the row number would not do, since skipped trays shift it.
    item.lParam = LPARAM(choice);
    item.stateMask = LVIS_SELECTED;
    item.state = choice == GetControlChoice(ctx, trays) ? LVIS_SELECTED : 0;
    SendMessageW(list, LVM_INSERTITEMW, 0, LPARAM(&item));
    SetTrayPresent(ctx, i, true);
  }
  // Comes after the loop because ShownTray reads the list's choice, which is settled there.
  LoadShownTray(ctx, page);
  return 1;
}

// Empties the tray list and builds it again through the control's attach.
void RebuildTrayList(SettingsContext* ctx, PageRecord* page) {
  ControlRecord* trays = TrayList(ctx, page);
  if (!trays) return;
  // The rows must go before the attach, as BuildTrayList returns at once when it finds any.
  if (trays->window) SendMessageW(trays->window, LVM_DELETEALLITEMS, 0, 0);
  AttachControl(ctx, page, trays);
}

int DrawTrayRow(SettingsContext* ctx, PageRecord* page, ControlRecord* trays, const DRAWITEMSTRUCT* item) {
  HDC dc = item->hDC;
  COLORREF back, fore;
  // The disabled state is tested before the selection, so a disabled list shows no highlighted
  // row.
  if (IsDisabled(trays)) {
    back = GetSysColor(COLOR_BTNFACE), fore = GetSysColor(COLOR_GRAYTEXT);
  } else if (item->itemState & ODS_SELECTED) {
    back = GetSysColor(COLOR_HIGHLIGHT), fore = GetSysColor(COLOR_HIGHLIGHTTEXT);
  } else {
    back = GetSysColor(COLOR_WINDOW), fore = GetSysColor(COLOR_MENUTEXT);
  }
  const COLORREF oldBack = SetBkColor(dc, back), oldText = SetTextColor(dc, fore);

  WCHAR name[kTextBufferChars] = {};
  LVITEMW row{};
  row.mask = LVIF_TEXT | LVIF_PARAM;
  row.iItem = int(item->itemID);
  row.pszText = name;
  row.cchTextMax = kTextBufferChars;
  SendMessageW(item->hwndItem, LVM_GETITEMW, 0, LPARAM(&row));
  // The index comes from the row being drawn, not from ShownTray, so each row shows its own tray's
  // values whichever tray is chosen.
  const uint16_t i = uint16_t(MapTrayChoiceToIndex(uint32_t(row.lParam)));

  // Cells follow the current column widths, read again for every row. With columns of 120, 80 and
  // 60, the third cell runs from 200 to 260 right of the row's left edge.
  int x = item->rcItem.left;
  for (int column = 0; column < kTrayColumns; ++column) {
    const int width = int(SendMessageW(item->hwndItem, LVM_GETCOLUMNWIDTH, WPARAM(column), 0));
    const RECT cell{x, item->rcItem.top, x + width, item->rcItem.bottom};
    switch (column) {
      case 0: DrawCellText(dc, name, cell, x); break;
      case 1: DrawCellText(dc, TrayValueText(ctx, page, kControl_OPTION_CHOICE_PAPERSIZE, uint16_t(kField_zdmTray1Paper + i)), cell, x); break;
      case 2: {
        // The picture does not fill its cell as the opaque text does, so the cell is painted
        // first.
        FillWith(dc, cell, back);
        const bool landscape = GetOptionValue(ctx, uint16_t(kField_zdmTrayOrient0 + i)) != 0;
        const bool feedsLandscape = GetOptionValue(ctx, kField_zdmMachineTypeFeed) == 1;
        // The picture depends on whether the tray's orientation agrees with the machine's feed
        // setting. With a feed value of 1, a landscape tray gets the landscape feed picture and a
        // portrait tray the portrait one; with any other value the two are exchanged.
        const int picture = landscape == feedsLandscape ? kLandscapeFeedPicture : kPortraitFeedPicture;
        // In the middle of its cell, as the tray texts of the options page centre it.
        DrawItemPicture(ctx, page, trays, dc, cell, width / 2, (cell.bottom - cell.top) / 2, picture, kPictureCentreX | kPictureCentreY, back);
        break;
      }
      default: DrawCellText(dc, TrayValueText(ctx, page, kControl_OPTION_CHOICE_PAPERMEDIA, uint16_t(kField_zdmTray1Media + i)), cell, x);
    }
    x += width;
  }
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBack);
  DrawFocus(item);
  return 1;
}

int OnTrayListNotify(SettingsContext* ctx, PageRecord* page, ControlRecord* trays, LPARAM lParam) {
  // A notification the page answers with TRUE takes the page's result word:
  // 0 lets a selection change go ahead.
  if (page && page->window) SetWindowLongPtrW(page->window, DWLP_MSGRESULT, 0);
  const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
  if (!change || change->hdr.code != LVN_ITEMCHANGED) return 1;
  // Runs for each item change, deselections included, before the choice is compared.
  ValidateModuleSettings(ctx);
  // Moving the selection reports the row that loses it as well as the one that gains it, and only
  // the latter is acted on. Comparing with the current choice keeps a repeated notice for the same
  // tray from reloading the controls.
  if ((change->uNewState & LVIS_SELECTED) && uint32_t(change->lParam) != GetControlChoice(ctx, trays)) {
    SetControlChoice(ctx, trays, uint32_t(change->lParam));
    LoadShownTray(ctx, page);
    RefreshPage(ctx, page, 0);
  }
  return 1;
}

// ---- The installed-option list ----

int DrawOptionEntry(SettingsContext* ctx, PageRecord* page, ControlRecord* list, const DRAWITEMSTRUCT* item) {
  HDC dc = item->hDC;
  int picture = kBoxOff;
  bool grey = IsDisabled(list);
  // The item data is the entry's choice id. An entry with a table row takes its state from the
  // fields; a remote option without one keeps the empty box and is merely greyed. Any other entry
  // is grey only when the whole list is disabled.
  if (const OptionCheckRow* row = FindOptionCheckRow(uint32_t(item->itemData), ModelCode(ctx))) {
    grey = grey || IsBarred(ctx, row);
    if (IsOn(ctx, row)) picture = kBoxOn;
  } else if (item->itemData >= kFirstRemoteOption && item->itemData <= kLastRemoteOption) {
    grey = grey || GetOptionValue(ctx, kField_zdmOutputOptionTypeRemote) == 0;
  }
  const COLORREF back = GetSysColor(grey ? COLOR_BTNFACE : COLOR_WINDOW);
  FillWith(dc, item->rcItem, back);
  const COLORREF oldBack = SetBkColor(dc, back);

  const std::u16string text = ChoiceText(ctx, uint32_t(item->itemData));
  const int height = Extent(dc, text).cy;
  SetTextColor(dc, GetSysColor(grey ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
  RECT clip = item->rcItem;
  // The text starts two text heights from the left to leave room for the box: 32 pixels in for
  // text 16 high.
  ExtTextOutW(dc, item->rcItem.left + 2 * height, (item->rcItem.top + item->rcItem.bottom - height) / 2,
              ETO_OPAQUE | ETO_CLIPPED, &clip, text.c_str(), UINT(text.size()), nullptr);

  if (grey) picture = picture == kBoxOn ? kBoxOnGrey : kBoxOffGrey;
  // Drawn after the text, whose opaque rectangle covers the whole item and would paint over the
  // box.
  DrawItemPicture(ctx, page, list, dc, item->rcItem, 0, 0, picture, 1, back);

  SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
  SetBkColor(dc, oldBack);
  DrawFocus(item);
  return 1;
}

// A click or a space on the option list switches the selected entry, when it
// may be switched; the list's own command, the sheet's changed mark and the
// page refresh follow in every case.
int ToggleOptionEntry(SettingsContext* ctx, PageRecord* page, ControlRecord* list) {
  HWND window = list->window;
  const LRESULT index = window ? SendMessageW(window, LB_GETCURSEL, 0, 0) : LB_ERR;
  // With no window or no selected line the row is null, as it is for an entry without a table row.
  // No field is then changed, but the steps at the end still run.
  const OptionCheckRow* row =
      index == LB_ERR ? nullptr
                      : FindOptionCheckRow(uint32_t(SendMessageW(window, LB_GETITEMDATA, WPARAM(index), 0)),
                                           ModelCode(ctx));
  if (row && !IsDisabled(list) && !IsBarred(ctx, row)) {
    const OptionFieldValue* listed = row->switchOn;
    if (IsOn(ctx, row)) {
      // The on value is taken to be 0 or 1 and is flipped: a row that is on at 1 gets 0, and one
      // that is on at 0 gets 1. The second field is left alone, since a changed first field is
      // enough for IsOn to report off.
      SetOptionChoice(ctx, row->fieldId, uint32_t(1 - row->value));
      listed = row->switchOff;
    } else {
      SwitchOn(ctx, row);
    }
    SetListedFields(ctx, listed);
    // Runs after the listed fields are written, because it judges the rows by the fields' current
    // values. The toggled row is passed along so that an option just switched off is not chosen
    // again to meet a need.
    const int flags = EnforceRequiredOptions(ctx, row);
    if (row->repaint || (flags & kRepaintOptionList)) Repaint(list);
    // Presence of trays may depend on the options just changed, so the rebuild waits until the
    // last field is set.
    if (row->relistTrays || (flags & kRelistTrays)) RebuildTrayList(ctx, page);
  }
  SetControlChoice(ctx, list, 0);
  DispatchControlCommand(ctx, page, list, kListSelectionChanged, 0);
  MarkSheetChanged(page);
  RefreshPage(ctx, page, 0);
  return 0;
}

// ---- The edit controls of the shown tray ----

int OnOrientation(SettingsContext* ctx, PageRecord* page, ControlRecord* radio, UINT message, WPARAM wParam,
                  LPARAM lParam) {
  // Serves two messages. A command dispatches the click, stores the orientation and refreshes the
  // page; a paint only brings the field into step with the radios and returns 0.
  const bool command = message == WM_COMMAND;
  if (command) DispatchControlCommand(ctx, page, radio, wParam, lParam);
  ControlRecord* portrait = FindControlByControlId(ctx, page, kPortraitRadio);
  // Whatever is not the portrait id counts as landscape: 2173 gives 0 and 2175 gives 1. If the
  // portrait radio is not on the page, the radio that got the message is asked.
  const uint32_t orientation = GetControlChoice(ctx, portrait ? portrait : radio) == kPortraitRadio ? 0 : 1;
  const uint16_t field = uint16_t(kField_zdmTrayOrient0 + ShownTray(ctx, page));
  // On a paint the field is written only when it differs; otherwise each paint of a radio would
  // store the value and repaint the tray list for nothing.
  if (command || orientation != GetOptionChoice(ctx, field)) {
    SetOptionChoice(ctx, field, orientation);
    Repaint(TrayList(ctx, page));
  }
  if (!command) return 0;
  MarkSheetChanged(page);
  RefreshPage(ctx, page, 1);
  return 1;
}

// Combo or check box: the control's choice goes to the shown tray's field.
int StoreIntoShownTray(SettingsContext* ctx, PageRecord* page, ControlRecord* control, uint16_t firstField,
                       WPARAM wParam, LPARAM lParam) {
  // The dispatch comes first, so the choice read on the next line is the one in force after the
  // command.
  DispatchControlCommand(ctx, page, control, wParam, lParam);
  SetOptionChoice(ctx, uint16_t(firstField + ShownTray(ctx, page)), GetControlChoice(ctx, control));
  Repaint(TrayList(ctx, page));
  return 1;
}

// ---- Restore Defaults ----

// The per-tray settings the tray list and the edit controls show.
constexpr uint16_t kFirstTrayFields[] = {kField_zdmTrayOrient0, kField_zdmTray1Paper, kField_zdmTray1Media,
                                         kField_zdmTrayLock0};
// Length of each group above; the four groups together add 4 * 32 = 128 field ids to the restored
// set.
constexpr uint16_t kTrayFieldCount = 32;

// Only the ids are taken, as the values come from the defaults. A field named in both the switchOn
// and switchOff lists is added twice.
void AddListedFields(std::vector<uint16_t>& fields, const OptionFieldValue* list) {
  for (; list && list->fieldId; ++list) fields.push_back(list->fieldId);
}

// The settings the page shows: the installed options (with the fields their
// switching sets), the memory and each tray's paper, media, orientation and lock.
std::vector<uint16_t> ShownDeviceFields(SettingsContext* ctx, PageRecord* page) {
  std::vector<uint16_t> fields;
  for (const OptionCheckRow* row = GetOptionCheckTable(ModelCode(ctx)); row && row->choiceId; ++row) {
    fields.push_back(row->fieldId);
    if (row->secondFieldId) fields.push_back(row->secondFieldId);
    AddListedFields(fields, row->switchOn);
    AddListedFields(fields, row->switchOff);
  }
  // The memory setting has no row in the option table, so its field is found through the control
  // bound to it and left out when that control or its entry is missing.
  if (ControlRecord* memory = FindControlByControlId(ctx, page, kControl_OPTION_CHOICE_TOTALRAM);
      memory && memory->field.entry)
    fields.push_back(uint16_t(memory->field.entry->id));
  for (uint16_t first : kFirstTrayFields)
    for (uint16_t i = 0; i < kTrayFieldCount; ++i) fields.push_back(uint16_t(first + i));
  return fields;
}

// Every setting the page shows as a newly installed printer has it: the
// model's defaults, built into a record of their own (the printer's stored
// settings hold the configuration being undone).
void RestoreShownDeviceSettings(SettingsContext* ctx, PageRecord* page) {
  const std::vector<uint16_t> fields = ShownDeviceFields(ctx, page);
  RestoreFieldsToDefaults(ctx, fields.data(), fields.size(), true);
}

int OnDefaultButton(SettingsContext* ctx, PageRecord* page, ControlRecord* button, WPARAM wParam, LPARAM lParam) {
  // The order matters: the fields are restored before the option list is repainted and the tray
  // list rebuilt, because both are drawn from the fields and the trays offered depend on the
  // constraints.
  DispatchControlCommand(ctx, page, button, wParam, lParam);
  RestoreShownDeviceSettings(ctx, page);
  MarkSheetChanged(page);
  Repaint(FindControlByControlId(ctx, page, kControl_OPTION_CHOICE_OPTION));
  RebuildTrayList(ctx, page);
  RefreshPage(ctx, page, 1);
  return 1;
}

}  // namespace

// Looks for options that are on while none of the options they require is, and switches one of
// those on. The table is walked once, so a row switched on here has its own needs checked in this
// call only if it stands later in the table. The returned flags tell the caller which lists to
// redraw.
int EnforceRequiredOptions(SettingsContext* ctx, const OptionCheckRow* toggled) {
  const uint32_t model = ModelCode(ctx);
  int flags = 0;
  for (const OptionCheckRow* row = GetOptionCheckTable(model); row->choiceId; ++row) {
    const OptionFieldValue* needs = row->requiresOneOf;
    if (!needs || !needs->fieldId || !IsOn(ctx, row)) continue;
    bool met = false;
    for (const OptionFieldValue* each = needs; each->fieldId && !met; ++each) {
      // In this list the value is the choice id of another option row, not a field value; the
      // field id serves to mark the end.
      const OptionCheckRow* other = FindOptionCheckRow(uint32_t(each->value), model);
      met = other && IsOn(ctx, other);
    }
    if (met) continue;
    // The first alternative is preferred unless it is the row just toggled. If A needs B or C and
    // B was switched off, C is switched on; without a second alternative no option is switched on.
    const OptionCheckRow* chosen = FindOptionCheckRow(uint32_t(needs[0].value), model);
    if (!chosen || chosen == toggled)
      chosen = needs[1].fieldId ? FindOptionCheckRow(uint32_t(needs[1].value), model) : nullptr;
    if (!chosen) continue;
    SwitchOn(ctx, chosen);
    if (chosen->relistTrays) flags |= kRelistTrays;
    if (chosen->repaint) flags |= kRepaintOptionList;
  }
  return flags;
}

int HandleOptionPageControl(SettingsContext* ctx, PageRecord* page, ControlRecord* control, UINT message,
                            WPARAM wParam, LPARAM lParam) {
  if (!ctx || !control) return 0;
  // Both messages carry the control's id in the low word of wParam, so those meant for another
  // control are turned away here.
  if ((message == WM_COMMAND || message == WM_NOTIFY) && LOWORD(wParam) != control->controlId) return 0;
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  // The message is tested before the item is read, since lParam is a drawing record only for
  // WM_DRAWITEM. A request that reports nothing but a focus change does not count as drawing.
  const bool drawsItem = message == WM_DRAWITEM && item && (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT));
  switch (control->controlId) {
    case kControl_OPTION_CHOICE_OPTION:
      if (drawsItem) return item->itemData ? DrawOptionEntry(ctx, page, control, item) : 0;
      // The list box moves its selection when the button goes down, so at the release LB_GETCURSEL
      // already gives the clicked entry.
      if (message == WM_LBUTTONUP || (message == WM_CHAR && wParam == VK_SPACE))
        return ToggleOptionEntry(ctx, page, control);
      return 0;
    case kControl_OPTION_CHOICE_SOURCE:
      if (message == WM_INITDIALOG) return BuildTrayList(ctx, page, control);
      if (drawsItem) return DrawTrayRow(ctx, page, control, item);
      if (message == WM_NOTIFY) return OnTrayListNotify(ctx, page, control, lParam);
      return message == WM_COMMAND ? 1 : 0;
    case kControl_OPTION_CHOICE_PAPERSIZE:
    case kControl_OPTION_CHOICE_PAPERMEDIA:
      // Other combo notifications, such as opening the drop-down, answer 0 and store nothing.
      if (message != WM_COMMAND || HIWORD(wParam) != CBN_SELCHANGE) return 0;
      return StoreIntoShownTray(ctx, page, control,
                                control->controlId == kControl_OPTION_CHOICE_PAPERSIZE ? kField_zdmTray1Paper : kField_zdmTray1Media,
                                wParam, lParam);
    case kPortraitRadio:
    case kLandscapeRadio:
      // WM_PAINT is let through so that OnOrientation can bring the tray's field into step with
      // the radios without a click.
      if (message != WM_COMMAND && message != WM_PAINT) return 0;
      return OnOrientation(ctx, page, control, message, wParam, lParam);
    case kControl_OPTION_CHOICE_TRAYLOCK:
      return message == WM_COMMAND ? StoreIntoShownTray(ctx, page, control, kField_zdmTrayLock0, wParam, lParam) : 0;
    case kControl_OPTION_BUTTON_DEFAULT: return message == WM_COMMAND ? OnDefaultButton(ctx, page, control, wParam, lParam) : 0;
    default: return 0;
  }
}

int InputTrayMessageProc(SettingsContext* ctx, void* page, void* control, UINT message, WPARAM wParam,
                         LPARAM lParam, void*) {
  auto* record = static_cast<PageRecord*>(page);
  // Control ids are compared only after the page is known to be the device option page; a null
  // page or any other dialog answers 0.
  if (!record || record->pageId != kDialog_DIALOG_OPTION) return 0;
  return HandleOptionPageControl(ctx, record, static_cast<ControlRecord*>(control), message, wParam, lParam);
}
