// The static tables of the option helpers: tray fields, field-page bindings
// and the environment presets.
#include <iterator>
#include "settings/field_access.h"
#include "settings/field_ids.h"
#include "settings/option_helpers.h"

namespace {
// Builds two constant tables and a set of preset functions by including the same .def file three
// times, each time with a different row macro defined. The lookups scan the tables from the start
// and hand out pointers into static storage, so callers must not free them.
constexpr uint16_t kTrayFields[] = {
#define ZOLP_TRAY_FIELD(field) kField_##field,
#include "settings/option_helpers_table.def"
#undef ZOLP_TRAY_FIELD
};

constexpr FieldPageBinding kBindings[] = {
#define ZOLP_FIELD_PAGE(field, page, control) {kField_##field, page, control},
#include "settings/option_helpers_table.def"
#undef ZOLP_FIELD_PAGE
};
// Adding or removing a binding row in the .def file stops the build until this count is changed
// too.
static_assert(std::size(kBindings) == 11);
}  // namespace

const FieldPageBinding* GetFieldPageBindings() { return kBindings; }
int GetFieldPageBindingCount() { return int(std::size(kBindings)); }

const FieldPageBinding* FindFieldPageControl(uint16_t fieldId) {
  for (const FieldPageBinding& row : kBindings)
    if (row.fieldId == fieldId) return &row;
  return nullptr;
}

int IsTrayField(uint16_t fieldId) {
  for (uint16_t id : kTrayFields)
    if (id == fieldId) return 1;
  return 0;
}

// Each preset row becomes a function that stores one fixed value in one field.
#define ZOLP_ENV_PRESET(operation, field, value) \
  void operation(SettingsContext* ctx) { SetOptionValue(ctx, kField_##field, value); }
#include "settings/option_helpers_table.def"
#undef ZOLP_ENV_PRESET
