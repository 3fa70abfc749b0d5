// Administrator lock tests on the lock bits of the settings.
#pragma once

struct SettingsContext;

// The default settings are locked (zdmLock000InfoBitDefault).
int IsDefaultLocked(const SettingsContext* ctx);
// The resolution is locked (zdmLock000InfoBitResolution).
int IsResolutionLocked(const SettingsContext* ctx);
// The print type is locked (zdmLock000InfoBitPrintType).
int IsPrintTypeLocked(const SettingsContext* ctx);
// Any administrator lock bit (fields 10418 to 10433) is set.
int IsAnySettingLocked(const SettingsContext* ctx);
