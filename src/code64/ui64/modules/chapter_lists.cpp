// The owner-drawn chapter lists and the tray combos of the inserted-sheet
// dialogs, with the marks of the trays the printer sets apart for them.
#include <algorithm>
#include <iterator>
#include "persistence/modules/chapter_module.h"
#include "persistence/system/resource_strings.h"
#include "settings/catalogue/catalogue.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/records/record_members.h"
#include "ui64/controls/list_controls.h"
#include "ui64/modules/chapter_dialogs.h"

namespace {

// Column starts in 320ths of the row's width.
constexpr int kColumnStarts[] = {24, 50, 142, 246};
// Each start opens a further column after the first, which begins at the row's left edge, so four
// starts make five columns.
constexpr int kColumnCount = int(std::size(kColumnStarts)) + 1;
constexpr int kRowTextChars = 128;
// Choices a tray combo can list.
constexpr int kMaxTrayChoices = 128;

// Indexed by the entry's kind, so the order must follow the kind values; kind 1 shows text 907.
constexpr UINT kKindTexts[] = {906, 907, 908, 13770};
constexpr UINT kPrintTexts[] = {915, 909, 910};

// The three default chapter trays with their bidirectional bit, their set
// of trays apart and their mark.
struct ChapterTrayMark {
  // Holds a field value, not a choice id, so a choice must be converted before it is compared with
  // it.
  uint16_t defaultTrayField;
  BYTE bidiBit;
  // A bit set with one bit per tray index.
  uint16_t separateField;
  UINT markId;
};
constexpr ChapterTrayMark kChapterTrayMarks[] = {
    {kField_zdmChapterDefTray1, 0x04, kField_zdmTrayChapterSep1, 912},
    {kField_zdmChapterDefTray2, 0x08, kField_zdmTrayChapterSep2, 913},
    {kField_zdmChapterDefTray3, 0x10, kField_zdmTrayChapterSep3, 914},
};

void LoadText(SettingsContext* ctx, UINT id, WCHAR* text) {
  text[0] = 0;
  // An id of 0 means no text and leaves the buffer empty; the buffer must hold kRowTextChars
  // characters.
  if (id) LoadResourceString(ctx, id, text, kRowTextChars, 1);
}

// The item text: the choice's name, then three blanks and the mark.
void AddTrayItem(SettingsContext* ctx, HWND combo, uint16_t choice, UINT markId) {
  WCHAR text[kRowTextChars * 2] = {};
  LoadResourceString(ctx, choice, text, kRowTextChars, 1);
  if (markId) {
    WCHAR mark[kRowTextChars];
    LoadText(ctx, markId, mark);
    lstrcatW(text, u"   ");
    lstrcatW(text, mark);
  }
  // The choice travels as item data, so it can be read back whatever mark the text carries. A
  // negative index means the item was not added.
  LRESULT index = SendMessageW(combo, CB_ADDSTRING, 0, LPARAM(text));
  if (index >= 0) SendMessageW(combo, CB_SETITEMDATA, WPARAM(index), LPARAM(choice));
}

// The row's texts, one per column.
void RowTexts(SettingsContext* ctx, PageRecord* page, int row, WCHAR (*columns)[kRowTextChars]) {
  // Cleared first because the early returns below leave columns unfilled, and the caller draws all
  // of them.
  for (int c = 0; c < kColumnCount; ++c) columns[c][0] = 0;
  StringCchPrintfW(columns[0], kRowTextChars, u"%d", row + 1);
  const ChapterEntry* entry = GetChapterEntry(ctx, row);
  // An unused row shows only its number.
  if (!entry || entry->page == 0) return;
  if (entry->kind == kChapterKindRange) lstrcpynW(columns[1], entry->pageRange, kChapterRangeChars);
  else StringCchPrintfW(columns[1], kRowTextChars, u"%d", entry->page);
  // A kind outside the table gives id 0 and so a blank column instead of a read past the end.
  LoadText(ctx, entry->kind < std::size(kKindTexts) ? kKindTexts[entry->kind] : 0, columns[2]);
  // Only these two kinds show a tray and a print setting; the last two columns stay blank for
  // others.
  if (entry->kind != kChapterKindCopy && entry->kind != kChapterKindRange) return;
  // The tray's name is the choice of the tray combo's field.
  ControlRecord* combo = FindControlByControlId(ctx, FindPageById(ctx, kDialog_DIALOG_CHAPTER), kControl_CHAPTER_CHOICE_TRAY);
  FieldEntry* field = combo && combo->window ? combo->field.entry : FindFieldDescriptor(ctx, kField_wdmChapterTray);
  // The entry stores a field value; the matching choice id is also the id of the tray's name.
  LoadText(ctx, FieldValueToChoice(ctx, field, entry->tray), columns[3]);
  LoadText(ctx, entry->print < std::size(kPrintTexts) ? kPrintTexts[entry->print] : 0, columns[4]);
  (void)page;
}

}  // namespace

void DrawChapterListItem(SettingsContext* ctx, PageRecord* page, ControlRecord*, const DRAWITEMSTRUCT* item) {
  // An item id of -1 stands for no item, as in an empty list.
  if (!item || int(item->itemID) < 0) return;
  if (!(item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
    // DrawFocusRect inverts pixels, so a second call removes the frame and a pure focus change
    // needs no repaint.
    if (item->itemAction & ODA_FOCUS) DrawFocusRect(item->hDC, &item->rcItem);
    return;
  }
  HDC dc = item->hDC;
  // On this page the row is greyed and a selection is not highlighted.
  bool readOnly = page && page->pageId == kDialog_CVRMARK;
  bool selected = (item->itemState & ODS_SELECTED) != 0;
  int background = readOnly ? COLOR_BTNFACE : selected ? COLOR_HIGHLIGHT
                                                       : COLOR_WINDOW;
  int foreground = readOnly ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT
                                                        : COLOR_MENUTEXT;
  COLORREF oldBackground = SetBkColor(dc, GetSysColor(background));
  SetTextColor(dc, GetSysColor(foreground));
  RECT row = item->rcItem;
  FillRect(dc, &row, GetSysColorBrush(background));

  WCHAR columns[kColumnCount][kRowTextChars];
  RowTexts(ctx, page, int(item->itemID), columns);
  int width = row.right + row.left;
  int starts[kColumnCount + 1] = {row.left};
  // Multiplying first keeps the integer division exact enough: a row from 0 to 640 gets starts 0,
  // 48, 100, 284 and 492.
  for (int c = 0; c < int(std::size(kColumnStarts)); ++c) starts[c + 1] = width * kColumnStarts[c] / 320;
  // The closing edge lets the last column read starts[c + 1] like the others.
  starts[kColumnCount] = row.right;
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  int y = row.top + (row.bottom - row.top - metrics.tmHeight) / 2;
  for (int c = 0; c < kColumnCount; ++c) {
    // The cell stops one pixel short of the next column, leaving room for the separator; max keeps
    // a very narrow cell from having its right edge before its left.
    RECT cell{starts[c], row.top, std::max(starts[c], starts[c + 1] - 1), row.bottom};
    ExtTextOutW(dc, cell.left, y, ETO_OPAQUE | ETO_CLIPPED, &cell, columns[c], UINT(lstrlenW(columns[c])), nullptr);
    if (c > 0) {
      MoveToEx(dc, starts[c] - 1, row.top, nullptr);
      LineTo(dc, starts[c] - 1, row.bottom);
    }
  }
  // Drawn after the cells, whose opaque backgrounds would otherwise cover the line.
  MoveToEx(dc, row.left, row.bottom - 1, nullptr);
  LineTo(dc, row.right, row.bottom - 1);
  SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
  SetBkColor(dc, oldBackground);
  if ((item->itemAction & ODA_FOCUS) || (item->itemState & ODS_FOCUS)) DrawFocusRect(dc, &row);
}

void FillDefaultTrayCombo(SettingsContext* ctx, PageRecord* page, ControlRecord* combo, uint16_t defaultTrayField,
                          uint32_t bidiBit, UINT markId) {
  if (!combo || !combo->window) return;
  SendMessageW(combo->window, CB_RESETCONTENT, 0, 0);
  uint16_t choices[kMaxTrayChoices];
  int count = GetOfferedChoices(ctx, combo, choices, kMaxTrayChoices);
  FieldEntry* field = combo->field.entry;
  bool marked = (GetBidiFunc(ctx) & bidiBit) != 0;
  uint32_t defaultTray = uint32_t(GetOptionValue(ctx, defaultTrayField));
  for (int i = 0; i < count; ++i) {
    // Both sides are field values here. Without the printer's bidirectional bit no item is marked.
    bool isDefault = marked && ChoiceToFieldValue(ctx, field, choices[i]) == defaultTray;
    AddTrayItem(ctx, combo->window, choices[i], isDefault ? markId : 0);
  }
  UpdateComboControl(ctx, page, combo);
}

void FillChapterTrayCombo(SettingsContext* ctx, PageRecord* page, ControlRecord* combo) {
  if (!combo || !combo->window) return;
  SendMessageW(combo->window, CB_RESETCONTENT, 0, 0);
  // The limit keeps the count within the mark table: a setting of 5 counts as 3.
  int defaults = std::clamp(int(GetOptionValue(ctx, kField_wdmChapterTrayMax)), 0, int(std::size(kChapterTrayMarks)));
  uint16_t choices[kMaxTrayChoices];
  int count = GetOfferedChoices(ctx, combo, choices, kMaxTrayChoices);
  FieldEntry* field = combo->field.entry;
  BYTE bidi = GetBidiFunc(ctx);
  for (int i = 0; i < count; ++i) {
    uint32_t value = ChoiceToFieldValue(ctx, field, choices[i]);
    // Tray index 3 gives bit 8; the mask keeps the shift below 32, where it is defined.
    uint32_t trayBit = 1u << (MapTrayChoiceToIndex(choices[i]) & 31);
    UINT mark = 0;
    // The first match wins, so a tray that fits both the first and second rows gets mark 912.
    for (int d = 0; d < int(std::size(kChapterTrayMarks)) && !mark; ++d) {
      const ChapterTrayMark& m = kChapterTrayMarks[d];
      uint32_t defaultTray = d < defaults ? uint32_t(GetOptionValue(ctx, m.defaultTrayField)) : 0;
      bool byPrinter = d < defaults && value == defaultTray && (bidi & m.bidiBit);
      // This test ignores both the default count and the bidirectional bits, so a tray set apart
      // is marked even when no default trays are in use.
      bool setApart = (uint32_t(GetOptionValue(ctx, m.separateField)) & trayBit) != 0;
      if (byPrinter || setApart) mark = m.markId;
    }
    AddTrayItem(ctx, combo->window, choices[i], mark);
  }
  // Runs last, once the combo holds its new items.
  UpdateComboControl(ctx, page, combo);
}
