// The last error is per thread, and exists once per process because the
// whole stand-in is one shared library.
#include "winbase.h"

static thread_local DWORD t_lastError = 0;

DWORD WINAPI GetLastError(void) { return t_lastError; }
void WINAPI SetLastError(DWORD dwErrCode) { t_lastError = dwErrCode; }
