// DEVMODE conversion for the spooler.
#pragma once
#include <windows.h>

// TRUE when ConvertDevmodeByMode made its copy or let the caller go on.
BOOL ConvertDevModeEntry(LPWSTR printerName, PDEVMODEW input, PDEVMODEW output, PLONG needed, DWORD mode);
