// The sizes of the drawing surface.
#pragma once
#include <windows.h>
#include <winddi.h>

// Rows of a band: about 300 KB of 1-bit rows of the band width, a multiple
// of 32 rows, no more than the page.
int32_t BandHeightFor(int32_t bandWidth, int32_t pageHeight);
// Bytes of one scan line of a bitmap of the width in the format (1 or 24
// bits per pixel), a multiple of 4.
LONG ScanLineBytes(LONG width, ULONG format);
