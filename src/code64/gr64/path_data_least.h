// Least forms of the path-data writers that glyph outlines use: a work
// buffer sized for a path, and the path's sub-paths written into it. The
// path work replaces these with its full forms.
#pragma once
#include <windows.h>
#include <winddi.h>
#include "pdev.h"

// 40 n + 16 bytes from the device pool for a path of n curves (size out), or null.
BYTE* AllocatePathBuffer(Pdev* pdev, ULONG curves, DWORD* size);
// The path's sub-paths into `buffer` from byte 4 (byte 0: the data word
// count), every point moved by (dx, dy) in 28.4; `closed` set when a
// sub-path is closed. The buffer holds the path's cCurves (from
// AllocatePathBuffer). The bytes used, a multiple of 4, or 0 for a run with
// no points or curve points not in threes.
DWORD WritePathData(Pdev* pdev, PATHOBJ* path, int* closed, BYTE* buffer, LONG dx, LONG dy);
