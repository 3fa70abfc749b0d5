// The raster library (internal): pixel rows of 1, 4, 8, 16, 24 and 32 bits,
// colour descriptions of pixel values, translation between formats, the ROP4
// blit of source, brush and mask, and stretches with an ordered-dither
// halftone. The engine's Eng* calls and user-mode GDI drawing both work
// through it; it knows nothing of engine objects.
//
// Pixel values: an index for 1, 4 and 8 bits; the 16-bit word for 16 bits;
// 0x00RRGGBB (bytes blue, green, red in memory) for 24 bits; the 32-bit word
// for 32 bits (bytes blue, green, red, unused). A colour ("rgb") is always
// 0x00RRGGBB.
#pragma once
#include <cstdint>
#include <vector>
#include "winddi.h"

namespace zolp {

// Bits a pixel of a bitmap format (BMF_1BPP ... BMF_32BPP); 0 for others.
ULONG RasterFormatBits(ULONG format);
// Bytes a row of `width` pixels, rounded up to whole DWORDs; 0 for an unknown
// format or a negative width.
ULONGLONG RasterStride(ULONG format, LONG width);

// The common part of two rectangles (empty when left >= right or top >= bottom).
inline RECTL RasterIntersect(RECTL a, const RECTL& b) {
  a.left = a.left > b.left ? a.left : b.left;
  a.top = a.top > b.top ? a.top : b.top;
  a.right = a.right < b.right ? a.right : b.right;
  a.bottom = a.bottom < b.bottom ? a.bottom : b.bottom;
  return a;
}

// A view of a bitmap's rows; the bits belong to someone else.
struct RasterBitmap {
  BYTE* scan0 = nullptr;  // the top row
  LONG delta = 0;         // bytes from a row to the one below (negative: bottom-up)
  LONG width = 0;
  LONG height = 0;
  ULONG format = 0;  // BMF_*

  bool Valid() const { return scan0 && width > 0 && height > 0 && RasterFormatBits(format); }
  BYTE* Row(LONG y) const { return scan0 + ptrdiff_t(y) * delta; }
  RECTL Bounds() const { return {0, 0, width, height}; }
};

// The view of an engine bitmap (false for a device surface or an unknown format).
bool RasterFromSurface(const SURFOBJ* so, RasterBitmap& out);

ULONG RasterGetPixel(const RasterBitmap& b, LONG x, LONG y);
void RasterPutPixel(const RasterBitmap& b, LONG x, LONG y, ULONG value);
// A run of `count` pixel values of row y from x on, read into or written
// from `values` (inside the bitmap).
void RasterReadRow(const RasterBitmap& b, LONG x, LONG y, LONG count, ULONG* values);
void RasterWriteRow(const RasterBitmap& b, LONG x, LONG y, LONG count, const ULONG* values);
// Fills a rectangle (already inside the bitmap) with a pixel value.
void RasterFill(const RasterBitmap& b, const RECTL& r, ULONG value);

// A bitmap that owns its bits (top-down).
struct OwnedRaster {
  std::vector<BYTE> bits;
  RasterBitmap view;
  // False when the size does not fit or memory is short.
  bool Allocate(LONG width, LONG height, ULONG format);
};

// What the pixel values of a bitmap stand for.
struct ColourDescription {
  ULONG mode = PAL_BGR;        // PAL_INDEXED, PAL_BITFIELDS, PAL_RGB (0x00BBGGRR) or PAL_BGR
  std::vector<ULONG> entries;  // PAL_INDEXED: the colours (rgb) by index
  ULONG masks[3] = {0, 0, 0};  // PAL_BITFIELDS: red, green, blue

  // The default meaning of a format's values: a grey ramp for indexed
  // formats (1 bit: 0 black, 1 white), 5-5-5 for 16 bits, BGR for 24 and 32.
  static ColourDescription ForFormat(ULONG format);
  ULONG ColourOf(ULONG value) const;
  // The value of the nearest colour the description offers.
  ULONG ValueOf(ULONG rgb) const;
};

// How source pixel values become destination values: unchanged, through a
// table (indexed sources) or through the two colour descriptions.
class PixelTranslation {
 public:
  PixelTranslation() = default;  // identity
  static PixelTranslation Identity() { return {}; }
  static PixelTranslation Table(std::vector<ULONG> table);
  static PixelTranslation Between(const ColourDescription& source, ULONG sourceFormat,
                                  const ColourDescription& target, ULONG targetFormat);
  bool IsIdentity() const { return kind_ == kIdentity; }
  ULONG operator()(ULONG value) const;
  // Translates a run of values in place.
  void Run(ULONG* values, size_t count) const;
  // For a translation of 24- or 32-bit BGR colours to a palette of two
  // colours: tables by blue, green and red byte whose sum is above 0 exactly
  // when the colour is nearer the second entry (the value is 1). False for
  // any other translation.
  bool TwoColourTables(LONG tables[3][256]) const;
  // The colours behind the values, for halftoning: set by Between, else the
  // formats' defaults.
  const ColourDescription* source() const { return described_ ? &source_ : nullptr; }
  const ColourDescription* target() const { return described_ ? &target_ : nullptr; }
  void Describe(const ColourDescription& source, const ColourDescription& target);

 private:
  enum Kind { kIdentity,
              kTable,
              kColours } kind_ = kIdentity;
  std::vector<ULONG> table_;
  ColourDescription source_, target_;
  bool described_ = false;
  mutable ULONG lastIn_ = 0xFFFFFFFF, lastOut_ = 0;
  // Colours seen lately, by a hash of the value: {value | 1 << 32, result}.
  mutable std::vector<std::pair<ULONGLONG, ULONG>> cache_;
};

// A brush in destination pixel values: a solid value, or a pattern bitmap
// (in the destination's format) tiled from the origin.
struct RasterBrush {
  bool solid = true;
  ULONG value = 0;
  OwnedRaster pattern;
  POINTL origin{0, 0};

  ULONG At(LONG x, LONG y) const;
};

// The rectangles to draw in (destination coordinates); `all` set: no clip.
struct RasterClip {
  bool all = true;
  std::vector<RECTL> rects;
};

// Whether a ROP3 reads the source, the pattern, the destination.
bool Rop3UsesSource(BYTE rop3);
bool Rop3UsesPattern(BYTE rop3);
// The ROP3 applied bit by bit to pattern, source and destination words.
ULONG ApplyRop3(BYTE rop3, ULONG pattern, ULONG source, ULONG dest);
// The same over runs of values; the results replace the destination's.
void ApplyRop3Row(BYTE rop3, const ULONG* pattern, const ULONG* source, ULONG* dest, size_t count);

// A blit: each pixel of the destination rectangle (inside the clip and the
// bitmap) becomes ROP3(pattern, source, destination), with the foreground
// ROP3 where the mask bit is 1 (or without a mask) and the background ROP3
// where it is 0. Source and mask are read from their points on.
struct BlitRequest {
  RasterBitmap target;
  RECTL targetRect{};  // ordered
  const RasterBitmap* source = nullptr;
  POINTL sourcePoint{0, 0};
  const PixelTranslation* translation = nullptr;  // null: identity
  const RasterBitmap* mask = nullptr;             // one bit a pixel
  POINTL maskPoint{0, 0};
  const RasterBrush* brush = nullptr;
  ROP4 rop4 = 0xCCCC;
};
// False when a bitmap the ROP4 needs is missing or unusable.
bool RasterBitBlt(const BlitRequest& request, const RasterClip& clip);

// A stretch of the source rectangle onto the destination rectangle; either
// rectangle mirrored when its edges are exchanged. The mask covers the
// source rectangle from the mask point on.
struct StretchRequest {
  RasterBitmap target;
  RECTL targetRect{};
  const RasterBitmap* source = nullptr;
  RECTL sourceRect{};
  const PixelTranslation* translation = nullptr;
  const RasterBitmap* mask = nullptr;
  POINTL maskPoint{0, 0};
  const RasterBrush* brush = nullptr;
  ROP4 rop4 = 0xCCCC;
  ULONG mode = COLORONCOLOR;     // BLACKONWHITE, WHITEONBLACK, COLORONCOLOR, HALFTONE
  COLORADJUSTMENT adjustment{};  // HALFTONE; caSize 0: none
  POINTL halftoneOrigin{0, 0};
};
bool RasterStretchBlt(const StretchRequest& request, const RasterClip& clip);

// The colour a halftone stretch aims at: the adjustment applied to a colour.
ULONG AdjustColour(const COLORADJUSTMENT& ca, ULONG rgb);

}  // namespace zolp
