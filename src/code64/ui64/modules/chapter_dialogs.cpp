// The chapter dialog: pages added from the page-range text, entries deleted
// after their confirmation, the trays the list uses, and the snapshot of the
// list that the settings undo takes with the record.
#include "ui64/modules/chapter_dialogs.h"
#include <algorithm>
#include <cstring>
#include <iterator>
#include "persistence/modules/general_module.h"
#include "persistence/modules/module_hooks.h"
#include "persistence/user_lists/list_settings.h"
#include "settings/catalogue/catalogue.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/context/feature_modules.h"
#include "settings/context/module_events.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/library/global_memory.h"
#include "ui64/modules/module_procedures.h"
#include "ui64/modules/page_ranges.h"
#include "ui64/modules/tray_static_text.h"
#include "ui64/services/message_boxes.h"
#include "ui64/sheets/page_refresh.h"

namespace {

constexpr uint16_t kChaptersCheck = 2726;
constexpr uint64_t kAutomaticTray = 7;
constexpr UINT kDocumentTrayUsed = 10074;

// The tray combos of the cover-type dialogs and the default tray each marks.
struct CoverTrayCombo {
  // Control ids are looked up without the page, so one row serves its control on whichever
  // cover-type dialog holds it.
  uint16_t controlId;
  uint16_t defaultTrayField;
  uint32_t bidiBit;
  UINT markId;
};
constexpr CoverTrayCombo kCoverTrayCombos[] = {
    {2440, kField_zdmCoverDefTray, 0x01, 916},
    {2752, kField_zdmCoverDefTray, 0x01, 916},
    {2443, kField_zdmMPDefTray, 0x02, 911},
    {2846, kField_zdmReverseCoverDefTray, 0x40, 919},
};
constexpr uint16_t kCommandAdd = 300, kCommandDelete = 301, kCommandDeleteAll = 302;
constexpr UINT kConfirmDelete = 10064, kConfirmDeleteAll = 12001;
// Values of the record id in the dialog-button event: OK settles the trays, Cancel puts the entry
// count back.
constexpr uint64_t kOutcomeOk = 1, kOutcomeCancel = 2;
// A page-range text of wdmChapterPage, with room to spare.
constexpr int kPageTextChars = 1024;

// The chapter list as the undo level saw it; its size travels with it,
// because wdmChapterMax may change between two snapshots.
struct ChapterSnapshot {
  // Number of entries held, which is also the limit when they are copied back.
  int32_t count;
  int32_t reserved;
  // First element of a run that extends past the struct: the block is allocated as the offset of
  // this member plus one ChapterEntry per place, so sizeof(ChapterSnapshot) is not its size.
  ChapterEntry entries[1];
};

// Null when the page is null, lacks the control or has not created its window; the callers below
// rely on this instead of checking the page themselves.
HWND ChapterListWindow(SettingsContext* ctx, PageRecord* page) {
  ControlRecord* list = page ? FindControlByControlId(ctx, page, kControl_CHAPTER_CHOICE_CHAPTER) : nullptr;
  return list ? list->window : nullptr;
}

void SelectAndRedraw(SettingsContext* ctx, PageRecord* page, int row) {
  HWND list = ChapterListWindow(ctx, page);
  if (!list) return;
  // A row of -1 would clear the selection, so an emptied list asks for row 0 instead.
  SendMessageW(list, LB_SETCURSEL, WPARAM(std::max(row, 0)), 0);
  InvalidateRect(list, nullptr, TRUE);
}

// A missing list and a list without a selection both give LB_ERR, which is -1, so callers need
// only test for a negative row.
int SelectedRow(SettingsContext* ctx, PageRecord* page) {
  HWND list = ChapterListWindow(ctx, page);
  return list ? int(SendMessageW(list, LB_GETCURSEL, 0, 0)) : LB_ERR;
}

void FocusPageRangeEdit(PageRecord* page) {
  if (HWND edit = page && page->window ? GetDlgItem(page->window, kControl_CHAPTER_PAGE) : nullptr) SetFocus(edit);
}

// Command 300: the page-range text read, checked and merged.
void AddPagesFromText(SettingsContext* ctx, PageRecord* page) {
  auto* scratch = static_cast<PageScratch*>(AllocZeroed(sizeof(PageScratch)));
  auto* text = static_cast<WCHAR*>(AllocZeroed(sizeof(WCHAR) * kPageTextChars));
  // A non-zero result of the character check stops the command before anything is parsed, and the
  // list stays untouched.
  if (scratch && text && GetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmChapterPage), text) &&
      !CheckPageRangeCharacters(ctx, page, text)) {
    int count = ParsePageRanges(ctx, page, scratch, text);
    if (count > 0) {
      // ApplyChapterPages expects ascending pages. The range texts are handed to the sort together
      // with the numbers, because the merge takes both arrays.
      SortPages(scratch->numbers, count, scratch->texts);
      ApplyChapterPages(ctx, page, scratch->numbers, count, scratch->texts);
    }
  }
  FreeZeroed(text);
  FreeZeroed(scratch);
}

// Command 301. Nothing is selected when a rule sends the command while the
// button's own state would not let it.
void DeleteSelectedChapter(SettingsContext* ctx, PageRecord* page) {
  int row = SelectedRow(ctx, page);
  // Covers both no selection (-1) and a placeholder row past the last entry: the list box has a
  // row for each possible place, not just for those in use.
  if (row < 0 || row >= GetChapterCount(ctx)) return;
  if (ShowExclamationMessage(ctx, page->window, kConfirmDelete, MB_OKCANCEL) != IDOK) return;
  if (!RemoveChapterEntryAt(ctx, row)) return;
  // The count is read again after the removal. If three entries became two, deleting row 2 selects
  // row 1, while deleting row 0 keeps row 0 selected, now showing the entry that followed.
  SelectAndRedraw(ctx, page, std::min(row, GetChapterCount(ctx) - 1));
}

// Command 302.
void DeleteAllChapters(SettingsContext* ctx, PageRecord* page) {
  if (ShowExclamationMessage(ctx, page->window, kConfirmDeleteAll, MB_OKCANCEL) != IDOK) return;
  ClearChapterEntries(ctx);
  SelectAndRedraw(ctx, page, 0);
}

// Event 3: the delete button is usable only on a selected entry in use.
int DecideDeleteButton(SettingsContext* ctx, FontControlEvent* event) {
  if (!event || !event->control || event->control->controlId != kControl_CHAPTER_BUTTON_DELL) return 0;
  PageRecord* page = event->pageId ? FindPageById(ctx, *event->pageId) : nullptr;
  int row = SelectedRow(ctx, page);
  ChapterEntry* entry = row >= 0 ? GetChapterEntry(ctx, row) : nullptr;
  if (entry && entry->page != 0) return 1;
  if (event->state) *event->state = uint16_t((*event->state & ~kControlDisabledBits) | (1u << 2));
  event->out = 1;
  return 1;
}

// Copies the cached entries into the block that the slot owns, allocating one at the first
// snapshot or when the stored count is too small for the present one.
void TakeSnapshot(SettingsContext* ctx, ChapterSnapshot** slot) {
  auto* cache = ctx && ctx->workArea ? static_cast<ChapterCache*>(ctx->workArea->chapterCache) : nullptr;
  if (!cache || !slot) return;
  // The low 16 bits of the field give the number of places, and the cache's capacity limits it so
  // that the copy cannot read past the cached entries.
  int count = std::min(int(GetOptionValue(ctx, kField_wdmChapterMax) & 0xFFFF), cache->capacity);
  if (!*slot || (*slot)->count < count) {
    // At least one entry is allocated, so a count of 0 still gives a complete struct.
    size_t bytes = offsetof(ChapterSnapshot, entries) + sizeof(ChapterEntry) * size_t(std::max(count, 1));
    auto* grown = static_cast<ChapterSnapshot*>(AllocZeroed(bytes));
    // The old block is released only after the new one exists, so a failed allocation leaves the
    // slot pointing at valid memory.
    if (!grown) return;
    FreeZeroed(*slot);
    *slot = grown;
  }
  std::memcpy((*slot)->entries, cache->entries, sizeof(ChapterEntry) * size_t(count));
  (*slot)->count = count;
}

void RestoreSnapshot(SettingsContext* ctx, const ChapterSnapshot* snapshot) {
  auto* cache = ctx && ctx->workArea ? static_cast<ChapterCache*>(ctx->workArea->chapterCache) : nullptr;
  if (!cache || !snapshot) return;
  // The cache may be smaller now than when the snapshot was taken; the lesser count keeps the copy
  // inside both blocks.
  int count = std::min(snapshot->count, cache->capacity);
  std::memcpy(cache->entries, snapshot->entries, sizeof(ChapterEntry) * size_t(count));
}

// The tray texts of the chapter and cover-type pages: the first, second and
// third tray text of the model hooks; -1 for another control.
int TrayTextMode(uint16_t pageId, uint16_t controlId) {
  static constexpr uint16_t kChapterTexts[3][2] = {{2772, 2462}, {2782, 0}, {2463, 0}};
  static constexpr uint16_t kCoverTexts[3][5] = {
      {2458, 2462, 2518, 2754, 2847}, {2459, 2519, 2760, 2848, 0}, {2463, 0, 0, 0, 0}};
  bool chapter = pageId == kDialog_DIALOG_CHAPTER;
  bool cover = pageId == kDialog_DIALOG_COVER || pageId == kDialog_DIALOG_MARK || pageId == kDialog_DIALOG_BACKCOVER || pageId == kDialog_DIALOG_REVERSECOVER;
  for (int mode = 0; mode < 3; ++mode) {
    if (chapter && std::find(std::begin(kChapterTexts[mode]), std::end(kChapterTexts[mode]), controlId) !=
                       std::end(kChapterTexts[mode]))
      return mode;
    if (cover && std::find(std::begin(kCoverTexts[mode]), std::end(kCoverTexts[mode]), controlId) !=
                     std::end(kCoverTexts[mode]))
      return mode;
  }
  return -1;
}

// Gives 0 for a control without a window or without a bound field, so the caller can pass on any
// control.
uint32_t ControlChoice(SettingsContext* ctx, const ControlRecord* control) {
  return control->window && control->field.entry ? GetFieldChoice(ctx, control->field.entry) : 0;
}

// Switching chapters on while an entry takes the document's own tray.
void WarnDocumentTrayInUse(SettingsContext* ctx, PageRecord* page) {
  if (GetOptionValue(ctx, kField_zdmFuncSelectChapter)) return;  // already on: being switched off
  uint64_t documentTray = GetOptionValue(ctx, kField_dmDefaultSource);
  if (documentTray == kAutomaticTray) return;
  // Entries in use come first, so a page of 0 ends the search. The first match is enough: the
  // message appears once, however many entries take that tray.
  for (int i = 0; i < GetChapterCount(ctx); ++i) {
    const ChapterEntry* entry = GetChapterEntry(ctx, i);
    if (!entry || entry->page == 0) break;
    if (entry->tray == documentTray) {
      ShowExclamationMessage(ctx, page->window, kDocumentTrayUsed, 0);
      return;
    }
  }
}

// The controls of the chapter dialog and of the cover page's read-only list.
int ChapterPageMessage(SettingsContext* ctx, PageRecord* page, ControlRecord* control, UINT message, WPARAM wParam,
                       LPARAM lParam) {
  uint16_t id = control->controlId;
  if (id == kControl_CHAPTER_CHOICE_CHAPTER || id == kControl_CVRMARK_CHOICE_CHAPTERLIST) {
    switch (message) {
      case WM_INITDIALOG: {
        HWND list = control->window;
        if (!list) return 1;
        // Emptying the list first keeps a repeated initialization from adding a second set of
        // rows.
        SendMessageW(list, LB_RESETCONTENT, 0, 0);
        ValidateModuleSettings(ctx);
        // One placeholder per place; the rows are drawn from the list.
        for (int i = 0, n = int(GetOptionValue(ctx, kField_wdmChapterMax) & 0xFFFF); i < n; ++i)
          SendMessageW(list, LB_ADDSTRING, 0, LPARAM(u"ABCDEFG"));
        SendMessageW(list, LB_SETCURSEL, 0, 0);
        InvalidateRect(list, nullptr, TRUE);
        return 1;
      }
      case WM_DRAWITEM:
        DrawChapterListItem(ctx, page, control, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return 1;
      case WM_COMMAND:
        // The page is refreshed with each change of selection, since the delete button's state
        // depends on the selected row.
        if (HIWORD(wParam) == LBN_SELCHANGE) RefreshPage(ctx, page, 1);
        return 0;
      default:
        return 0;
    }
  }
  // Empties the field behind the edit, so the dialog starts without an earlier page-range text.
  // The 0 returned leaves the message unanswered, unlike the 1 for the lists and the tray combo.
  if (id == kControl_CHAPTER_PAGE && message == WM_INITDIALOG && page->pageId == kDialog_DIALOG_CHAPTER) {
    SetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmChapterPage), u"");
    return 0;
  }
  if (id == kControl_CHAPTER_CHOICE_TRAY && message == WM_INITDIALOG) {
    FillChapterTrayCombo(ctx, page, control);
    return 1;
  }
  if (id == kChaptersCheck && message == WM_COMMAND && page->pageId == kDialog_CVRMARK)
    WarnDocumentTrayInUse(ctx, page);
  return 0;
}

}  // namespace

int GetChapterCount(SettingsContext* ctx) { return int(GetOptionValue(ctx, kField_wdmChapterNum)); }

int ApplyChapterPages(SettingsContext* ctx, PageRecord* page, int32_t* numbers, int count,
                      const WCHAR (*texts)[kChapterRangeChars]) {
  if (!numbers || count < 0) return kChapterMergeNoMemory;
  // Writes one element past the pages given, so the array must have room for it; the merge
  // receives no count and needs this ending 0.
  numbers[count] = 0;
  int reason = MergeChapterPages(ctx, numbers, texts);
  if (reason == kChapterMergeDone) {
    SelectAndRedraw(ctx, page, GetChapterCount(ctx) - 1);
    return 0;
  }
  // The refusal reason doubles as the string id of its message. Lack of memory is the exception
  // and shows no message.
  if (reason != kChapterMergeNoMemory) ShowExclamationMessage(ctx, page ? page->window : nullptr, UINT(reason), 0);
  FocusPageRangeEdit(page);
  if (HWND list = ChapterListWindow(ctx, page)) InvalidateRect(list, nullptr, TRUE);
  return reason;
}

// Walks the entries in list order and stores each tray the first time its kind uses it. Copy
// entries with trays A, B, A fill the first two chapter fields with A and B and give a count of 2.
// Copies and ranges have separate masks, so a tray used by both is stored once for each.
void AssignChapterTrays(SettingsContext* ctx) {
  uint32_t copyTrays = 0, rangeTrays = 0;
  int copies = 0, ranges = 0;
  for (int i = 0; i < GetChapterCount(ctx); ++i) {
    const ChapterEntry* entry = GetChapterEntry(ctx, i);
    if (!entry || entry->page == 0) break;
    // The mask has 32 bits, and the & 31 keeps the shift within them. The bit comes from the
    // tray's index, while the fields receive the tray value itself.
    uint32_t bit = 1u << (GetChapterTrayIndex(ctx, entry->tray) & 31);
    // Eight fields per kind: a ninth tray has nowhere to go.
    if (entry->kind == kChapterKindCopy && !(copyTrays & bit) && copies < int(std::size(kChapterUseTrayFields))) {
      copyTrays |= bit;
      SetOptionValue(ctx, kChapterUseTrayFields[copies++], entry->tray);
    } else if (entry->kind == kChapterKindRange && !(rangeTrays & bit) && ranges < int(std::size(kDesignUseTrayFields))) {
      rangeTrays |= bit;
      SetOptionValue(ctx, kDesignUseTrayFields[ranges++], entry->tray);
    }
  }
  SetOptionValue(ctx, kField_wdmChapterTrayNum, uint64_t(copies));
  SetOptionValue(ctx, kField_wdmDesignTrayNum, uint64_t(ranges));
}

int ChapterModuleDialogCommand(SettingsContext* ctx, uint16_t code, void* privateData) {
  // Codes outside 300 to 302 go to the common chapter commands and do not need the dialog to be
  // open.
  if (code < kCommandAdd || code > kCommandDeleteAll) return ChapterModuleCommand(ctx, code, privateData);
  PageRecord* page = FindPageById(ctx, kDialog_DIALOG_CHAPTER);
  if (!page || !page->window) return 0;
  if (code == kCommandAdd) AddPagesFromText(ctx, page);
  else if (code == kCommandDelete) DeleteSelectedChapter(ctx, page);
  else DeleteAllChapters(ctx, page);
  // Reports the command as carried out even when the user declined the confirmation or the text
  // was refused.
  return 1;
}

int ChapterModuleMessageProc(SettingsContext* ctx, void* pageRecord, void* controlRecord, UINT message,
                             WPARAM wParam, LPARAM lParam, void*) {
  auto* page = static_cast<PageRecord*>(pageRecord);
  auto* control = static_cast<ControlRecord*>(controlRecord);
  if (!ctx || !page || !control) return 0;
  // A command of another control is not this one's.
  if (message == WM_COMMAND && LOWORD(wParam) != control->controlId) return 0;
  // Tray texts are settled before the switch on the page, so they never reach the handlers below,
  // whatever the message.
  if (int mode = TrayTextMode(page->pageId, control->controlId); mode >= 0)
    return PaintTrayStaticText(ctx, page, control, message, int(MapTrayChoiceToIndex(ControlChoice(ctx, control))),
                               mode);
  switch (page->pageId) {
    case kDialog_DIALOG_CHAPTER:
    case kDialog_CVRMARK:
      return ChapterPageMessage(ctx, page, control, message, wParam, lParam);
    case kDialog_DIALOG_COVER:
    case kDialog_DIALOG_MARK:
    case kDialog_DIALOG_BACKCOVER:
    case kDialog_DIALOG_REVERSECOVER:
      // The cover-type dialogs need only the filling of their combos here. For example, 2443 is
      // filled with the default tray of kField_zdmMPDefTray, marked with string 911 under bit
      // 0x02.
      if (message != WM_INITDIALOG) return 0;
      for (const CoverTrayCombo& row : kCoverTrayCombos)
        if (row.controlId == control->controlId) {
          FillDefaultTrayCombo(ctx, page, control, row.defaultTrayField, row.bidiBit, row.markId);
          return 1;
        }
      return 0;
    default:
      return 0;
  }
}

// The private data is one pointer to a snapshot, owned by this module: it is set to null on
// creation, filled when an undo level is pushed, copied back on a pop and freed on destruction.
// Creation must come first, because TakeSnapshot reads the pointer to decide whether a block
// exists.
int ChapterModuleNotify(SettingsContext* ctx, int event, void* data, void* privateData) {
  auto** snapshot = static_cast<ChapterSnapshot**>(privateData);
  switch (event) {
    case kModuleEventCreated:
      if (snapshot) *snapshot = nullptr;
      return 0;
    case kModuleEventDestroying:
      if (snapshot) {
        FreeZeroed(*snapshot);
        *snapshot = nullptr;
      }
      return 0;
    case kModuleEventControlState:
      return DecideDeleteButton(ctx, static_cast<FontControlEvent*>(data));
    case kModuleEventDialogButton: {
      auto* record = static_cast<PageCommandEvent*>(data);
      auto* page = record ? static_cast<PageRecord*>(record->page) : nullptr;
      if (!page || page->pageId != kDialog_DIALOG_CHAPTER) return 0;
      // Trays are assigned only when the dialog closes with OK, so they reflect the final list and
      // not each edit made in between.
      if (record->id == kOutcomeOk) {
        AssignChapterTrays(ctx);
      } else if (record->id == kOutcomeCancel) {
        auto* cache = static_cast<ChapterCache*>(ctx->workArea ? ctx->workArea->chapterCache : nullptr);
        if (cache) SetOptionValue(ctx, kField_wdmChapterNum, uint64_t(cache->previousCount));
      }
      return 0;
    }
    case kModuleEventUndoPushed:
      TakeSnapshot(ctx, snapshot);
      return 0;
    case kModuleEventUndoPopped:
      if (snapshot) RestoreSnapshot(ctx, *snapshot);
      return 0;
    default:
      // Events not handled above go to the common chapter module; those handled here are not
      // passed on to it.
      return ChapterModuleEvent(ctx, event, data, privateData);
  }
}
