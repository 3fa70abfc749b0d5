// The stand-in's gathered private-profile writes for the driver's savers:
// not a Windows call, but shaped like one.
#pragma once
#include "wintypes.h"

// One write as WritePrivateProfileStringW takes it (a null key deletes the
// section, a null string deletes the key), or, with lpEntries, as
// WritePrivateProfileSectionW takes it (the section's lines, each ended by a
// zero, a second zero after the last).
typedef struct _ZOLP_PROFILE_WRITE {
  LPCWSTR lpAppName;
  LPCWSTR lpKeyName;
  LPCWSTR lpString;
  LPCWSTR lpEntries;
} ZOLP_PROFILE_WRITE;

// Applies the writes in their order, each as WritePrivateProfileStringW
// would, and writes the file once: beside it, flushed and renamed over it,
// under the same lock as the single writes. lpBase, when not null, is the
// content to start from (nBaseBytes bytes) in place of the file's; it is
// written even when no write changes it. The file on disk is then the one
// the single calls would have left, or, on failure, the one that was there.
// TRUE, or FALSE with the last error set.
WINBASEAPI BOOL WINAPI ZolpWritePrivateProfileStringsW(LPCWSTR lpFileName, LPCVOID lpBase, DWORD nBaseBytes,
                                                       const ZOLP_PROFILE_WRITE* lpWrites, DWORD nWrites);

// What a read of one key finds once the writes are applied to the file (or to
// lpBase), without applying them. ZOLP_PROFILE_ANSWERED: the writes or the
// base decide it, and the result is as GetPrivateProfileStringW (the count
// copied in *lpnCopied) or GetPrivateProfileIntW (*lpnValue) gives it.
// ZOLP_PROFILE_FROM_FILE (only without a base): no write can change what the
// file gives for it. ZOLP_PROFILE_WRITE_FIRST: a write could start, end or
// move a section (a line break, a line that reads as a header, a name that
// reads back as another), so only the written file can answer.
#define ZOLP_PROFILE_FROM_FILE 0
#define ZOLP_PROFILE_ANSWERED 1
#define ZOLP_PROFILE_WRITE_FIRST 2
WINBASEAPI DWORD WINAPI ZolpGetPrivateProfileStringAfterW(LPCVOID lpBase, DWORD nBaseBytes,
                                                          const ZOLP_PROFILE_WRITE* lpWrites, DWORD nWrites,
                                                          LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault,
                                                          LPWSTR lpReturnedString, DWORD nSize, LPDWORD lpnCopied);
WINBASEAPI DWORD WINAPI ZolpGetPrivateProfileIntAfterW(LPCVOID lpBase, DWORD nBaseBytes,
                                                       const ZOLP_PROFILE_WRITE* lpWrites, DWORD nWrites,
                                                       LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault,
                                                       UINT* lpnValue);
