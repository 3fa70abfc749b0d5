// The supported-value table and the indexed value lists. Rows given as ranges
// are expanded once; rows taken from the catalogue are read from the field's
// value map or value names, so they follow the catalogue as it grows.
#include "settings/values/supported_values.h"
#include <algorithm>
#include <initializer_list>
#include <vector>
#include "settings/catalogue/catalogue.h"
#include "settings/context/context.h"

namespace {

// Builds two sets of value lists and answers whether a value is in one of them. The first set is
// keyed by field id and filled from written ranges or the settings catalogue; the second is keyed
// by position and holds fixed groups. Each set is built on first use in a function-local static
// and not changed afterwards, so row pointers can be handed out freely. The catalogue must be
// ready by the first field lookup, because its values are copied then.
struct ValueRange {
  int32_t first;
  int32_t last;
};

struct SupportedRowSource {
  uint16_t fieldId;
  bool fromCatalogue;
  std::initializer_list<ValueRange> ranges;
};

const SupportedRowSource kSupportedRows[] = {
#define ZOLP_SUPPORTED(fieldId, ...) {fieldId, false, {__VA_ARGS__}},
#define ZOLP_SUPPORTED_FROM_CATALOGUE(fieldId) {fieldId, true, {}},
#include "settings/values/supported_values.def"
#undef ZOLP_SUPPORTED_FROM_CATALOGUE
#undef ZOLP_SUPPORTED
};
// Pins the number of rows in the .def file: adding or losing one stops the build until this number
// is changed too.
static_assert(sizeof(kSupportedRows) / sizeof(kSupportedRows[0]) == 272);

const FieldDescriptor* CatalogueField(uint16_t id) {
  const CatalogueTable* fields = GetSettingsCatalogue()->fields;
  const FieldDescriptor* rows = static_cast<const FieldDescriptor*>(fields->rows);
  for (int i = 0, n = TableCount(fields); i < n; ++i)
    if (uint16_t(rows[i].id) == id) return &rows[i];
  return nullptr;
}

void AddValueNames(const CatalogueTable* table, uint16_t fieldId, std::vector<int32_t>& out) {
  const ValueNameEntry* rows = static_cast<const ValueNameEntry*>(table->rows);
  for (int i = 0, n = TableCount(table); i < n; ++i)
    if (rows[i].fieldId == fieldId && rows[i].hasValue) out.push_back(int32_t(rows[i].value));
}

std::vector<int32_t> CatalogueValues(uint16_t fieldId) {
  std::vector<int32_t> values;
  const FieldDescriptor* field = CatalogueField(fieldId);
  // A value map takes precedence, and its end is marked by choice 0; the value names are read only
  // for a field without a map.
  if (field && field->valueMap) {
    for (const ValueMapItem* item = field->valueMap; item->choice != 0; ++item) values.push_back(int32_t(item->value));
    return values;
  }
  const SettingsCatalogue* cat = GetSettingsCatalogue();
  AddValueNames(cat->valueNames1, fieldId, values);
  AddValueNames(cat->valueNames2, fieldId, values);
  return values;
}

struct SupportedTable {
  std::vector<std::vector<int32_t>> values;
  std::vector<OptionValueList> rows;
  SupportedTable() {
    values.reserve(std::size(kSupportedRows));
    for (const SupportedRowSource& source : kSupportedRows) {
      std::vector<int32_t> v;
      if (source.fromCatalogue) v = CatalogueValues(source.fieldId);
      // The counter in the loop below is 64 bits wide, so a range ending at the largest int32_t
      // still terminates instead of overflowing.
      for (const ValueRange& r : source.ranges)
        for (int64_t x = r.first; x <= r.last; ++x) v.push_back(int32_t(x));
      values.push_back(std::move(v));
      // The row keeps a bare pointer into the stored vector, so it is taken after the move, and
      // that vector must not be changed later.
      rows.push_back({source.fieldId, 0, uint32_t(values.back().size()), values.back().data()});
    }
    // The table is handed out without its length, so FindOptionValueList relies on this row to
    // stop.
    rows.push_back({0, 0, 0, nullptr});
  }
};

const SupportedTable& Supported() {
  static const SupportedTable table;
  return table;
}

struct IndexedTable {
  std::vector<std::vector<int32_t>> values;
  std::vector<OptionValueList> rows;
  IndexedTable() {
    const std::initializer_list<ValueRange> lists[] = {
        {{1, 1}, {17, 17}, {20, 20}},
        {{2, 3}, {18, 19}, {21, 22}},
        {{10004, 10009}},
        {{1, 5}},
        {{1, 5}},
        {{10001, 10011}, {10354, 10355}},
        {{10014, 10045}},
        {{10046, 10109}, {10290, 10353}},
        {{10111, 10174}},
        {{18, 19}},
        {{21, 22}},
        {{17, 17}},
        {{20, 20}},
        {},  // row 13 is empty
    };
    for (const auto& ranges : lists) {
      std::vector<int32_t> v;
      for (const ValueRange& r : ranges)
        for (int32_t x = r.first; x <= r.last; ++x) v.push_back(x);
      std::sort(v.begin(), v.end());  // ascending, for the halving search
      values.push_back(std::move(v));
    }
    for (auto& v : values) rows.push_back({0xFFFF, 0, uint32_t(v.size()), v.data()});
  }
};

const IndexedTable& Indexed() {
  static const IndexedTable table;
  return table;
}

}  // namespace

const OptionValueList* GetOptionValueTable() { return Supported().rows.data(); }

const OptionValueList* FindOptionValueList(uint16_t fieldId) {
  for (const OptionValueList* row = GetOptionValueTable(); row->fieldId != 0; ++row)
    if (row->fieldId == fieldId) return row;
  return nullptr;
}

const OptionValueList* GetIndexedValueList(int index) {
  if (index < 0 || index >= kIndexedListCount) return nullptr;
  return &Indexed().rows[size_t(index)];
}

int IsValueInList(const OptionValueList* row, int32_t value) {
  // An empty list may have a null data pointer, so a missing row and a row without values both
  // answer 0.
  if (!row || !row->values) return 0;
  for (uint32_t i = 0; i < row->count; ++i)
    if (row->values[i] == value) return 1;
  return 0;
}

int IsValueInOptionList(uint16_t fieldId, int32_t value) { return IsValueInList(FindOptionValueList(fieldId), value); }

// Every settings save asks two of these lists about each field it walks.
int IsValueInOptionListByIndex(int index, int32_t value) {
  // The halving search depends on the sort in the IndexedTable constructor. List 1 holds 2, 3, 18,
  // 19, 21 and 22, so 18 gives 1 and 20 gives 0; an index outside the lists also gives 0.
  const OptionValueList* row = GetIndexedValueList(index);
  return row && row->values && std::binary_search(row->values, row->values + row->count, value) ? 1 : 0;
}
