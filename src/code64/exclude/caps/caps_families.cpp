// Capabilities answered by family: present, available, allowed values and
// their names, range limits and text limits of one field each.
#include <cstring>

#include "description/option_model/capability_queries.h"
#include "description/option_model/option_model_access.h"
#include "description/value_checks/option_value_checks.h"
#include "exclude/caps/caps_lists.h"
#include "exclude/items/item_handlers.h"
#include "exclude/support/query_support.h"
#include "settings/context/option_helpers.h"
#include "settings/units/display_units.h"

namespace {

// A query reports its limits through four out pointers and returns non-zero on success.
// CapsRangeLimit passes null for the three limits it does not want, so a query named in the table
// has to accept null there.
typedef int (*RangeQuery)(SettingsContext*, int32_t*, int32_t*, int32_t*, int32_t*);

// One row shape serves four tables. The flag carries meaning only in kAvailableRows; the other
// three fill it with 0.
struct FieldRow {
  uint32_t id;
  uint16_t field;
  int flag;
};
// The two sources must describe the same list in the same order, because ListAllowedCapsNames
// pairs an id with a name by position and fails when their counts differ.
struct NamesRow {
  uint32_t id;
  uint16_t field;
  int width;
  CapsValueIdSource values;
  CapsNameSource names;
};
// The slot picks which of the query's four outputs is the answer, so it has to lie between 0 and
// 3; CapsRangeLimit uses it as an array index without a check.
struct RangeRow {
  uint32_t id;
  RangeQuery query;
  int slot;
};

// The six macros start out empty so that the .def file can be included once for each table. Each
// block below redefines one macro to emit rows, includes the file, then makes that macro empty
// again; otherwise its rows would also land in the next table.
#define ZOLP_CAPS_PRESENT(id, field)
#define ZOLP_CAPS_AVAILABLE(id, field, visible)
#define ZOLP_CAPS_ALLOWED(id, field)
#define ZOLP_CAPS_ALLOWED_NAMES(id, field, width, values, names)
#define ZOLP_CAPS_RANGE(id, query, slot)
#define ZOLP_CAPS_TEXT_LIMIT(id, field)

#undef ZOLP_CAPS_PRESENT
#define ZOLP_CAPS_PRESENT(id, field) {id, field, 0},
constexpr FieldRow kPresentRows[] = {
#include "exclude/caps/caps_families.def"
};
#undef ZOLP_CAPS_PRESENT
#define ZOLP_CAPS_PRESENT(id, field)

#undef ZOLP_CAPS_AVAILABLE
#define ZOLP_CAPS_AVAILABLE(id, field, visible) {id, field, visible},
constexpr FieldRow kAvailableRows[] = {
#include "exclude/caps/caps_families.def"
};
#undef ZOLP_CAPS_AVAILABLE
#define ZOLP_CAPS_AVAILABLE(id, field, visible)

#undef ZOLP_CAPS_ALLOWED
#define ZOLP_CAPS_ALLOWED(id, field) {id, field, 0},
constexpr FieldRow kAllowedRows[] = {
#include "exclude/caps/caps_families.def"
};
#undef ZOLP_CAPS_ALLOWED
#define ZOLP_CAPS_ALLOWED(id, field)

#undef ZOLP_CAPS_ALLOWED_NAMES
#define ZOLP_CAPS_ALLOWED_NAMES(id, field, width, values, names) {id, field, width, values, names},
constexpr NamesRow kNamesRows[] = {
#include "exclude/caps/caps_families.def"
};
#undef ZOLP_CAPS_ALLOWED_NAMES
#define ZOLP_CAPS_ALLOWED_NAMES(id, field, width, values, names)

#undef ZOLP_CAPS_RANGE
#define ZOLP_CAPS_RANGE(id, query, slot) {id, query, slot},
constexpr RangeRow kRangeRows[] = {
#include "exclude/caps/caps_families.def"
};
#undef ZOLP_CAPS_RANGE
#define ZOLP_CAPS_RANGE(id, query, slot)

#undef ZOLP_CAPS_TEXT_LIMIT
#define ZOLP_CAPS_TEXT_LIMIT(id, field) {id, field, 0},
constexpr FieldRow kTextLimitRows[] = {
#include "exclude/caps/caps_families.def"
};

#undef ZOLP_CAPS_PRESENT
#undef ZOLP_CAPS_AVAILABLE
#undef ZOLP_CAPS_ALLOWED
#undef ZOLP_CAPS_ALLOWED_NAMES
#undef ZOLP_CAPS_RANGE
#undef ZOLP_CAPS_TEXT_LIMIT

// Scans from the front, so with a duplicate id the first row wins. The array size is deduced from
// the table, and an unknown id gives null, which each handler has to test.
template <class Row, size_t N>
const Row* FindRow(const Row (&rows)[N], uint32_t id) {
  for (const Row& row : rows)
    if (row.id == id) return &row;
  return nullptr;
}

}  // namespace

int32_t CapsOptionPresent(SettingsContext* ctx, uint32_t id, void*) {
  const FieldRow* row = FindRow(kPresentRows, id);
  return row && IsOptionPresent(ctx, nullptr, row->field) ? 1 : 0;
}

int32_t CapsOptionAvailable(SettingsContext* ctx, uint32_t id, void*) {
  const FieldRow* row = FindRow(kAvailableRows, id);
  // The conditional operator binds last, so a missing row and an unavailable value both end as 0.
  // The visible flag of the row chooses 3 instead of 1 as the final argument.
  return row && IsOptionValueAvailable(ctx, row->field, 0, row->flag ? 3 : 1) ? 1 : 0;
}

int32_t CapsAllowedValues(SettingsContext* ctx, uint32_t id, void* buffer) {
  const FieldRow* row = FindRow(kAllowedRows, id);
  // An id without a row is a failure here, not the 0 that the present and available handlers give,
  // since 0 would read as an empty list.
  return row ? ListAllowedCapsValues(ctx, id, CapsValueWords(buffer), row->field) : -1;
}

int32_t CapsAllowedNames(SettingsContext* ctx, uint32_t id, void* buffer) {
  const NamesRow* row = FindRow(kNamesRows, id);
  if (!row) return -1;
  return ListAllowedCapsNames(ctx, id, static_cast<char*>(buffer), row->field, row->width, row->values, row->names);
}

int32_t CapsRangeLimit(SettingsContext* ctx, uint32_t id, void*) {
  const RangeRow* row = FindRow(kRangeRows, id);
  if (!row) return -1;
  int32_t limits[4] = {};
  int32_t* outs[4] = {};
  // Only the wanted pointer is set; the other three stay null from the initialisation above.
  outs[row->slot] = &limits[row->slot];
  if (!row->query(ctx, outs[0], outs[1], outs[2], outs[3])) return -1;
  // Shift margins may be negative: the sign is kept, the length converted.
  int32_t dots = limits[row->slot];
  // Negating in unsigned arithmetic also works for the lowest int32_t, whose positive value does
  // not fit the signed type. For -50 dots the magnitude is 50; it is converted as 50 and the minus
  // sign is put back on the resulting length.
  uint32_t magnitude = dots < 0 ? 0u - uint32_t(dots) : uint32_t(dots);
  int32_t length = int32_t(DotsToDisplayUnits(kUnitTenthsMm, magnitude, kBaseDpi));
  return dots < 0 ? -length : length;
}

// A missing row, an absent option node and an option without value data all answer 0. Otherwise
// the number stored in the option's string record is returned as it stands.
int32_t CapsTextLimit(SettingsContext* ctx, uint32_t id, void*) {
  const FieldRow* row = FindRow(kTextLimitRows, id);
  const OptionNode* node = row ? GetFieldOptionNode(row->field, ctx) : nullptr;
  if (!node) return 0;
  auto option = LoadRecord<OptionNode>(node);
  if (!option.valueData) return 0;
  return LoadRecord<StringRecord>(static_cast<const StringRecord*>(option.valueData)).number;
}
