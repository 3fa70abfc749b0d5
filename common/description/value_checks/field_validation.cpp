// The dispatcher of the field validators.
#include "description/value_checks/field_validation.h"
#include "description/value_checks/value_checks.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/fields/field_validators.h"

namespace {

// The first and last field the dispatcher visits.
constexpr uint16_t kFirstValidatedField = kField_zdmMachineID;
constexpr uint16_t kValidatedFieldCount = 620;
// Past that range, the private header's job-binding mode: a stored or passed
// DEVMODE carries it, and the job reads it. Only its rule's range judges it:
// a mode the description's constraints disable stays what the caller chose.
constexpr uint16_t kValidatedHeaderFields[] = {kField_zdmLiaset};

// The field's row rule, or first the option model when `modelFirst`.
void ValidateField(uint16_t id, SettingsContext* ctx, int mode, bool modelFirst, const SettingsRecord* own) {
  FieldEntry* entry = FindFieldDescriptor(ctx, id);
  uint64_t value = entry ? GetFieldValue(ctx, entry) : 0;
  if (mode != kValidateMerge) own = nullptr;
  // The option model judges a field its description offers; the table keeps
  // the others in bounds, also a named field the description leaves out.
  if (modelFirst) {
    int check = CheckAndRepairFieldValue(id, uint32_t(value), ctx, own);
    if (check != kCheckNoSymbol && check != kCheckNoOption) return;
  }
  const FieldValidatorEntry* row = FindFieldValidator(id);
  if (!row || !row->handler || !entry) return;
  if (row->handler(id, value, entry, row->parameter, mode, ctx) || !own) return;
  // Refused: the printer's own value where the rule keeps it, else its fallback.
  const uint64_t ownValue = GetRecordFieldValue(own, entry);
  if (ownValue == value) return;
  SetFieldValue(ctx, entry, ownValue);
  row->handler(id, ownValue, entry, row->parameter, mode, ctx);
}

}  // namespace

int ValidateFieldsByTable(SettingsRecord* record, SettingsContext* ctx, int mode, const SettingsRecord* own) {
  if (!ctx) return 0;
  // The rules read and write through the context: let it work on the record given.
  SettingsRecord* contextRecord = ctx->record;
  if (record) ctx->record = record;
  int visited = 0;
  for (uint32_t id = kFirstValidatedField; id < uint32_t(kFirstValidatedField) + kValidatedFieldCount; ++id) {
    ++visited;
    ValidateField(uint16_t(id), ctx, mode, true, own);
  }
  for (uint16_t id : kValidatedHeaderFields) ValidateField(id, ctx, mode, false, own);
  ctx->record = contextRecord;
  return visited;
}
