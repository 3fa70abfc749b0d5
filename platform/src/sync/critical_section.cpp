// Critical sections over a recursive mutex.
#include <mutex>
#include <new>
#include "winbase.h"

namespace {
// Keeps a heap-allocated recursive mutex behind the Impl pointer of the caller's structure.
// Initialization must come before entering, and each successful enter needs a leave on the same
// thread. SpinCount is stored but does not affect locking here.
std::recursive_mutex* impl(LPCRITICAL_SECTION cs) { return static_cast<std::recursive_mutex*>(cs->Impl); }
}  // namespace

void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION cs) { InitializeCriticalSectionAndSpinCount(cs, 0); }

BOOL WINAPI InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION cs, DWORD spin) {
  if (!cs) return FALSE;
  *cs = {};
  cs->Impl = new (std::nothrow) std::recursive_mutex();
  cs->SpinCount = spin;
  cs->LockCount = -1;
  return cs->Impl != nullptr;
}

void WINAPI EnterCriticalSection(LPCRITICAL_SECTION cs) {
  impl(cs)->lock();
  ++cs->RecursionCount;
}

BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION cs) {
  if (!impl(cs)->try_lock()) return FALSE;
  ++cs->RecursionCount;
  return TRUE;
}

void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION cs) {
  // The count is plain data guarded by the mutex, so it must change before the unlock.
  --cs->RecursionCount;
  impl(cs)->unlock();
}

void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION cs) {
  if (!cs || !cs->Impl) return;
  delete impl(cs);
  // Makes a repeated delete return at the check above.
  cs->Impl = nullptr;
}
