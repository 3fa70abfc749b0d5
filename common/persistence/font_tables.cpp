// Font tables. No table is loaded into a record yet, so there is nothing to
// free but the references.
#include "persistence/font_tables.h"
#include <algorithm>
#include "settings/field_access.h"

int FreeFontTables(SettingsContext* ctx) {
  if (!ctx || !ctx->record) return 1;
  for (uint16_t id : {kField_zdmDeviceFont, kField_zdmOptionFont, kField_zdmFontTable})
    if (FieldEntry* entry = FindFieldDescriptor(ctx, id)) {
      if (BYTE* p = GetFieldAddress(ctx, entry)) std::fill(p, p + FieldTypeSize(uint32_t(entry->type)), BYTE(0));
    }
  return 1;
}
