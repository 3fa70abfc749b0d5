// The context's chapter cache: the inserted sheets and page ranges of a job.
#pragma once
#include <windows.h>
#include <cstdint>

struct SettingsContext;

#pragma pack(push, 1)
struct ChapterEntry {
  uint16_t firstPage;  // 0 ends the list
  uint16_t tray;       // a wdmChapterTray value
  uint8_t kind;        // 0 to 3; 3 marks a page range
  uint8_t printMode;   // 0 off, 1 on, 2 duplex
  WCHAR range[16];     // kind 3: "%d" or "%d-%d"
};
#pragma pack(pop)
static_assert(sizeof(ChapterEntry) == 38);

// Entry `index` of the cache (allocated on first use); null when the index is
// negative or not below wdmChapterNum, or the cache cannot be allocated.
ChapterEntry* GetChapterEntry(SettingsContext* ctx, int index);
