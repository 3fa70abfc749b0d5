// Status items that carry one setting in the common 32-byte value record:
// the value of the row's main field at byte 4.
#include <cstring>
#include "settings/value_checks.h"
#include "item_handlers.h"
#include "settings/field_access.h"

namespace {

constexpr int kValueRecordSize = 32;

// Gives 0 for an unknown item and for a row without a main field; the handlers below turn both
// into -1.
uint16_t ItemField(uint32_t id) {
  const ApiItemEntry* row = FindStatusRow(id);
  return row ? uint16_t(row->mainField) : 0;
}

uint32_t RecordValue(const void* record) {
  uint32_t value;
  std::memcpy(&value, static_cast<const BYTE*>(record) + 4, 4);
  return value;
}

}  // namespace

int SetSingleSettingItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE*, int32_t) {
  uint16_t field = ItemField(id);
  if (!field || !record) return -1;
  uint32_t value = RecordValue(record);
  // The test comes before the write, so a refused value leaves the field as it was.
  if (IsOptionValueSelectable(field, value, ctx) != 1) return -1;
  SetOptionValue(ctx, field, value);
  return 1;
}

int VerifySingleSettingItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE*, int32_t) {
  uint16_t field = ItemField(id);
  if (!field || !record) return -1;
  // The field is cut to 32 bits before comparing, because the record holds no more than that.
  return uint32_t(GetOptionValue(ctx, field)) == RecordValue(record) ? 1 : -1;
}

int GetSingleSettingItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t) {
  uint16_t field = ItemField(id);
  if (!field) return -1;
  // A null record is a size query: nothing is read and the record size is still returned. Bytes 0
  // to 3 are left to GetStatusItem, which writes the version there.
  if (record) {
    uint32_t value = uint32_t(GetOptionValue(ctx, field));
    std::memcpy(static_cast<BYTE*>(record) + 4, &value, 4);
  }
  return kValueRecordSize;
}

// Returns the 1 that SetStatusItem takes as a passed verify, so a row using this handler is not
// refused at that step.
int AlwaysVerified(SettingsContext*, uint32_t, const void*, BYTE*, int32_t) { return 1; }
