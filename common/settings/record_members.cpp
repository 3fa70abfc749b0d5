// Packed bit sets written whole into a settings record, through the field
// table's own place of the set (unaligned: byte copies).
#include "settings/record_members.h"
#include <cstring>
#include "settings/catalogue.h"
#include "settings/context.h"
#include "settings/field_access.h"
#include "settings/field_ids.h"

namespace {

// The byte of the record where a field's 32-bit set lies, through a
// template context over the record; null when it does not fit.
BYTE* SetAddress(SettingsRecord* record, uint16_t fieldOfSet) {
  if (!record) return nullptr;
  const CatalogueTable* table = GetSettingsCatalogue()->fields;
  const auto* rows = static_cast<const FieldDescriptor*>(table->rows);
  for (int i = 0; i < TableCount(table); ++i) {
    if (rows[i].id != fieldOfSet) continue;
    FieldEntry entry{};
    entry.id = rows[i].id;
    entry.type = rows[i].type;
    entry.offset = rows[i].offset;
    return GetRecordFieldAddress(record, &entry);
  }
  return nullptr;
}

void UpdateSet(SettingsRecord* record, uint16_t fieldOfSet, uint32_t mask, uint32_t bits) {
  BYTE* at = SetAddress(record, fieldOfSet);
  if (!at) return;
  uint32_t set;
  std::memcpy(&set, at, 4);
  set = (set & ~mask) | (bits & mask);
  std::memcpy(at, &set, 4);
}

}  // namespace

void SetRecordHidden2Func(SettingsRecord* record, uint32_t value) {
  UpdateSet(record, kField_zdmHidden2Func0, 0xFFFFFFFFu, value & 0xFFFF);
}

void SetRecordSupportJobComplete(SettingsRecord* record, uint32_t flags) {
  UpdateSet(record, kField_zdmSupportFunc2SelectJobComplete, 0x1, flags);
}

void SetRecordSupportJobErr(SettingsRecord* record, uint32_t flags) {
  UpdateSet(record, kField_zdmSupportFunc2SelectJobComplete, 0x2, flags);
}
