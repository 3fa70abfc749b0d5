// The dispatcher of the field validators.
#include "description/field_validation.h"
#include "description/value_checks.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/fields/field_validators.h"

namespace {

// The first and last field the dispatcher visits.
constexpr uint16_t kFirstValidatedField = kField_zdmMachineID;
constexpr uint16_t kValidatedFieldCount = 620;

}  // namespace

int ValidateFieldsByTable(SettingsRecord* record, SettingsContext* ctx, int mode) {
  if (!ctx) return 0;
  // The rules read and write through the context: let it work on the record given.
  SettingsRecord* own = ctx->record;
  if (record) ctx->record = record;
  int visited = 0;
  for (uint32_t id = kFirstValidatedField; id < uint32_t(kFirstValidatedField) + kValidatedFieldCount; ++id) {
    ++visited;
    FieldEntry* entry = FindFieldDescriptor(ctx, uint16_t(id));
    uint64_t value = entry ? GetFieldValue(ctx, entry) : 0;
    // The option model judges a field its description offers; the table keeps
    // the others in bounds, also a named field the description leaves out.
    int check = CheckAndRepairFieldValue(uint16_t(id), uint32_t(value), ctx);
    if (check != kCheckNoSymbol && check != kCheckNoOption) continue;
    const FieldValidatorEntry* row = FindFieldValidator(uint16_t(id));
    if (row && row->handler && entry) row->handler(uint16_t(id), value, entry, row->parameter, mode, ctx);
  }
  ctx->record = own;
  return visited;
}
