// The stand-in's whole-file replacement for the driver's own writers (cache
// files, INI sections): not a Windows call, but shaped like one.
#pragma once
#include "wintypes.h"

// Replaces the content of lpFileName with the bytes: written beside it,
// flushed and renamed over it, so that a reader never sees half a file, a
// failure leaves the old file whole, and no link planted at the file or at
// its temporary name is written through. The file keeps its attributes. A
// read-only file or a folder is refused (ERROR_ACCESS_DENIED); a missing
// folder gives ERROR_PATH_NOT_FOUND. TRUE, or FALSE with the last error set.
WINBASEAPI BOOL WINAPI ZolpReplaceFileContentW(LPCWSTR lpFileName, LPCVOID lpBuffer, DWORD nNumberOfBytes);

// ZolpReplaceFileContentW for a file made from a source file (a compiled
// cache beside its source), lpSourceTime being the source's last-write time
// read before the bytes were made from it. A file that already holds the
// bytes is not written, yet, when it is older than that time, it takes that
// time: it is as fresh as the rewrite would have made it, and a source changed
// since still reads as newer. The time is set on the file whose bytes were
// compared, never through a link. Setting it is no write of the file's content.
WINBASEAPI BOOL WINAPI ZolpReplaceFileContentFromW(LPCWSTR lpFileName, LPCVOID lpBuffer, DWORD nNumberOfBytes,
                                                   const FILETIME* lpSourceTime);
