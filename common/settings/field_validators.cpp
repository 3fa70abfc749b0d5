// Validation of the private fields: every field the option model can judge is
// checked and repaired against its option. The fields it cannot judge keep
// their values here; their validator table is a catalogue of its own.
#include "settings/field_validators.h"

#include "settings/field_access.h"
#include "settings/value_checks.h"

namespace {
constexpr uint16_t kFirstValidated = 35;
constexpr uint16_t kLastValidated = 654;
}  // namespace

int ValidateFieldsByTable(SettingsRecord*, SettingsContext* ctx, int) {
  int visited = 0;
  for (uint16_t id = kFirstValidated; id <= kLastValidated; ++id, ++visited)
    CheckAndRepairFieldValue(id, uint32_t(GetOptionValue(ctx, id)), ctx);
  return visited;
}
