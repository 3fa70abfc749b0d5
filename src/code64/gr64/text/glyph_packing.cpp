// Glyph packing: zero runs are skipped, runs of three or more equal bytes
// repeat one byte, everything else is copied literally.
#include "gr64/text/glyph_packing.h"

namespace {

// Output with a capacity check before every byte.
struct PackOutput {
  BYTE* out;
  DWORD capacity;
  DWORD used = 0;
  bool Put(BYTE b) {
    // The length travels in 16 bits: a longer packed form does not fit.
    if (used >= capacity || used >= 0xFFFF) return false;
    out[used++] = b;
    return true;
  }
  // The extension of a count above its field: 0xFF bytes while 255 or more
  // remain, then the rest.
  bool Extend(DWORD rest) {
    while (rest >= 255) {
      if (!Put(0xFF)) return false;
      rest -= 255;
    }
    return Put(BYTE(rest));
  }
};

}  // namespace

int PackGlyphBits(const BYTE* source, DWORD length, BYTE* out, DWORD capacity) {
  PackOutput o{out, capacity};
  DWORD i = 0;
  while (i < length) {
    DWORD zeros = 0;
    while (i + zeros < length && source[i + zeros] == 0) ++zeros;
    if (i + zeros >= length) break;  // only zeros remain
    i += zeros;
    // A byte followed by at least two equal bytes starts a repeat run.
    DWORD same = 1;
    while (i + same < length && source[i + same] == source[i]) ++same;
    bool repeat = same >= 3;
    DWORD run;
    if (repeat) {
      run = same;
    } else {
      run = 1;
      while (i + run < length && source[i + run] != 0) {
        const BYTE* p = source + i + run;
        DWORD left = length - (i + run);
        if (left >= 4 && p[0] == p[1] && p[1] == p[2] && p[2] == p[3]) break;
        if (left >= 4 && p[0] == p[1] && p[1] == p[2] && p[3] == 0) break;
        ++run;
      }
    }
    DWORD code = repeat ? run - 2 : run - 1;
    BYTE control = BYTE((repeat ? 0x80 : 0) | (zeros < 15 ? zeros : 15) << 3 | (code < 7 ? code : 7));
    if (!o.Put(control)) return -1;
    if (zeros >= 15 && !o.Extend(zeros - 15)) return -1;
    if (code >= 7 && !o.Extend(code - 7)) return -1;
    if (repeat) {
      if (!o.Put(source[i])) return -1;
    } else {
      for (DWORD k = 0; k < run; ++k)
        if (!o.Put(source[i + k])) return -1;
    }
    i += run;
  }
  return int(WORD(o.used));
}

DWORD CompressGlyphBitmap(Pdev*, const BYTE* rows, BYTE* out, DWORD capacity, DWORD rowCount, DWORD bytesPerRow) {
  int n = PackGlyphBits(rows, rowCount * bytesPerRow, out, capacity);
  return n < 0 ? 0 : DWORD(n);
}
