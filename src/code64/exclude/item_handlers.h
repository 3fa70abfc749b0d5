// Handlers that the status-item and capability tables name.
#pragma once
#include "query_api.h"

// Items that carry one setting in the common 32-byte value record.
int SetSingleSettingItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
int VerifySingleSettingItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed,
                            int32_t versionMode);
int GetSingleSettingItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version);
// Records need no check after the set.
int AlwaysVerified(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);

// Capabilities.
int32_t CapsShiftMargins(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsSeparationSheetCycle(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsUserMacroPresent(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsMachineTypeColor(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsApiSwitch400(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsHeaderFooterLock(SettingsContext* ctx, uint32_t id, void* buffer);
