// The context-cache locks. A lock's state word is 0 before creation, 1 when
// created, anything else when creation failed (the cache then runs unguarded).
#include "persistence/system/process_locks.h"
#include <atomic>
#include <mutex>
#include "settings/context/context.h"

namespace {

struct CacheLock {
  CRITICAL_SECTION section;
  std::atomic<LONG> state;
};

CacheLock gCacheLocks[2];

// Creation on first use may race between threads of a library whose entry
// point created nothing: creating a lock twice would leave one thread in a
// section the others never see.
std::mutex& CreationGuard() {
  static std::mutex guard;
  return guard;
}

void CreateLock(CacheLock& lock) {
  lock.state = InitializeCriticalSectionAndSpinCount(&lock.section, 4000) ? 1 : 2;
}

CacheLock* LockOf(int number) { return number == 1 || number == 2 ? &gCacheLocks[number - 1] : nullptr; }

}  // namespace

void CreateContextCacheLocks() {
  std::lock_guard<std::mutex> guard(CreationGuard());
  for (CacheLock& lock : gCacheLocks)
    if (lock.state != 1) CreateLock(lock);
}

void DeleteContextCacheLocks() {
  std::lock_guard<std::mutex> guard(CreationGuard());
  for (CacheLock& lock : gCacheLocks) {
    if (lock.state == 1) {
      DeleteCriticalSection(&lock.section);
      lock.state = 0;
    }
  }
}

void EnterContextCacheLock(int number) {
  CacheLock* lock = LockOf(number);
  if (!lock) return;
  if (lock->state.load() == 0) {
    std::lock_guard<std::mutex> guard(CreationGuard());
    if (lock->state == 0) CreateLock(*lock);
  }
  if (lock->state == 1) EnterCriticalSection(&lock->section);
}

void LeaveContextCacheLock(int number) {
  CacheLock* lock = LockOf(number);
  if (lock && lock->state == 1) LeaveCriticalSection(&lock->section);
}
