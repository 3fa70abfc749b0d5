// Field-page bindings.
#include "settings/field_page_bindings.h"
#include <iterator>
#include "settings/field_ids.h"

namespace {

// Maps setting fields to the page and control that show them, as a constant table that callers can
// walk by pointer and count or search by field id.
constexpr FieldPageBinding kBindings[] = {
    {kField_dmDefaultSource, 1002, 2007}, {kField_zdmMediaType, 1002, 2064},    {kField_zdmOutputTrayID, 1002, 2066},
    {kField_dmPaperSize, 1002, 2017},     {kField_zdmOutPaperSize, 1002, 2053}, {kField_zdmPrnMethod, 1002, 2041},
    {kField_zdmFuncSelectCover, 1042, 2071}, {kField_zdmFuncSelectMark, 1042, 2073},
    {kField_zdmAdjustMode, 1038, 2633},   {kField_zdmAdjustObject, 1038, 2635}, {kField_zdmPresetNo, 1001, 2001},
};
// Adding or removing a row needs this count changed too.
static_assert(std::size(kBindings) == 11);

}  // namespace

const FieldPageBinding* GetFieldPageBindings() { return kBindings; }
int GetFieldPageBindingCount() { return int(std::size(kBindings)); }

// Scans in table order; the result points into the static table and is not to be freed.
const FieldPageBinding* FindFieldPageControl(uint16_t fieldId) {
  for (const FieldPageBinding& row : kBindings)
    if (row.fieldId == fieldId) return &row;
  return nullptr;
}
