// The watermark layout table.
#include "settings/catalogue/watermark_layout.h"
#include <iterator>
#include "settings/fields/field_ids.h"
#include "settings/pjl/pjl_command_table.h"

namespace {

// Describes, row by row, how a watermark's stamp lines are made up, and hands out the rows and
// their keywords. Row order matters, because skip counts the rows that follow: the wdmWmPage row
// has 2, which covers the start-page and end-page rows after it.
constexpr WatermarkLayoutRow kWatermarkLayout[] = {
    {0, 0, kPjlTypeText, kField_wdmWmChar},
    {1, 0, kPjlTypeText, kField_wdmWmImage},
    {16, 2, kPjlTypeTwoWords, kField_wdmWmPage},
    {16, 0, kPjlTypeNumber, kField_wdmWmStartPage},
    {16, 0, kPjlTypeNumber, kField_wdmWmEndPage},
    {16, 0, kWatermarkKeywordPair, 0},
    {16, 0, kPjlTypeWords, kField_wdmWmPosi},
    {16, 0, kPjlTypeTwoWords, kField_wdmWmOpaque},
    {0, 0, kPjlTypeNumber, kField_wdmWmDensity},
    {1, 0, kPjlTypeNumber, kField_wdmWmFontScale},
    {0, 0, kPjlTypeWords, kField_wdmWmEffect},
    {0, 0, kPjlTypeNumber, kField_wdmWmAngle},
    {0, 0, kPjlTypeText, kField_wdmWmFontName},
    {0, 0, kPjlTypeNumber, kField_wdmWmFontPoint},
    {0, 0, kPjlTypeWords, kField_wdmWmFontStyle},
    {0, 0, kPjlTypeNumber, kField_wdmWmColorR},
    {0, 0, kPjlTypeNumber, kField_wdmWmColorG},
    {0, 0, kPjlTypeNumber, kField_wdmWmColorB},
};
static_assert(std::size(kWatermarkLayout) == 18);

// The keyword-pair row's fieldId of 0 is an index into this array, so the two words must keep
// their order.
constexpr const char* kWatermarkKeywords[] = {"WMKORDER", "PAPER"};

}  // namespace

const WatermarkLayoutRow* GetWatermarkListLayout(int* count) {
  // The count is optional, but the table has no end row, and a stampKind of 0 is a valid value, so
  // it cannot serve as an end mark.
  if (count) *count = int(std::size(kWatermarkLayout));
  return kWatermarkLayout;
}

const char* GetWatermarkListKeyword(int index) {
  return index >= 0 && index < int(std::size(kWatermarkKeywords)) ? kWatermarkKeywords[index] : nullptr;
}
