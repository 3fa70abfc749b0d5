// The values each field supports. Here only the rows of the public members
// whose checks fall back on them; the full table is a catalogue of its own.
#include "settings/supported_values.h"

#include "settings/field_ids.h"

namespace {
struct SupportedRange {
  uint16_t fieldId;
  int32_t first, last;
};
// The supported values of the public members that the fallbacks consult.
constexpr SupportedRange kSupported[] = {
    {kField_dmPaperSize, 256, 256},     {kField_dmPaperSize, 267, 271},     {kField_dmPaperSize, 512, 515},
    {kField_dmPaperSize, 517, 562},     {kField_dmDefaultSource, 256, 272}, {kField_dmDefaultSource, 281, 300},
    {kField_dmPrintQuality, 150, 150},  {kField_dmPrintQuality, 200, 200},  {kField_dmPrintQuality, 300, 300},
    {kField_dmPrintQuality, 400, 400},  {kField_dmPrintQuality, 600, 600},  {kField_dmPrintQuality, 1200, 1200},
    {kField_dmPrintQuality, 2400, 2400}, {kField_dmMediaType, 257, 276},    {kField_dmMediaType, 279, 303},
    {kField_dmMediaType, 385, 387},     {kField_dmMediaType, 513, 520},     {kField_dmMediaType, 1025, 1040},
};
}  // namespace

int IsValueInOptionList(uint16_t fieldId, int32_t value) {
  for (const SupportedRange& r : kSupported)
    if (r.fieldId == fieldId && value >= r.first && value <= r.last) return 1;
  return 0;
}
