// Font tables. No table is loaded into a record yet, so there is nothing to
// free but the references, and nothing is written to printer data.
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

int SaveDeviceFonts(HANDLE, SettingsContext*, DWORD) { return 0; }
int SaveOptionFonts(HANDLE, SettingsContext*, DWORD) { return 0; }
int SaveFontTables(HANDLE, SettingsContext*, DWORD) { return 0; }
