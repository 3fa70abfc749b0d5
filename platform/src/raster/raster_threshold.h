// 24-bit rows to one bit a pixel by a two-colour split (internal): a pixel
// is 1 when the sum of its three channel tables is above 0.
#pragma once
#include "wintypes.h"

namespace zolp {

// The tables of a split: one 256-entry table a channel (blue, green, red),
// and the same as three slopes and an offset when each table is a straight
// line whose slope fits 16 bits (set by PrepareThresholdTables).
struct ThresholdTables {
  LONG channel[3][256];
  bool straight;
  short slope[3];
  LONG offset;
};

// Sets the straight form from the channel tables, once for a blit.
void PrepareThresholdTables(ThresholdTables& tables);

// Writes n pixels of the one-bit row from x on from the n 24-bit pixels at
// bgr; the row's bits before x and after the last pixel keep their values.
void ThresholdRow24(BYTE* row, LONG x, LONG n, const BYTE* bgr, const ThresholdTables& tables);

}  // namespace zolp
