// The constant PJL command table.
#include "description/pjl_commands.h"
#include <cstring>
#include <iterator>
#include "settings/field_ids.h"

namespace {

// Builds the constant PJL tables by including one definition list three times under different
// macros. The first pass makes the condition and implied arrays, the second the value lists that
// point to them, and the third the command rows that point to the value lists, so the passes must
// stay in this order. The functions at the end hand out pointers to this static data, which
// callers must not free.
#define PJL_CONDITION(n, ...) constexpr PjlListNode kCondition##n[] = {__VA_ARGS__};
#define PJL_IMPLIED(n, ...) constexpr PjlListNode kImplied##n[] = {__VA_ARGS__};
#include "description/pjl_commands.def"
#undef PJL_CONDITION
#undef PJL_IMPLIED

#define NONE PjlList{nullptr, 0}
// The count comes from the array itself, so adding a node needs no second edit. An empty list must
// use NONE, because an array cannot have zero elements.
#define C(n) PjlList{kCondition##n, uint32_t(std::size(kCondition##n))}
#define I(n) PjlList{kImplied##n, uint32_t(std::size(kImplied##n))}
#define OFF kPjlValueOff
#define ALT kPjlValueAlternative
#define NEVER kPjlValueNever
#define PJL_VALUES(list) constexpr PjlValueEntry kValues##list[] = {
// The fixed nullptr fills ownName; the remaining arguments follow the member order of
// PjlValueEntry.
#define PJL_VALUE(flags, value, word, implied, condition) {flags, value, word, nullptr, implied, condition},
#define PJL_END_VALUES };
#include "description/pjl_commands.def"
#undef PJL_VALUES
#undef PJL_VALUE
#undef PJL_END_VALUES

#define JO (kPjlJobCommand | kPjlPrinterOption)
#define JOB kPjlJobCommand
#define PV kPjlPrinterValue
#define LIST kPjlList
#define NUMBER kPjlNumber
#define TEXT kPjlQuotedText
#define FROM_LIST kPjlFromValueList
#define FROM_NODE kPjlFromNode
// Expands to two initialisers, the pointer and its count, which fill the last two members of a
// row.
#define V(list) kValues##list, uint32_t(std::size(kValues##list))
#define NO_VALUES nullptr, 0
// Reorders the arguments into PjlOptionEntry's member order; the fixed 0 is the sub-key.
#define PJL_COMMAND(name, field, cls, type, flags, linked, values) {field, 0, flags, cls, type, name, linked, values},
constexpr PjlOptionEntry kCommands[] = {
#include "description/pjl_commands.def"
};
#undef PJL_COMMAND
// Lookups loop up to kPjlCommandCount, so a differing row count would make them miss rows or read
// past the table.
static_assert(std::size(kCommands) == kPjlCommandCount);

constexpr uint16_t kRequiredFields[] = {kField_dmPaperSize, kField_dmOrientation, kField_zdmOutPaperSize,
                                        kField_dmDefaultSource};

// Row order is output order, and skip counts rows from the current one. Once the kField_wdmWmPage
// row is written, its skip of 2 passes over the start and end page rows, so rows must not be
// inserted between them.
constexpr WatermarkLayoutRow kWatermarkLayout[] = {
    {0, 0, kPjlQuotedText, kField_wdmWmChar},
    {1, 0, kPjlQuotedText, kField_wdmWmImage},
    {16, 2, kPjlTwoWords, kField_wdmWmPage},
    {16, 0, kPjlNumber, kField_wdmWmStartPage},
    {16, 0, kPjlNumber, kField_wdmWmEndPage},
    {16, 0, kPjlKeywordPair, 0},
    {16, 0, kPjlList, kField_wdmWmPosi},
    {16, 0, kPjlTwoWords, kField_wdmWmOpaque},
    {0, 0, kPjlNumber, kField_wdmWmDensity},
    {1, 0, kPjlNumber, kField_wdmWmFontScale},
    {0, 0, kPjlList, kField_wdmWmEffect},
    {0, 0, kPjlNumber, kField_wdmWmAngle},
    {0, 0, kPjlQuotedText, kField_wdmWmFontName},
    {0, 0, kPjlNumber, kField_wdmWmFontPoint},
    {0, 0, kPjlList, kField_wdmWmFontStyle},
    {0, 0, kPjlNumber, kField_wdmWmColorR},
    {0, 0, kPjlNumber, kField_wdmWmColorG},
    {0, 0, kPjlNumber, kField_wdmWmColorB},
};
static_assert(std::size(kWatermarkLayout) == 18);

// The keyword-pair row of the layout holds index 0 into this array, so the order matters.
constexpr const char* kWatermarkKeywords[] = {"WMKORDER", "PAPER"};

}  // namespace

const WatermarkLayoutRow* GetWatermarkListLayout(int* count) {
  if (count) *count = int(std::size(kWatermarkLayout));
  return kWatermarkLayout;
}

const char* GetWatermarkListKeyword(int index) {
  return index >= 0 && index < int(std::size(kWatermarkKeywords)) ? kWatermarkKeywords[index] : nullptr;
}

const PjlOptionEntry* GetPjlOptionTable() { return kCommands; }

const uint16_t* GetPjlPaperFieldList(int* count) {
  if (count) *count = int(std::size(kRequiredFields));
  return kRequiredFields;
}

// 0 means the field has no partner.
uint16_t GetSortPartnerField(uint16_t fieldId) {
  return fieldId == kField_zdmFuncSelectSort ? uint16_t(kField_zdmSortType) : 0;
}
