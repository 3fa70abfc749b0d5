// The query interface's per-handle record. A context that the query
// interface opened refers to it from its work area; every other context has
// none. The common library reads and writes the first two members; the rest
// belongs to the query interface. One definition for both, so that the two
// can never disagree on where a member lies.
#pragma once
#include <windows.h>
#include <cstdint>

struct SettingsRecord;

struct QueryApiBuffer {
  int32_t lastError;         // answered by the interface's last-error call
  int32_t chapterIndex;      // the chapter entry a list edit deletes
  BYTE* snapshot;            // 1 where the related field's option was hidden
  SettingsRecord* saved;     // the saved quality settings
  uint32_t chapterCapacity;  // entries of the context's chapter cache
  // The allowed punch-hole words of item 50 (sub-key 248): the size the last
  // size question reported, and the copy handed out below 4 GB.
  uint32_t punchWordsReported;
  char* punchWords;
};
