// Capability queries over the option model.
#pragma once
#include <cstdint>

struct ResolutionEntry;

// The resolution table's row of a code; none for 0 or an unknown code.
const ResolutionEntry* FindResolutionEntry(uint32_t code);
