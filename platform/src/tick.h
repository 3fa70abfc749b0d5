// The tick clock (internal).
#pragma once
#include "wintypes.h"

namespace zolp {

// Moves this process's tick clock forward, so that tests can bring the 32-bit
// tick count to its wrap without waiting 49.7 days.
void AdvanceTickCount(ULONGLONG milliseconds);

}  // namespace zolp
