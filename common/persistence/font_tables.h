// Font tables kept in printer data and referred to by the settings record.
#pragma once

struct SettingsContext;

// Frees the three font arrays of the current record and sets their fields to
// 0; 1 (nothing when the context has no settings record).
int FreeFontTables(SettingsContext* ctx);
