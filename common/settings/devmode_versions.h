// DEVMODE versions.
#pragma once
#include <windows.h>

// The DEVMODE specification version by public size: 188 bytes 0x320, 212
// bytes 0x400, 220 bytes 0x401, any other size its own dmSpecVersion; 0 for none.
WORD GetDevmodeSpecVersion(const DEVMODEW* devmode);

struct SettingsContext;

// 1 same major, older minor; 0 same or newer; 2 incompatible (versions are
// major * 100 + minor).
int CompareDriverVersions(DWORD have, DWORD want);
// Runs the description's conversion rules for each version after `from` up
// to `to`; 0 when the description has none.
int ConvertPrivateDevmodeVersion(DWORD from, DWORD to, SettingsContext* ctx);
