// Font tables kept in printer data and referred to by the settings record.
#pragma once
#include <cstdint>

struct SettingsContext;

// Frees the three font arrays of the current record and sets their fields to
// 0; 1 (nothing when the context has no settings record).
int FreeFontTables(SettingsContext* ctx);
// The table a font-table field (10005, 10007 or 10009) refers to, or null
// when the field refers to none.
const void* GetFontTableAddress(SettingsContext* ctx, uint16_t fieldId);
