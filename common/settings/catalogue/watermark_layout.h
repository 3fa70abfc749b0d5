// The rows the stamp lines of a watermark are written from, and the keyword
// pair among them.
#pragma once
#include <cstdint>

struct WatermarkLayoutRow {
  uint32_t stampKind;  // 0 text, 1 image, 16 both
  uint32_t skip;       // rows passed over after a written row
  uint64_t valueType;  // a PJL value type, or kWatermarkKeywordPair
  uint16_t fieldId;    // for the keyword pair: the first keyword's index
};
constexpr uint64_t kWatermarkKeywordPair = 256;

// The 18 rows in order.
const WatermarkLayoutRow* GetWatermarkListLayout(int* count);
// "WMKORDER" (0) and "PAPER" (1); null for other indexes.
const char* GetWatermarkListKeyword(int index);
