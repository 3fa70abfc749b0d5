// The status-item engines: a set under the printer description's
// constraints with its rollback, and a get with its record versions.
#pragma once
#include "exclude/entry/query_api.h"

int32_t SetStatusItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
int32_t GetStatusItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version);
// Lets the settings follow a set and fills the changed-items bitmap.
void PropagateStatusChange(SettingsContext* ctx, const ApiItemEntry* row, const void* record, BYTE* changed);
// Notes, for every visible row's related fields, whether the option was hidden.
void SnapshotRelatedFieldStates(SettingsContext* ctx);
