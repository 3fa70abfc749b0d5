// Small read-only tables of the settings model.
#include "settings/static_tables.h"

#include <iterator>
#include "settings/field_ids.h"

namespace {
// The rows come from the .def file through the macro. The zero row must stay last: the getter
// returns only a pointer, so readers have no count to stop at.
constexpr ResolutionEntry kResolutions[] = {
#define ZOLP_RESOLUTION(code, x, y) {code, x, y},
#include "settings/resolutions.def"
#undef ZOLP_RESOLUTION
    {0, 0, 0},
};
}  // namespace

const ResolutionEntry* GetResolutionTable() { return kResolutions; }

int IsSizeInFitPaperList(uint16_t, uint16_t) { return 0; }

namespace {
// In row n the ids are 13707 + n, 1536 + n, 1552 + n and 1568 + n; row 5 holds 13712, 1541, 1557
// and 1573.
constexpr CustomMediaSlot kCustomMediaSlots[] = {
    {1, 13708, 1537, 1553, 1569},   {2, 13709, 1538, 1554, 1570},   {3, 13710, 1539, 1555, 1571},
    {4, 13711, 1540, 1556, 1572},   {5, 13712, 1541, 1557, 1573},   {6, 13713, 1542, 1558, 1574},
    {7, 13714, 1543, 1559, 1575},   {8, 13715, 1544, 1560, 1576},   {9, 13716, 1545, 1561, 1577},
    {10, 13717, 1546, 1562, 1578},  {11, 13718, 1547, 1563, 1579},  {12, 13719, 1548, 1564, 1580},
    {13, 13720, 1549, 1565, 1581},  {14, 13721, 1550, 1566, 1582},  {15, 13722, 1551, 1567, 1583},
    {16, 13723, 1552, 1568, 1584},  {0, 0, 0, 0, 0},
};
}  // namespace

const CustomMediaSlot* GetCustomMediaFieldTableS1() { return kCustomMediaSlots; }

// The end row is never compared, so asking for choice 0 gives null and not that row.
const CustomMediaSlot* FindCustomMediaSlotByChoice(uint32_t choiceId) {
  for (const CustomMediaSlot* row = kCustomMediaSlots; row->choiceId != 0; ++row)
    if (row->choiceId == choiceId) return row;
  return nullptr;
}

namespace {
// This table has no end row; walk it with GetFieldPageBindingCount.
constexpr FieldPageBinding kFieldPageBindings[] = {
#define ZOLP_FIELD_PAGE(field, page, control) {kField_##field, page, control},
#include "settings/option_helpers_table.def"
#undef ZOLP_FIELD_PAGE
};
// A row added to or taken from the .def file stops the build until this number is changed with it.
static_assert(std::size(kFieldPageBindings) == 11);
}  // namespace

const FieldPageBinding* GetFieldPageBindings() { return kFieldPageBindings; }
int GetFieldPageBindingCount() { return int(std::size(kFieldPageBindings)); }
