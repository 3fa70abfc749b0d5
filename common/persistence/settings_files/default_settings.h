// The printer's default settings: the context's default copy and the INI
// section "<printer section>.DefaultSection" of the user-settings INI.
#pragma once
#include <cstdint>

struct SettingsContext;

// 1 when the default section exists and was loaded into the current record.
int LoadDefaultSection(SettingsContext* ctx);
// Writes the current record into the default section; 1, or 0 without memory.
int SaveDefaultSection(SettingsContext* ctx);
// Rebuilds the default copy and the section; the current record is kept. 1, or 0 without memory.
int RefreshDefaultSettings(SettingsContext* ctx);
// Checks and repairs every field of the id range against the option model.
void CheckFieldRange(SettingsContext* ctx, uint16_t firstId, uint16_t lastId);
