// The list-valued settings the query interface edits: the user colour
// profiles and the chapter list.
#pragma once
#include <windows.h>
#include <cstdint>
#include "persistence/modules/chapter_module.h"

struct SettingsContext;
struct PageRecord;

// The operation record: in/out words, and the two references that the
// operations taking a buffer (op 1: the text buffer) or lists (op 6: the
// first and the second list) use.
struct ListSettingRecord {
  int32_t words[8];
  void* references[2];
};

// 1 when the operation (0 to 6) was carried out; 0 for another operation or
// a missing item.
int ProcessListSetting(SettingsContext* ctx, int op, ListSettingRecord* record);
// Why a merge of new pages into the chapter list was refused; the values are
// the ids of the messages that tell the user.
enum ChapterMergeResult {
  kChapterMergeDone = 0,
  kChapterMergeNoMemory = 1,
  kChapterMergeTooMany = 10065,       // more entries than wdmChapterMax
  kChapterMergeTooManyTrays = 10066,  // more trays than wdmChapterTrayMax, or a ninth of a kind
  kChapterMergeDuplexTray = 10068,    // one tray for printed and duplex-printed sheets
  kChapterMergeOverlap = 12045,       // a page inside a page range
  kChapterMergeCoverPage = 12046,     // a range from page 1 under a printed cover
};

// Merges the ascending, zero-terminated pages into the chapter list in page
// order with the dialog's kind, tray and print (texts: one range text per
// page, or null), and records the trays the list uses. On a refusal the list
// and the tray fields stay as they were.
int MergeChapterPages(SettingsContext* ctx, const int32_t* pages, const WCHAR (*texts)[kChapterRangeChars]);
// Adds the zero-terminated pages with the dialog's kind, tray and print (texts:
// one range text of 16 characters per page, or null); 0 accepted, 1 rejected
// with the list unchanged.
int AddChapterPages(SettingsContext* ctx, const PageRecord* page, const int32_t* pages, int ignored,
                    const WCHAR (*texts)[kChapterRangeChars]);
// Deletes the entry whose index the query record names; 0 done, 1 refused.
int DeleteChapterEntry(SettingsContext* ctx);
// Removes entry `index` by moving the later ones up; the count before is kept
// as the previous count. False when the index names no entry in use.
bool RemoveChapterEntryAt(SettingsContext* ctx, int index);
// Empties the list; 0.
int ClearChapterEntries(SettingsContext* ctx);
// 0 when the first wdmChapterNum entries agree in page, tray, kind and print.
int CompareChapterEntries(SettingsContext* ctx, const ChapterEntry* first, const ChapterEntry* second);
