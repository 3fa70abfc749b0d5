// The tick clock (internal).
#pragma once
#include "wintypes.h"

namespace zolp {

// Moves this process's tick clock forward, so that tests can bring the 32-bit
// tick count to its wrap without waiting 49.7 days.
void AdvanceTickCount(ULONGLONG milliseconds);

// Stops this process's tick clock where it stands (true) or lets it run on
// from there (false), so that tests of timed behaviour do not depend on how
// fast a loaded machine runs them; AdvanceTickCount still moves it.
void HoldTickCount(bool hold);

}  // namespace zolp
