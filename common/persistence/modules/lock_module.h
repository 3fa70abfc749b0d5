// The administrator lock module's steps (its command and event procedures are
// in module_hooks.h).
#pragma once
#include "settings/context/context.h"

// Copies the lockable values into the lock-info fields; 1.
int CaptureLockedValues(SettingsContext* ctx);
// Event 59: the presets follow the setting locks; 1.
int ApplySettingLocks(SettingsContext* ctx);
// Event 60: the quality files follow the resolution lock; 1.
int ApplyResolutionLock(SettingsContext* ctx);
// The field's value written into, or given back to, every preset file; 1.
int ApplyValueLockToPresets(SettingsContext* ctx, FieldEntry* entry, uint16_t id, BOOL lockOn, int count,
                            const WCHAR* ini);
// The same for an 8-bit text field; with noRestore the locked text stays when
// the lock is lifted; 1.
int ApplyTextLockToPresets(SettingsContext* ctx, FieldEntry* entry, uint16_t id, BOOL lockOn, int noRestore);
// The resolution field over the quality files; 0 when a file lacks the
// combined resolution key, else 1.
int ApplyResolutionLockToQualityFiles(SettingsContext* ctx, FieldEntry* entry, uint16_t id, BOOL lockOn, int count,
                                      const WCHAR* ini);
// zdmHFFontName from "LockHFChoiceFontDataName"; 1 done, 0 not locked or no data.
int ApplyLockedHeaderFooterFont(SettingsContext* ctx);
// The field of a built-in function reset to its default; 1 when the id is known.
int ResetBuiltInFunctionField(SettingsContext* ctx, uint16_t functionId);
