// Field ids by name, generated from the field table: kField_<name> for every named
// row (the first row of a repeated name). Code names a field through these, never
// through a bare number.
#pragma once
#include <cstdint>

enum FieldId : uint16_t {
#define ZOLP_FIELD(id, symbolId, type, offset, storageClass, iniSection, iniKey, selector, groups, name) \
  kField_##name = id,
#define ZOLP_FIELD_UNNAMED(...)
#define ZOLP_FIELD_ALIAS(...)
#include "settings/catalogue/fields.def"
#undef ZOLP_FIELD_ALIAS
#undef ZOLP_FIELD_UNNAMED
#undef ZOLP_FIELD
};

// Counts of the table, for checks that the names cannot drift from it.
constexpr uint32_t kFieldRowCount = 2033;
constexpr uint32_t kFieldNamedRowCount = 2033 - 207;
