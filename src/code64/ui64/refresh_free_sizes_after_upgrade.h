// Free sizes stored again after a driver upgrade.
#pragma once

struct SettingsContext;

// Every entry loaded and stored again under one undo level; the current
// settings are left as they were.
void RefreshFreeSizesAfterUpgrade(SettingsContext* ctx);
