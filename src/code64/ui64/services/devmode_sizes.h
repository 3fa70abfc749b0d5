// DEVMODE sizes of the conversions the spooler asks for, and the copy of the
// settings DEVMODE into a caller's buffer in the caller's layout.
#pragma once
#include <windows.h>
#include <winddiui.h>

// The size step of DrvConvertDevMode for a CDM_ mode: 1 converted, 2 the
// caller goes on (CDM_DRIVER_DEFAULT with room, or a mode it does not know),
// 0 failed with the last error set. Every size failure stores the needed size
// first.
int ConvertDevmodeByMode(const WCHAR* printerName, const DEVMODEW* input, DEVMODEW* output, DWORD* size,
                         DWORD mode);
// 1 copied, 0 not, -1 without a destination. With a reference each part of
// the destination takes the smaller size of reference and source.
int CopyDevmodeToCallerSize(const DEVMODEW* source, const DEVMODEW* reference, DEVMODEW* destination);
