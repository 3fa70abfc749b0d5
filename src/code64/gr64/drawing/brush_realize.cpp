// Brush realization: every non-solid brush becomes a 32 x 32 pattern the
// printer can fill with: one bit a pixel with two colours (hatches, one-bit
// patterns, 8 x 8 colour patterns of two colours) or 24 bits a pixel.
// Pattern rows are read top row first through the surface's row length, so
// bottom-up patterns come out the same as top-down ones.
#include <cstring>
#include "gr64/device/device_record.h"
#include "gr64/device/hooks.h"
#include "gr64/drawing/brushes.h"
#include "gr64/drawing/drawing_state.h"
#include "settings/library/entry_guard.h"

namespace {

constexpr BYTE kHatchRows[][8] = {
#define ZOLP_HATCH(index, style, r0, r1, r2, r3, r4, r5, r6, r7) {r0, r1, r2, r3, r4, r5, r6, r7},
#include "gr64/drawing/hatch_patterns.def"
#undef ZOLP_HATCH
};
constexpr ULONG kHatchCount = sizeof kHatchRows / sizeof kHatchRows[0];
static_assert(kHatchCount == HS_DIAGCROSS + 1);

constexpr DWORD kSide = kBrushPatternSize;
constexpr DWORD kMonoRowBytes = kSide / 8;
constexpr DWORD kColourRowBytes = kSide * 3;
constexpr DWORD kBrushWhite = 0xFFFFFF;

// A realized brush of the engine's with its bits after the record.
DeviceBrush* AllocBrush(BRUSHOBJ* brush, WORD type, WORD bits) {
  DWORD bytes = bits == 1 ? kMonoRowBytes * kSide : kColourRowBytes * kSide;
  auto* d = static_cast<DeviceBrush*>(BRUSHOBJ_pvAllocRbrush(brush, ULONG(sizeof(DeviceBrush) + bytes)));
  if (!d) return nullptr;
  *d = DeviceBrush{};
  d->type = type;
  d->bitsPerPixel = bits;
  d->patternSize = kSide;
  d->bits = reinterpret_cast<BYTE*>(d + 1);
  std::memset(d->bits, 0, bytes);
  return d;
}

const BYTE* PatternRow(const SURFOBJ* pattern, LONG y) {
  return static_cast<const BYTE*>(pattern->pvScan0) + ptrdiff_t(y) * pattern->lDelta;
}

// The translated colour of a palette index; a missing translation keeps the
// index, one beyond the table is black.
DWORD XlateColour(const XLATEOBJ* xlate, DWORD index) {
  if (!xlate || !xlate->pulXlate) return index;
  return index < xlate->cEntries ? xlate->pulXlate[index] : 0;
}

void SetMonoPixel(BYTE* bits, DWORD x, DWORD y, bool on) {
  if (on) bits[y * kMonoRowBytes + x / 8] |= BYTE(0x80 >> (x % 8));
}

// A device colour (blue in the low byte) as a pattern pixel: blue, green, red.
void PutColourPixel(BYTE* bits, DWORD x, DWORD y, DWORD colour) {
  BYTE* p = bits + y * kColourRowBytes + 3 * x;
  p[0] = BYTE(colour);
  p[1] = BYTE(colour >> 8);
  p[2] = BYTE(colour >> 16);
}

// Each hatch bit becomes 4 x 4 pixels.
void MagnifyHatch(const BYTE* rows, BYTE* bits) {
  for (DWORD y = 0; y < kSide; ++y)
    for (DWORD x = 0; x < kSide; ++x) SetMonoPixel(bits, x, y, (rows[y / 4] >> (7 - x / 4)) & 1);
}

bool OneBitPixel(const SURFOBJ* pattern, LONG x, LONG y) { return (PatternRow(pattern, y)[x / 8] >> (7 - x % 8)) & 1; }

// One-bit source: set bits of the result are the source's clear bits, which
// take the first colour of the translation. 8 x 8 sources are magnified 2
// times and repeated; other sizes are tiled.
void RealizeOneBit(DeviceBrush* d, const SURFOBJ* pattern, const XLATEOBJ* xlate) {
  LONG w = pattern->sizlBitmap.cx, h = pattern->sizlBitmap.cy;
  bool eightByEight = w == 8 && h == 8;
  for (DWORD y = 0; y < kSide; ++y)
    for (DWORD x = 0; x < kSide; ++x) {
      LONG sx = eightByEight ? LONG((x / 2) % 8) : LONG(x % DWORD(w));
      LONG sy = eightByEight ? LONG((y / 2) % 8) : LONG(y % DWORD(h));
      SetMonoPixel(d->bits, x, y, !OneBitPixel(pattern, sx, sy));
    }
  bool translated = xlate && xlate->pulXlate && xlate->cEntries >= 2;
  d->foreground = translated ? xlate->pulXlate[0] : 0;
  d->background = translated ? xlate->pulXlate[1] : kBrushWhite;
}

// A 24-bit pixel packed first byte high, as the two-colour test compares them.
DWORD PackedPixel(const BYTE* p) { return DWORD(p[0]) << 16 | DWORD(p[1]) << 8 | p[2]; }
// A packed pixel as a device colour: its first and third bytes exchanged.
DWORD PackedToDevice(DWORD packed) { return ((packed & 0xFF) << 16) | (packed & 0xFF00) | ((packed >> 16) & 0xFF); }

// An 8 x 8 24-bit pattern of at most two colours as a one-bit pattern:
// pixels of the first pixel's colour are set.
void RealizeTwoColour(DeviceBrush* d, const SURFOBJ* pattern, DWORD first, DWORD second) {
  for (DWORD y = 0; y < kSide; ++y)
    for (DWORD x = 0; x < kSide; ++x) {
      const BYTE* p = PatternRow(pattern, LONG((y / 2) % 8)) + 3 * ((x / 2) % 8);
      SetMonoPixel(d->bits, x, y, PackedPixel(p) == first);
    }
  d->foreground = PackedToDevice(first);
  d->background = PackedToDevice(second);
}

// The device colour of source pixel (x, y) of a colour pattern.
DWORD SourceColour(const SURFOBJ* pattern, const XLATEOBJ* xlate, LONG x, LONG y) {
  const BYTE* row = PatternRow(pattern, y);
  switch (pattern->iBitmapFormat) {
    case BMF_4BPP:
      return XlateColour(xlate, (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF);
    case BMF_8BPP:
      return XlateColour(xlate, row[x]);
    case BMF_16BPP: {
      DWORD v = DWORD(row[2 * x]) | DWORD(row[2 * x + 1]) << 8;
      DWORD blue = (v & 0x1F) * 255 / 32, green = ((v >> 5) & 0x1F) * 255 / 32, red = ((v >> 10) & 0x1F) * 255 / 32;
      return blue | green << 8 | red << 16;
    }
    case BMF_24BPP:
      return DWORD(row[3 * x]) | DWORD(row[3 * x + 1]) << 8 | DWORD(row[3 * x + 2]) << 16;
    case BMF_32BPP:
      return DWORD(row[4 * x]) | DWORD(row[4 * x + 1]) << 8 | DWORD(row[4 * x + 2]) << 16;
    default:
      return 0;
  }
}

// Any other pattern as 24 bits: stretched through a work bitmap when that
// applies, else read as 8 x 8 cells (4, 16 and 32 bits) or tiled from the
// source rows (8 and 24 bits), an unknown format black.
void RealizeColour(Pdev* pdev, DeviceBrush* d, const SURFOBJ* pattern, XLATEOBJ* xlate) {
  d->background = kBrushWhite;
  ULONG format = pattern->iBitmapFormat;
  if (format == BMF_8BPP || format == BMF_24BPP) {
    if (StretchPatternToWorkBitmap(pdev, const_cast<SURFOBJ*>(pattern), format == BMF_8BPP ? xlate : nullptr,
                                   d->bits))
      return;
  } else if (format != BMF_4BPP && format != BMF_16BPP && format != BMF_32BPP) {
    return;
  }
  DWORD w = DWORD(pattern->sizlBitmap.cx), h = DWORD(pattern->sizlBitmap.cy);
  bool cells = format != BMF_8BPP && format != BMF_24BPP;
  for (DWORD y = 0; y < kSide; ++y)
    for (DWORD x = 0; x < kSide; ++x) {
      DWORD sx = cells ? (x % 8) % w : x % w, sy = cells ? (y % 8) % h : y % h;
      PutColourPixel(d->bits, x, y, SourceColour(pattern, xlate, LONG(sx), LONG(sy)));
    }
}

bool UsablePattern(const SURFOBJ* pattern) {
  return pattern->sizlBitmap.cx > 0 && pattern->sizlBitmap.cy > 0 && pattern->pvScan0 && pattern->lDelta != 0;
}

}  // namespace

int IsTwoColourPattern(const BYTE* pixels, LONG rowBytes, ULONG format, DWORD* colours) {
  if (format != BMF_24BPP) return 0;
  DWORD seen[2] = {PackedPixel(pixels), 0};
  DWORD count = 1;
  for (DWORD i = 1; i < 64; ++i) {
    DWORD c = PackedPixel(pixels + ptrdiff_t(i / 8) * rowBytes + 3 * (i % 8));
    if (c == seen[0] || (count == 2 && c == seen[1])) continue;
    if (count == 2) return 0;
    seen[count++] = c;
  }
  colours[0] = seen[0];
  colours[1] = seen[1];
  return 1;
}

GR_EXPORT BOOL WINAPI DrvRealizeBrush(BRUSHOBJ* brush, SURFOBJ* target, SURFOBJ* pattern, SURFOBJ*, XLATEOBJ* xlate,
                                      ULONG hatch) {
  return GuardEntry<BOOL>(FALSE, [&]() -> BOOL {
    Pdev* pdev = CheckSurfacePdev(target);
    if (!pdev || !brush) return FALSE;
    if (hatch < kHatchCount || !pattern) {
      if (hatch >= kHatchCount) return FALSE;
      DeviceBrush* d = AllocBrush(brush, kBrushMonochrome, 1);
      if (!d) return FALSE;
      d->foreground = xlate && xlate->pulXlate && xlate->cEntries > 1 ? xlate->pulXlate[1] : 0;
      d->background = xlate && xlate->pulXlate && xlate->cEntries > 0 ? xlate->pulXlate[0] : kBrushWhite;
      MagnifyHatch(kHatchRows[hatch], d->bits);
      return TRUE;
    }
    if (!UsablePattern(pattern)) return FALSE;
    DWORD colours[2] = {};
    bool eightByEight = pattern->sizlBitmap.cx == 8 && pattern->sizlBitmap.cy == 8;
    bool twoColour = eightByEight && IsTwoColourPattern(PatternRow(pattern, 0), pattern->lDelta,
                                                        pattern->iBitmapFormat, colours);
    if (pattern->iBitmapFormat == BMF_1BPP || twoColour) {
      DeviceBrush* d = AllocBrush(brush, kBrushMonochrome, 1);
      if (!d) return FALSE;
      if (twoColour) RealizeTwoColour(d, pattern, colours[0], colours[1]);
      else RealizeOneBit(d, pattern, xlate);
      return TRUE;
    }
    DeviceBrush* d = AllocBrush(brush, kBrushColour, 24);
    if (!d) return FALSE;
    RealizeColour(pdev, d, pattern, xlate);
    return TRUE;
  });
}

GR_EXPORT ULONG WINAPI DrvDitherColor(DHPDEV dhpdev, ULONG, ULONG, ULONG*) {
  return GuardEntry<ULONG>(DCR_HALFTONE, [&]() -> ULONG {
    // The engine halftones solid colours.
    CheckPdev(dhpdev);
    return DCR_HALFTONE;
  });
}
