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
