// The n-up kinds of the user-interface build and the pages each puts on a
// sheet.
#pragma once
#include <windows.h>
#include <cstdint>

struct NupTableEntry {
  uint32_t kind;           // a value of zdmNUPPOSTKind
  uint32_t pagesPerSheet;
};
static_assert(sizeof(NupTableEntry) == 8);

// The static table; its row count through `count` when given.
const NupTableEntry* GetNupTable(int* count);
// zdmNUPPOSTKind of a whole DEVMODE of this driver (1236 bytes readable).
BYTE UiGetRecordNupPostKind(const DEVMODEW* devmode);
