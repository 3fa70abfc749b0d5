// Capability queries over the option model.
#pragma once
#include <cstdint>

struct ResolutionEntry;

// The resolution table's row of a code; none for 0 or an unknown code.
const ResolutionEntry* FindResolutionEntry(uint32_t code);

struct SettingsContext;

// 1 when a duplex unit is installed (zdmSourceOptionTypeDuplex non-zero).
int IsDuplexUnitInstalled(SettingsContext* ctx);
// The offered resolutions of zdmDstResolutionW; with a buffer each is written
// as two 32-bit values {horizontal, vertical}. The count, or -1.
int EnumResolutionValues(SettingsContext* ctx, int32_t* buffer);
