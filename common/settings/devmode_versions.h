// DEVMODE versions.
#pragma once
#include <windows.h>

// The DEVMODE specification version by public size: 188 bytes 0x320, 212
// bytes 0x400, 220 bytes 0x401, any other size its own dmSpecVersion; 0 for none.
WORD GetDevmodeSpecVersion(const DEVMODEW* devmode);
