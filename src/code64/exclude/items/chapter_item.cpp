// Status item 67: the job's chapter list (pages where a sheet is inserted, a
// chapter starts, or a range is printed on its own tray), switched, edited
// one entry at a time and read back.
#include <cstdio>

#include "exclude/items/item_handlers.h"
#include "exclude/items/item_versions.h"
#include "exclude/support/query_support.h"
#include "persistence/printer_data/printer_data_store.h"
#include "persistence/user_lists/list_settings.h"
#include "settings/context/feature_modules.h"
#include "settings/text/ansi_text.h"

namespace {

// Setting reloads the stored list, checks the record, hands the change to ProcessListSetting and
// stores the result at once. Verifying compares the record with the settings as they stand,
// without a reload. Reading reloads too, then validates and stores the settings before it fills
// the record. Entry numbers count from 1 in the caller's record and from 0 in the list calls. The
// words of a ListSettingRecord change their meaning with the operation: add, delete and delete-all
// each look for their result in a different word.
enum ChapterOperation : uint32_t { kSwitchOnly = 0,
                                   kAddEntry = 1,
                                   kDeleteEntry = 2,
                                   kDeleteAll = 3 };
enum ChapterKind : uint32_t { kInsertSheet = 0,
                              kChapterBreak = 1,
                              kPageRange = 3 };
enum ChapterPrint : uint32_t { kPrintOff = 0,
                               kPrintBothSides = 2 };
constexpr uint32_t kLastPage = 30000;
constexpr int32_t kApiVersionPageRange = 15;

// List operations of the chapter list.
constexpr int kListAdd = 2, kListDelete = 3, kListDeleteAll = 4, kListRead = 5;

// Offsets are in bytes. The word at 12 is left out because it is output: the read puts the entry
// count there. lastPage stays 0 until ReadRecord finds a record of version 2 or later.
struct ChapterRecord {
  uint32_t onOff, operation, entry, firstPage, kind, tray, print, lastPage;
  explicit ChapterRecord(const void* r)
      : onOff(RecordWord(r, 4)), operation(RecordWord(r, 8)), entry(RecordWord(r, 16)),
        firstPage(RecordWord(r, 20)), kind(RecordWord(r, 24)), tray(RecordWord(r, 28)), print(RecordWord(r, 32)),
        lastPage(0) {}
};

// The chapter list as the user settings hold it now; its number of entries.
uint32_t ReloadChapters(SettingsContext* ctx) {
  // The mark has to be cleared before the load, so that the list is fetched again and not taken
  // from the work area.
  ctx->workArea->chapterLoaded = 0;
  LoadModuleData(ctx);
  return FieldWord(ctx, kField_wdmChapterNum);
}

// The list is kept with block C; the next question reloads it from there,
// so a change that was not stored would be lost whether or not the caller
// asked for the changed items.
void SaveChapterList(SettingsContext* ctx) { SaveBlockCSettings(ctx); }

bool InPageRange(uint32_t page) { return page >= 1 && page <= kLastPage; }

void SetFirstPageText(SettingsContext* ctx, uint32_t page) {
  char text[12];
  std::snprintf(text, sizeof text, "%u", page);
  SetAnsiTextField(ctx, kField_wdmChapterPage, text);
}

uint32_t FirstPageOfText(SettingsContext* ctx) {
  char text[kTextBufferChars * 2] = {};
  GetAnsiTextField(ctx, kField_wdmChapterPage, text, sizeof text);
  // Empty or non-numeric text gives 0, which matches no accepted first page because pages start at
  // 1.
  return uint32_t(std::strtoul(text, nullptr, 10));
}

// The entry's own checks before anything of it is written (and the tray of
// an inserted sheet, which the printing check needs in place).
bool CheckNewEntry(SettingsContext* ctx, const ChapterRecord& r, uint32_t version) {
  if (!InPageRange(r.firstPage)) return false;
  if (r.kind != kInsertSheet && r.kind != kChapterBreak && r.kind != kPageRange) return false;
  if (r.kind == kPageRange && GetCurrentApiVersion() < kApiVersionPageRange) return false;
  if (r.kind == kInsertSheet) {
    // Print values 0 to 2 pass here, including the 1 that the enum doesn't name; the state check
    // below can still refuse them.
    if (!IsSelectableValue(ctx, kField_wdmChapterTray, r.tray) || r.print > kPrintBothSides) return false;
    if (r.print == kPrintBothSides && !GetOptionValue(ctx, kField_zdmFuncSelectDuplex)) {
      SetContextApiLastError(ctx, kApiErrorOutOfRange);
      return false;
    }
    SetOptionValue(ctx, kField_wdmChapterTray, r.tray);
    if (OptionValueStateOf(ctx, kField_wdmChapterPrint, r.print) == kValueDisabled) {
      SetContextApiLastError(ctx, kApiErrorOutOfRange);
      return false;
    }
  }
  if (r.kind == kPageRange) {
    if (!IsSelectableValue(ctx, kField_wdmChapterTray, r.tray)) return false;
    // Both ends may be the same page: 10 to 10 passes, 10 to 9 doesn't. A version 1 record has no
    // last page, so there is nothing to compare and the add receives 0.
    if (version >= 2 && (!InPageRange(r.lastPage) || r.lastPage < r.firstPage)) return false;
  }
  return true;
}

int AddEntry(SettingsContext* ctx, const ChapterRecord& r, uint32_t version) {
  // The list record carries just the page numbers, so kind, tray and print must be in the settings
  // before the add is asked for.
  SetOptionValue(ctx, kField_wdmChapterKind, r.kind);
  SetFirstPageText(ctx, r.firstPage);
  if (r.kind == kInsertSheet || r.kind == kPageRange) SetOptionValue(ctx, kField_wdmChapterTray, r.tray);
  if (r.kind == kInsertSheet) SetOptionValue(ctx, kField_wdmChapterPrint, r.print);
  ListSettingRecord list = {};
  list.words[0] = int32_t(r.firstPage);
  list.words[2] = version >= 2 ? int32_t(r.lastPage) : 0;
  // The add can fail in two ways: the call itself returns 0, or it succeeds and reports a nonzero
  // result in word 3.
  if (!ProcessListSetting(ctx, kListAdd, &list) || list.words[3] != 0) {
    SetContextApiLastError(ctx, kApiErrorOutOfRange);
    return -1;
  }
  SaveChapterList(ctx);
  return 1;
}

ChapterRecord ReadRecord(const void* record, uint32_t version) {
  ChapterRecord r(record);
  if (version >= 2) r.lastPage = RecordWord(record, 36);
  return r;
}

}  // namespace

int SetChapterItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE*, int32_t) {
  uint32_t version = NormalizeRecordVersion(id, RecordWord(record, 0));
  uint32_t count = ReloadChapters(ctx);
  if (IsRecordVersionAboveApi(id, version)) return -1;
  ChapterRecord r = ReadRecord(record, version);
  if (r.onOff > 1) return -1;
  if (r.operation == kSwitchOnly) {
    // An empty list can't be switched on: onOff 1 with no entries stores 0, and the caller still
    // gets success. VerifyChapterItem expects the same 0.
    SetOptionValue(ctx, kField_zdmFuncSelectChapter, r.onOff == 1 && count == 0 ? 0 : r.onOff);
    return 1;
  }
  // The checks below run with chapters switched on, whatever the record asks for; its own onOff is
  // written once they pass.
  SetOptionValue(ctx, kField_zdmFuncSelectChapter, 1);
  if (r.operation != kAddEntry && r.operation != kDeleteEntry && r.operation != kDeleteAll) return -1;
  // With an empty list every entry number is refused, as none lies between 1 and 0.
  if (r.operation == kDeleteEntry && (r.entry < 1 || r.entry > count)) return -1;
  if (r.operation == kAddEntry && !CheckNewEntry(ctx, r, version)) return -1;
  SetOptionValue(ctx, kField_zdmFuncSelectChapter, r.onOff);
  ListSettingRecord list = {};
  switch (r.operation) {
    case kAddEntry:
      return AddEntry(ctx, r, version);
    case kDeleteEntry:
      // Entry 3 of the record is index 2 of the list. The check above keeps entry at 1 or more, so
      // this can't wrap.
      list.words[0] = int32_t(r.entry - 1);
      if (!ProcessListSetting(ctx, kListDelete, &list) || list.words[1] != 0) {
        SetContextApiLastError(ctx, kApiErrorFailed);
        return -1;
      }
      // count was taken before the deletion, so 1 means that the list is empty now and the switch
      // must go off with it.
      if (count == 1) SetOptionValue(ctx, kField_zdmFuncSelectChapter, 0);
      SaveChapterList(ctx);
      return 1;
    // Only kDeleteAll arrives here, since other operations were returned or refused above.
    default:
      if (!ProcessListSetting(ctx, kListDeleteAll, &list) || list.words[0] != 0) {
        SetContextApiLastError(ctx, kApiErrorFailed);
        return -1;
      }
      SetOptionValue(ctx, kField_zdmFuncSelectChapter, 0);
      SaveChapterList(ctx);
      return 1;
  }
}

int VerifyChapterItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE*, int32_t) {
  ChapterRecord r = ReadRecord(record, NormalizeRecordVersion(id, RecordWord(record, 0)));
  uint32_t count = FieldWord(ctx, kField_wdmChapterNum);
  uint32_t on = FieldWord(ctx, kField_zdmFuncSelectChapter);
  switch (r.operation) {
    case kSwitchOnly:
      return on == (count ? r.onOff : 0) ? 1 : -1;
    case kAddEntry: {
      if (count == 0 || on != r.onOff || FieldWord(ctx, kField_wdmChapterKind) != r.kind ||
          FirstPageOfText(ctx) != r.firstPage)
        return -1;
      bool sheet = r.kind == kInsertSheet;
      if ((sheet || r.kind == kPageRange) && FieldWord(ctx, kField_wdmChapterTray) != r.tray) return -1;
      if (sheet && FieldWord(ctx, kField_wdmChapterPrint) != r.print) return -1;
      return 1;
    }
    case kDeleteEntry:
      // While entries remain, the switch is not compared; once the list is empty it must be off.
      return count != 0 || on == 0 ? 1 : -1;
    case kDeleteAll:
      return count == 0 && on == 0 ? 1 : -1;
    default:
      return 1;
  }
}

int GetChapterItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version) {
  version = NormalizeRecordVersion(id, version);
  if (IsRecordVersionAboveApi(id, version)) {
    SetContextApiLastError(ctx, kApiErrorRecordVersion);
    return -1;
  }
  const ItemVersionEntry* entry = FindItemVersion(id, version);
  int32_t size = entry ? int32_t(entry->size) : -1;
  // A null record asks for the size, which is answered before anything is reloaded or stored. A
  // version without a table entry gives -1 with or without a record.
  if (!record || size < 0) return size;
  uint32_t count = ReloadChapters(ctx);
  uint32_t number = RecordWord(record, 16);
  // Number 0 is valid, even for an empty list: it asks for the switch and the count alone.
  if (number > count) {
    SetContextApiLastError(ctx, kApiErrorRefused);
    return -1;
  }
  // Reading has a side effect: the validated settings are written back to block C before they are
  // reported.
  ValidateModuleSettings(ctx);
  SaveBlockCSettings(ctx);
  PutRecordWord(record, 4, FieldWord(ctx, kField_zdmFuncSelectChapter));
  PutRecordWord(record, 12, count);
  if (number) {
    ListSettingRecord list = {};
    list.words[0] = int32_t(number - 1);
    ProcessListSetting(ctx, kListRead, &list);
    PutRecordWord(record, 20, uint32_t(list.words[1]));
    PutRecordWord(record, 24, uint32_t(list.words[2]));
    PutRecordWord(record, 28, uint32_t(list.words[3]));
    PutRecordWord(record, 32, uint32_t(list.words[4]));
    if (version >= 2) PutRecordWord(record, 36, uint32_t(list.words[5]));
  }
  return size;
}
