// The constant status-item and capability tables and the lookups that find a
// row visible at the current API version.
#include "exclude/entry/query_api.h"
#include "exclude/items/item_handlers.h"

namespace {

// The related argument arrives in its own parentheses, so its commas stay within one macro
// argument; RELATED placed before it then becomes a call that turns (a, b) into { a, b }.
#define RELATED(...) \
  { __VA_ARGS__ }
#define ZOLP_STATUS_ROW(id, enabled, version, mainField, set, verify, get, related) \
  {id, enabled, version, mainField, nullptr, set, verify, get, RELATED related},
constexpr ApiItemEntry kStatusRows[] = {
#include "exclude/items/status_items.def"
};
#undef ZOLP_STATUS_ROW

#define ZOLP_CAPS_ROW(id, enabled, guard, handler) {id, enabled, 1, guard, handler, nullptr, nullptr, nullptr, {}},
// The capability list is included twice with one of the two row macros empty each time, so a row
// lands in exactly one table, chosen by the macro that wraps it.
#define ZOLP_EXTRA_CAPS_ROW(id, enabled, guard, handler)
constexpr ApiItemEntry kCapsRows[] = {
#include "exclude/items/caps_items.def"
};
#undef ZOLP_CAPS_ROW
#undef ZOLP_EXTRA_CAPS_ROW

#define ZOLP_CAPS_ROW(id, enabled, guard, handler)
#define ZOLP_EXTRA_CAPS_ROW(id, enabled, guard, handler) {id, enabled, 1, guard, handler, nullptr, nullptr, nullptr, {}},
constexpr ApiItemEntry kExtraCapsRows[] = {
#include "exclude/items/caps_items.def"
};
#undef ZOLP_CAPS_ROW
#undef ZOLP_EXTRA_CAPS_ROW
#undef RELATED

// Rows are found by direct index, so the tables must stand in id order.
constexpr bool RowsInIdOrder(const ApiItemEntry* rows, uint32_t lowRows, uint32_t count) {
  // With three low rows, indexes 0 to 2 must hold ids 1 to 3 and index 3 must hold
  // kHighRangeFirst.
  for (uint32_t i = 0; i < count; ++i)
    if (rows[i].id != (i < lowRows ? i + 1 : kHighRangeFirst + (i - lowRows))) return false;
  return true;
}
static_assert(std::size(kStatusRows) == kStatusRowCount);
static_assert(std::size(kCapsRows) == kCapsRowCount);
static_assert(std::size(kExtraCapsRows) == kExtraCapsRowCount);
static_assert(RowsInIdOrder(kStatusRows, kStatusLowRows, kStatusRowCount));
static_assert(RowsInIdOrder(kCapsRows, kCapsLowRows, kCapsRowCount));

// The row of id in a table of lowRows low rows, when the current version
// shows it.
const ApiItemEntry* FindVisibleRow(const ApiItemEntry* rows, uint32_t lowRows, uint32_t id, uint32_t lastLow,
                                   uint32_t last) {
  // Ids start at 1, so id 5 is at index 4; the lowRows bound keeps a larger version limit from
  // running into the high rows.
  if (id >= 1 && id <= lastLow && id <= lowRows) return &rows[id - 1];
  // High rows follow the low ones directly, so last must not lie beyond the id of the table's
  // final row.
  if (id >= kHighRangeFirst && id <= last) return &rows[lowRows + (id - kHighRangeFirst)];
  return nullptr;
}

}  // namespace

const ApiItemEntry* GetStatusItemTable() { return kStatusRows; }
const ApiItemEntry* GetCapsItemTable() { return kCapsRows; }

const ApiItemEntry* FindStatusRow(uint32_t id) {
  return FindVisibleRow(kStatusRows, kStatusLowRows, id, GetStatusRowLimit(0), GetStatusRowLimit(1));
}

const ApiItemEntry* FindExtraCapsRow(uint32_t id) {
  if (id == 0) return nullptr;
  // These rows have no order check, hence the scan instead of an index.
  for (const ApiItemEntry& row : kExtraCapsRows)
    if (row.id == id) return &row;
  return nullptr;
}

const ApiItemEntry* FindCapsRow(uint32_t id) {
  // An id inside the main ranges is answered by the main table alone, so a row hidden by the
  // version gives null without a look at the extra rows.
  bool inRanges = (id >= 1 && id <= kCapsLowRows) || (id >= kHighRangeFirst && id <= kCapsHighLast);
  if (!inRanges) return FindExtraCapsRow(id);
  return FindVisibleRow(kCapsRows, kCapsLowRows, id, GetCapsRowLimit(0), GetCapsRowLimit(1));
}
