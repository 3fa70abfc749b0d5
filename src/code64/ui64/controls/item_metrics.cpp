// The item-metrics table, searched from its first row.
#include "ui64/controls/item_metrics.h"

namespace {

constexpr ItemMetricsRow kItemMetrics[] = {
#define ZOLP_ITEM_METRICS(id, width, height) {id, width, height},
#include "ui64/controls/item_metrics.def"
#undef ZOLP_ITEM_METRICS
    {0, 0, 0},
};
// Adding or removing a row in the .def file needs kItemMetricsRowCount changed with it, or the
// build stops; the + 1 is the closing zero row.
static_assert(sizeof kItemMetrics / sizeof kItemMetrics[0] == kItemMetricsRowCount + 1);

}  // namespace

const ItemMetricsRow* FindItemMetrics(uint16_t controlId) {
  // Id 0 is the end mark, so it can't name a control.
  if (!controlId) return nullptr;
  for (const ItemMetricsRow& row : kItemMetrics) {
    if (!row.controlId) break;
    if (row.controlId == controlId) return &row;
  }
  return nullptr;
}
