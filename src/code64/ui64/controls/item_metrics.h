// Cell and row sizes of owner-drawn lists and combos.
#pragma once
#include <cstdint>

struct ItemMetricsRow {
  uint16_t controlId;  // 0 ends the table
  int16_t cellWidth;
  int16_t rowHeight;
};

inline constexpr int kItemMetricsRowCount = 117;

// The first row of the control, or null when it has none.
const ItemMetricsRow* FindItemMetrics(uint16_t controlId);
