// Administrator lock checks on the lock bits of the settings.
#pragma once

struct SettingsContext;

// The default settings are locked (zdmLock000InfoBitDefault).
int IsDefaultLocked(const SettingsContext* ctx);
// The resolution is locked (zdmLock000InfoBitResolution).
int IsResolutionLocked(const SettingsContext* ctx);

// The other lock bits, each true when set.
int IsTrayLocked(const SettingsContext* ctx);
int IsMediaLocked(const SettingsContext* ctx);
int IsNupKindLocked(const SettingsContext* ctx);
int IsNupKindAllLocked(const SettingsContext* ctx);
int IsDuplexLocked(const SettingsContext* ctx);
int IsPrintTypeLocked(const SettingsContext* ctx);
int IsColorLocked(const SettingsContext* ctx);
int IsHeaderFooterLocked(const SettingsContext* ctx);
// Any of the sixteen lock bits.
int IsAnySettingLocked(const SettingsContext* ctx);
