// Font tables. No table is loaded into a record yet, so there is nothing to
// free but the references.
#include "persistence/font_tables.h"
#include <algorithm>
#include "settings/field_access.h"

int FreeFontTables(SettingsContext* ctx) {
  if (!ctx || !ctx->record) return 1;
  for (uint16_t id : {uint16_t(10007), uint16_t(10009), uint16_t(10005)})
    if (FieldEntry* entry = FindFieldDescriptor(ctx, id)) {
      if (BYTE* p = GetFieldAddress(ctx, entry)) std::fill(p, p + FieldTypeSize(uint32_t(entry->type)), BYTE(0));
    }
  return 1;
}

// The references of the fields are kept with the font tables themselves;
// while no table is loaded, no field refers to one.
const void* GetFontTableAddress(SettingsContext* ctx, uint16_t fieldId) { return nullptr; }
