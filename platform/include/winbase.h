// Process-wide basics: the per-thread last error and critical sections.
#pragma once
#include "wintypes.h"
#include "winerror.h"

WINBASEAPI DWORD WINAPI GetLastError(void);
WINBASEAPI void WINAPI SetLastError(DWORD dwErrCode);

// A critical section is recursive for its owning thread; the spin count is
// accepted and kept but plays no part in the waiting.
typedef struct _RTL_CRITICAL_SECTION {
  void* Impl;
  LONG LockCount;
  LONG RecursionCount;
  HANDLE OwningThread;
  HANDLE LockSemaphore;
  ULONG_PTR SpinCount;
} CRITICAL_SECTION, *LPCRITICAL_SECTION, *PCRITICAL_SECTION;

WINBASEAPI void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION cs);
WINBASEAPI BOOL WINAPI InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION cs, DWORD spin);
WINBASEAPI void WINAPI EnterCriticalSection(LPCRITICAL_SECTION cs);
WINBASEAPI BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION cs);
WINBASEAPI void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION cs);
WINBASEAPI void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION cs);

// Closes any kernel handle (file, mapping, mutex, token, ...).
WINBASEAPI BOOL WINAPI CloseHandle(HANDLE hObject);

// The process's Windows environment. PATH starts as the system folders of the
// machine root; other names not set by the process read the host's variable.
// GetEnvironmentVariableW returns the length without the terminator, or the
// size needed (with it) when the buffer is too small; 0 with 203 when unset.
WINBASEAPI DWORD WINAPI GetEnvironmentVariableW(LPCWSTR lpName, LPWSTR lpBuffer, DWORD nSize);
// A null value removes the variable.
WINBASEAPI BOOL WINAPI SetEnvironmentVariableW(LPCWSTR lpName, LPCWSTR lpValue);
