// Record versions of the status items with more than one: the size of each
// version's record and the least current API version that may use it.
#pragma once
#include "exclude/entry/query_api.h"

struct ItemVersionEntry {
  uint32_t size;
  int32_t minimumApi;
};

// A version above the row's counts as the row's; version 0 as version 1.
uint32_t NormalizeRecordVersion(uint32_t item, uint32_t version);
// The entry of the item's version; null for an item without a version table.
const ItemVersionEntry* FindItemVersion(uint32_t item, uint32_t version);
// The version needs a newer API version than the current one (or has no
// record at all).
bool IsRecordVersionAboveApi(uint32_t item, uint32_t version);
