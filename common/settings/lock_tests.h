// Administrator lock tests on the lock bits of the settings.
#pragma once

struct SettingsContext;

// The default settings are locked (zdmLock000InfoBitDefault).
int IsDefaultLocked(const SettingsContext* ctx);
// The resolution is locked (zdmLock000InfoBitResolution).
int IsResolutionLocked(const SettingsContext* ctx);
// The N-up kind, duplex, colour and header-footer locks.
int IsNupKindLocked(const SettingsContext* ctx);
int IsDuplexLocked(const SettingsContext* ctx);
int IsColorLocked(const SettingsContext* ctx);
int IsHeaderFooterLocked(const SettingsContext* ctx);
