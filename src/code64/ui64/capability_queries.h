// Device-capability queries.
#pragma once
#include <windows.h>

// -1 (as DWORD) for every index until the capability table is built.
DWORD DeviceCapabilitiesEntry(HANDLE printer, LPWSTR deviceName, WORD capability, PVOID output, PDEVMODEW devmode);
