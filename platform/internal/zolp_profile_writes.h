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
