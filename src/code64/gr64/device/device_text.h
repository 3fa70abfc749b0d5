// UTF-16 text into the 8-bit device text of job names, paths and font names.
#pragma once
#include <windows.h>

constexpr DWORD kDeviceTextMode = 0x80;

// Mode 0x80: each of the length / 2 units below 0x81 is one byte; any other
// unit is converted alone to the ANSI code page (at most 2 bytes). The
// output is not terminated and must hold 2 bytes per unit. The bytes written.
DWORD ConvertToDeviceText(BYTE* out, const WCHAR* text, DWORD lengthBytes, DWORD mode);
