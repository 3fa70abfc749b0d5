// The page-range text of the chapter dialog: checked, read into page numbers
// (or, for range sheets, into range entries) and sorted before the chapter
// list takes them.
#pragma once
#include <windows.h>
#include <cstdint>
#include "persistence/modules/chapter_module.h"
#include "ui64/resources/model_string_ids.h"

struct SettingsContext;
struct PageRecord;

// Numbers one parse holds; the chapter list's own maximum may lie below.
constexpr int kPageScratchMax = 512;
constexpr int kLowestPage = 1;
constexpr int kHighestPage = 30000;

// The scratch of one parse: the numbers end with 0 (room for the terminator
// after kPageScratchMax of them), each with its text ("%d" or "%d-%d").
struct PageScratch {
  int32_t numbers[kPageScratchMax + 1];
  WCHAR texts[kPageScratchMax + 1][kChapterRangeChars];
  int count;
  int limit;  // the smaller of kPageScratchMax and wdmChapterMax
};

// 0 when every character is a digit, "," or "-"; otherwise shows 12049,
// focuses the page-range edit and returns 1.
int CheckPageRangeCharacters(SettingsContext* ctx, PageRecord* page, const WCHAR* text);
// The parse steps. `text` is read and shortened: each range taken is cut out
// of it. 0, or the id of the message the fault needs.
UINT ExpandPageRanges(WCHAR* text, PageScratch* scratch);
UINT ParseRangeEntries(WCHAR* text, PageScratch* scratch);
UINT ParseSinglePages(const WCHAR* text, PageScratch* scratch);
// Reads `text` (changed) into `scratch` for the dialog's kind: ranges as
// entries for kind 3, expanded to pages otherwise, then the single pages.
// The count, or -1 after showing the fault's message with the focus on the
// page-range edit.
int ParsePageRanges(SettingsContext* ctx, PageRecord* page, PageScratch* scratch, WCHAR* text);
// Ascending page order; the texts move with their numbers.
void SortPages(int32_t* numbers, int count, WCHAR (*texts)[kChapterRangeChars]);
