// The static tables of the option helpers: tray fields, field-page bindings
// and the environment presets.
#include <iterator>
#include "settings/catalogue/static_tables.h"
#include "settings/context/option_helpers.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"

namespace {
// Answers lookups by field id with linear scans, and expands rows of one shared .def table into
// both this array and the preset functions.
constexpr uint16_t kTrayFields[] = {
#define ZOLP_TRAY_FIELD(field) kField_##field,
#include "settings/context/option_helpers_table.def"
#undef ZOLP_TRAY_FIELD
};

}  // namespace

// The first matching row wins if a field has several bindings.
const FieldPageBinding* FindFieldPageControl(uint16_t fieldId) {
  const FieldPageBinding* rows = GetFieldPageBindings();
  for (int i = 0; i < GetFieldPageBindingCount(); ++i)
    if (rows[i].fieldId == fieldId) return &rows[i];
  return nullptr;
}

int IsTrayField(uint16_t fieldId) {
  for (uint16_t id : kTrayFields)
    if (id == fieldId) return 1;
  return 0;
}

// The header expands the same rows into declarations, so a new row yields both the prototype and
// this body.
#define ZOLP_ENV_PRESET(operation, field, value) \
  void operation(SettingsContext* ctx) { SetOptionValue(ctx, kField_##field, value); }
#include "settings/context/option_helpers_table.def"
#undef ZOLP_ENV_PRESET
