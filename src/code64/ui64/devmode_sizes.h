// DEVMODE sizes of the conversions the spooler asks for, and the copy of the
// settings DEVMODE into a caller's buffer in the caller's layout.
#pragma once
#include <windows.h>

// CDM_ modes of DrvConvertDevMode.
inline constexpr DWORD kConvertUpgrade = 1;       // CDM_CONVERT
inline constexpr DWORD kConvertTo351 = 2;         // CDM_CONVERT351
inline constexpr DWORD kConvertDriverDefault = 4; // CDM_DRIVER_DEFAULT

// 1 converted, 2 the caller goes on, 0 failed with the last error set; every
// size failure stores the needed size first.
int ConvertDevmodeByMode(const WCHAR* printerName, const DEVMODEW* input, DEVMODEW* output, DWORD* size,
                         DWORD mode);
// 1 copied, 0 not, -1 without a destination. With a reference each part of
// the destination takes the smaller size of reference and source.
int CopyDevmodeToCallerSize(const DEVMODEW* source, const DEVMODEW* reference, DEVMODEW* destination);
