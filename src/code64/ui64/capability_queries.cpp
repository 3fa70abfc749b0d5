// Device capabilities.
#include "ui64/capability_queries.h"

// Reads no argument and leaves the output buffer untouched.
DWORD DeviceCapabilitiesEntry(HANDLE, LPWSTR, WORD, PVOID, PDEVMODEW) { return DWORD(-1); }
