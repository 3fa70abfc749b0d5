/*
 * Plain getters that hand out the fixed byte sizes of the settings record and its parts.
 */
#include "settings/record_sizes.h"

DWORD GetPublicDevmodeSize() { return kPublicDevmodeSize; }
DWORD GetPrivateDevmodeSize() { return kPrivateDevmodeSize; }
DWORD GetDevmodeSize() { return kDevmodeSize; }
DWORD GetBlockBSize() { return kBlockBSize; }
DWORD GetBlockCSize() { return kBlockCSize; }
DWORD GetSettingsRecordSize() { return kSettingsRecordSize; }
