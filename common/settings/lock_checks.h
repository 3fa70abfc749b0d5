// Administrator lock checks on the lock bits of the settings.
#pragma once

struct SettingsContext;

// The default settings are locked (zdmLock000InfoBitDefault).
int IsDefaultLocked(const SettingsContext* ctx);
// The resolution is locked (zdmLock000InfoBitResolution).
int IsResolutionLocked(const SettingsContext* ctx);
