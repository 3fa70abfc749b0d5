// Brush realization's helpers: the two-colour test of 8 x 8 colour patterns
// and the stretch of other pattern sizes to a square through the engine.
#pragma once
#include <windows.h>
#include <winddi.h>

struct Pdev;

// 1 when the 64 pixels of an 8 x 8 24-bit pattern (rows `rowBytes` apart)
// have at most two colours, packed first byte high into colours[0] (the
// first pixel's) and colours[1] (0 for a single colour); 0 otherwise.
int IsTwoColourPattern(const BYTE* pixels, LONG rowBytes, ULONG format, DWORD* colours);
// A pattern other than 8 x 8 stretched by the engine to a square of 4, 8, 16
// or 32 pixels and tiled over 32 x 32 24-bit pixels (3072 bytes, top row
// first) into `out`: 1 when made, 0 for 8 x 8 patterns or on failure.
int StretchPatternToWorkBitmap(Pdev* pdev, SURFOBJ* pattern, XLATEOBJ* xlate, BYTE* out);
