// Objects that WaitForSingleObject can wait for (internal). A later kind of
// kernel object (a process, a thread) becomes waitable by deriving from this.
#pragma once
#include "process/handles.h"
#include "winsync.h"

namespace zolp {

struct WaitableObject : HandleObject {
  // Waits up to milliseconds (INFINITE: no limit). Returns WAIT_OBJECT_0,
  // WAIT_ABANDONED or WAIT_TIMEOUT, or WAIT_FAILED with the last error set.
  virtual DWORD Wait(DWORD milliseconds) = 0;
};

}  // namespace zolp
