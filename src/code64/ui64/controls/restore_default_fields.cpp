// Restore Defaults for controls without an option: the printer's default
// settings record is built once per press and the listed fields are copied
// from it.
#include "ui64/controls/restore_default_fields.h"
#include <vector>
#include "persistence/devmode/default_devmode.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"

namespace {

struct RestoreDefaultField {
  uint16_t pageId;
  uint16_t buttonId;
  uint16_t fieldId;
};

constexpr RestoreDefaultField kRestoreDefaultFields[] = {
#define RESTORE_DEFAULT_FIELD(page, button, field) {page, button, kField_##field},
#include "ui64/controls/restore_default_fields.def"
#undef RESTORE_DEFAULT_FIELD
};

}  // namespace

int RestoreListedDefaultFields(SettingsContext* ctx, const PageRecord* page, const ControlRecord* button) {
  if (!ctx || !page || !button) return 0;
  std::vector<uint16_t> fields;
  for (const RestoreDefaultField& row : kRestoreDefaultFields)
    if (row.pageId == page->pageId && row.buttonId == button->controlId) fields.push_back(row.fieldId);
  if (fields.empty()) return 0;
  return RestoreFieldsToDefaults(ctx, fields.data(), fields.size(), false) ? 1 : 0;
}
