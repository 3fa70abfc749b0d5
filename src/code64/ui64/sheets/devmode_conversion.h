// DEVMODE conversion for the spooler: the driver's default DEVMODE of a
// printer (installing the printer's settings on its first request), the
// conversion of a DEVMODE after a driver update (upgrading the stored
// settings with it) and the layout of the oldest driver interface.
#pragma once
#include <windows.h>

// DrvConvertDevMode. *needed: the caller's buffer size in, the size the mode
// needs or wrote out. TRUE when the mode's path reached its end.
BOOL ConvertDevModeEntry(LPWSTR printerName, PDEVMODEW input, PDEVMODEW output, PLONG needed, DWORD mode);
