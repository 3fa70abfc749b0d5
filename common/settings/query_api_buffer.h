// The query interface's per-handle record, as far as the common library reads
// and writes it. A context that the query interface opened refers to it from
// its work area; every other context has none.
#pragma once
#include <windows.h>
#include <cstdint>

struct QueryApiBuffer {
  DWORD lastError;       // answered by the interface's last-error call
  int32_t chapterIndex;  // the chapter entry a list edit deletes
};
