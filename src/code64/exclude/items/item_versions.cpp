// The record versions of the status items: their sizes and the API version
// each needs.
#include "exclude/items/item_versions.h"

#include <iterator>

namespace {

struct ItemVersions {
  uint32_t item;
  ItemVersionEntry versions[4];  // entry 0 is {0, 0}
};

constexpr ItemVersions kItemVersions[] = {
#define ZOLP_ITEM_VERSIONS(item, s1, a1, s2, a2, s3, a3) {item, {{0, 0}, {s1, a1}, {s2, a2}, {s3, a3}}},
#include "exclude/items/item_versions.def"
#undef ZOLP_ITEM_VERSIONS
};

const ItemVersions* FindItemVersions(uint32_t item) {
  for (const ItemVersions& row : kItemVersions)
    if (row.item == item) return &row;
  return nullptr;
}

}  // namespace

uint32_t NormalizeRecordVersion(uint32_t item, uint32_t version) {
  const ApiItemEntry* row = FindStatusRow(item);
  // An item without a visible status row counts as having version 1, so whatever version is asked
  // for becomes 1.
  uint32_t newest = row ? row->structVersion : 1;
  if (version == 0) return 1;
  return version > newest ? newest : version;
}

const ItemVersionEntry* FindItemVersion(uint32_t item, uint32_t version) {
  const ItemVersions* row = FindItemVersions(item);
  if (!row) return nullptr;
  version = NormalizeRecordVersion(item, version);
  // The row's own version may exceed what the four entries cover, so the index is checked even
  // after normalizing.
  return version < std::size(row->versions) ? &row->versions[version] : nullptr;
}

bool IsRecordVersionAboveApi(uint32_t item, uint32_t version) {
  const ItemVersionEntry* entry = FindItemVersion(item, version);
  // Size 0 marks a version that has no record. An item without a version table gives false here,
  // so callers that need a size must still handle a null entry.
  return entry && (entry->size == 0 || entry->minimumApi > GetCurrentApiVersion());
}
