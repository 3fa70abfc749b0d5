// Run-length packing of glyph bitmaps (compression 2 of the glyph records).
#pragma once
#include <windows.h>

struct Pdev;

// Packs `length` bytes of `source` into at most `capacity` bytes of `out`:
// per operation a control byte (bit 7 repeat, bits 3-6 zero bytes skipped,
// bits 0-2 run length code, 15 and 7 extended by 0xFF... bytes), then the
// run's data. Zero bytes after the last run are not encoded. The packed
// length, or -1 when it would exceed the capacity or 65535 bytes.
int PackGlyphBits(const BYTE* source, DWORD length, BYTE* out, DWORD capacity);
// Packs rows x bytesPerRow bytes; 0 when the packed form does not fit or is
// empty.
DWORD CompressGlyphBitmap(Pdev* pdev, const BYTE* rows, BYTE* out, DWORD capacity, DWORD rowCount, DWORD bytesPerRow);
