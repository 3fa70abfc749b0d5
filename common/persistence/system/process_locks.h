// Process-wide locks: the two critical sections of the context caches and the
// settings mutex that serializes writers of stored settings across processes.
#pragma once
#include <windows.h>

struct SettingsContext;

// The settings mutex: one for all sessions of the machine.
inline constexpr WCHAR kSettingsMutexName[] = u"Global\\ZolpMutexTse";

// At process attach: empties the context caches and creates each cache lock
// not created yet (spin count 4000); forgets the mutex handle.
void InitProcessLocks();
// At process detach: deletes the created cache locks and closes the mutex.
void DeleteProcessLocks();
// Lock 1 guards the device-capabilities cache, lock 2 every other kind. A lock
// is created on first use when no entry point created it; other numbers do nothing.
void EnterContextCacheLock(int lock);
void LeaveContextCacheLock(int lock);
// Waits for the settings mutex without a time limit, unless the context was
// opened with flag 0x100; a null context always takes it.
void LockSettingsMutex(SettingsContext* ctx);
void UnlockSettingsMutex(SettingsContext* ctx);
// The settings mutex held for one scope, as LockSettingsMutex takes it for
// the context (a null context: always taken). A writer of a list that other
// processes change reads it, changes it and writes it inside one hold.
class SettingsMutexHold {
 public:
  explicit SettingsMutexHold(SettingsContext* ctx = nullptr) : ctx_(ctx) { LockSettingsMutex(ctx); }
  ~SettingsMutexHold() { UnlockSettingsMutex(ctx_); }
  SettingsMutexHold(const SettingsMutexHold&) = delete;
  SettingsMutexHold& operator=(const SettingsMutexHold&) = delete;

 private:
  SettingsContext* ctx_;
};

// The cache locks' lifetime, for InitProcessLocks and DeleteProcessLocks.
void CreateContextCacheLocks();
void DeleteContextCacheLocks();
