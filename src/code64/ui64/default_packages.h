// The model's default settings packages and the preset refresh after an
// upgrade.
#pragma once

struct SettingsContext;

// Offers the refresh of the printer's presets when one is pending; 1 when
// the user accepted it.
int RunPresetRefresh(SettingsContext* ctx, int ask);
