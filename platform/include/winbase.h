// Process-wide basics: the per-thread last error and critical sections.
#pragma once
#include "wintypes.h"
#include "winerror.h"

WINBASEAPI DWORD WINAPI GetLastError(void);
WINBASEAPI void WINAPI SetLastError(DWORD dwErrCode);

// Thread-local slots: one index for every thread of the process. A slot reads
// null in a thread that has not set it, and in every thread once the index is
// freed. TlsGetValue sets the last error to 0 when the index is valid, as the
// system does; an invalid index gives ERROR_INVALID_PARAMETER.
#define TLS_MINIMUM_AVAILABLE 64
#define TLS_OUT_OF_INDEXES ((DWORD)0xFFFFFFFF)
WINBASEAPI DWORD WINAPI TlsAlloc(void);
WINBASEAPI BOOL WINAPI TlsFree(DWORD dwTlsIndex);
WINBASEAPI LPVOID WINAPI TlsGetValue(DWORD dwTlsIndex);
WINBASEAPI BOOL WINAPI TlsSetValue(DWORD dwTlsIndex, LPVOID lpTlsValue);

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

// Message texts of the system. Only system texts are kept here
// (FORMAT_MESSAGE_FROM_SYSTEM) and inserts are never expanded: the text comes
// back as it is stored, ending with "\r\n". With FORMAT_MESSAGE_ALLOCATE_BUFFER
// lpBuffer receives a LocalAlloc block the caller frees with LocalFree (nSize
// is then the least size); otherwise the text is copied into lpBuffer of nSize
// characters. Returns the length in characters, 0 with the last error set:
// ERROR_MR_MID_NOT_FOUND (317) for a code without a text, ERROR_INSUFFICIENT_BUFFER
// when it does not fit, ERROR_INVALID_PARAMETER for any other source.
#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100u
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200u
#define FORMAT_MESSAGE_FROM_STRING 0x00000400u
#define FORMAT_MESSAGE_FROM_HMODULE 0x00000800u
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000u
#define FORMAT_MESSAGE_ARGUMENT_ARRAY 0x00002000u
WINBASEAPI DWORD WINAPI FormatMessageW(DWORD dwFlags, LPCVOID lpSource, DWORD dwMessageId, DWORD dwLanguageId,
                                       LPWSTR lpBuffer, DWORD nSize, void* arguments);

// A text for a debugger. Without one attached the system drops it; the
// stand-in keeps it for the program that plays the machine to show.
WINBASEAPI void WINAPI OutputDebugStringW(LPCWSTR lpOutputString);
