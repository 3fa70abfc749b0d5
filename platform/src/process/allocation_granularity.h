// The boundary on which reserved regions and mapped views start, as on
// Windows: one number for VirtualAlloc and MapViewOfFile alike.
#pragma once
#include <cstdint>

namespace zolp {

constexpr uint64_t kAllocationGranularity = 0x10000;

}  // namespace zolp
