// Pixel rows: formats, strides, reading and writing single pixels and filling
// rectangles.
#include <cstring>
#include <new>
#include "raster.h"

namespace zolp {

// Reads, writes and fills pixels of bitmaps at 1 to 32 bits a pixel, passing every pixel as a
// plain ULONG in the bitmap's own format, with no colour translation. The bit count per format
// found here drives the stride, the fill and the checks on a surface or a new bitmap; 0 marks a
// format that is not handled. Row functions have fast paths for some formats and fall back to the
// single-pixel ones for the rest. Coordinates are not checked against the bitmap, so callers must
// clip first.
ULONG RasterFormatBits(ULONG format) {
  switch (format) {
    case BMF_1BPP: return 1;
    case BMF_4BPP: return 4;
    case BMF_8BPP: return 8;
    case BMF_16BPP: return 16;
    case BMF_24BPP: return 24;
    case BMF_32BPP: return 32;
    default: return 0;
  }
}

// Rows are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
// units, so 16 bytes. The 64-bit product keeps large widths from overflowing.
ULONGLONG RasterStride(ULONG format, LONG width) {
  ULONG bits = RasterFormatBits(format);
  if (!bits || width < 0) return 0;
  return (ULONGLONG(width) * bits + 31) / 32 * 4;
}

bool RasterFromSurface(const SURFOBJ* so, RasterBitmap& out) {
  if (!so || so->iType != STYPE_BITMAP || !so->pvScan0 || !RasterFormatBits(so->iBitmapFormat)) return false;
  // The delta may be negative, so its size is compared. Widening before the negation keeps the
  // lowest LONG from overflowing.
  if (ULONGLONG(so->lDelta < 0 ? -LONGLONG(so->lDelta) : so->lDelta) <
      RasterStride(so->iBitmapFormat, so->sizlBitmap.cx))
    return false;
  // Filled only after all checks pass, so out is unchanged on false. The pixels still belong to
  // the surface.
  out.scan0 = static_cast<BYTE*>(so->pvScan0);
  out.delta = so->lDelta;
  out.width = so->sizlBitmap.cx;
  out.height = so->sizlBitmap.cy;
  out.format = so->iBitmapFormat;
  return true;
}

ULONG RasterGetPixel(const RasterBitmap& b, LONG x, LONG y) {
  const BYTE* row = b.Row(y);
  switch (b.format) {
    // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5.
    case BMF_1BPP: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case BMF_4BPP: return (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
    case BMF_8BPP: return row[x];
    case BMF_16BPP: return ULONG(row[2 * x]) | ULONG(row[2 * x + 1]) << 8;
    case BMF_24BPP: {
      const BYTE* p = row + 3 * size_t(x);
      return ULONG(p[0]) | ULONG(p[1]) << 8 | ULONG(p[2]) << 16;
    }
    case BMF_32BPP: {
      ULONG v;
      std::memcpy(&v, row + 4 * size_t(x), 4);
      return v;
    }
    default: return 0;
  }
}

void RasterPutPixel(const RasterBitmap& b, LONG x, LONG y, ULONG value) {
  BYTE* row = b.Row(y);
  switch (b.format) {
    case BMF_1BPP: {
      BYTE bit = BYTE(0x80 >> (x & 7));
      row[x >> 3] = (value & 1) ? BYTE(row[x >> 3] | bit) : BYTE(row[x >> 3] & ~bit);
      break;
    }
    case BMF_4BPP:
      // Even x is the high half of the byte; the other half is kept.
      row[x >> 1] = (x & 1) ? BYTE((row[x >> 1] & 0xF0) | (value & 0x0F)) : BYTE((row[x >> 1] & 0x0F) | (value << 4));
      break;
    case BMF_8BPP: row[x] = BYTE(value); break;
    case BMF_16BPP:
      row[2 * x] = BYTE(value);
      row[2 * x + 1] = BYTE(value >> 8);
      break;
    case BMF_24BPP: {
      BYTE* p = row + 3 * size_t(x);
      p[0] = BYTE(value), p[1] = BYTE(value >> 8), p[2] = BYTE(value >> 16);
      break;
    }
    case BMF_32BPP: std::memcpy(row + 4 * size_t(x), &value, 4); break;
    default: break;
  }
}

void RasterReadRow(const RasterBitmap& b, LONG x, LONG y, LONG count, ULONG* values) {
  const BYTE* row = b.Row(y);
  switch (b.format) {
    case BMF_8BPP:
      for (LONG i = 0; i < count; ++i) values[i] = row[x + i];
      return;
    case BMF_24BPP: {
      const BYTE* p = row + 3 * size_t(x);
      for (LONG i = 0; i < count; ++i, p += 3) values[i] = ULONG(p[0]) | ULONG(p[1]) << 8 | ULONG(p[2]) << 16;
      return;
    }
    case BMF_32BPP: std::memcpy(values, row + 4 * size_t(x), 4 * size_t(count)); return;
    default:
      for (LONG i = 0; i < count; ++i) values[i] = RasterGetPixel(b, x + i, y);
      return;
  }
}

void RasterWriteRow(const RasterBitmap& b, LONG x, LONG y, LONG count, const ULONG* values) {
  BYTE* row = b.Row(y);
  switch (b.format) {
    case BMF_1BPP: {
      LONG i = 0;
      // Single pixels up to a byte boundary, so that neighbours in a shared byte survive. With x =
      // 5 and count = 20, 3 go singly, 16 as two bytes and 1 singly.
      for (; i < count && ((x + i) & 7); ++i) RasterPutPixel(b, x + i, y, values[i]);
      for (; i + 8 <= count; i += 8) {
        BYTE v = 0;
        for (int k = 0; k < 8; ++k) v = BYTE(v << 1 | (values[i + k] & 1));
        row[(x + i) >> 3] = v;
      }
      for (; i < count; ++i) RasterPutPixel(b, x + i, y, values[i]);
      return;
    }
    case BMF_8BPP:
      for (LONG i = 0; i < count; ++i) row[x + i] = BYTE(values[i]);
      return;
    case BMF_24BPP: {
      BYTE* p = row + 3 * size_t(x);
      for (LONG i = 0; i < count; ++i, p += 3) {
        p[0] = BYTE(values[i]);
        p[1] = BYTE(values[i] >> 8);
        p[2] = BYTE(values[i] >> 16);
      }
      return;
    }
    case BMF_32BPP: std::memcpy(row + 4 * size_t(x), values, 4 * size_t(count)); return;
    default:
      for (LONG i = 0; i < count; ++i) RasterPutPixel(b, x + i, y, values[i]);
      return;
  }
}

void RasterFill(const RasterBitmap& b, const RECTL& r, ULONG value) {
  if (r.left >= r.right || r.top >= r.bottom) return;
  const ULONG bits = RasterFormatBits(b.format);
  // Whole bytes of one repeated value where the format allows, pixel by
  // pixel at the edges.
  if (bits <= 8) {
    // A 4-bit value is doubled into both halves: 0xA becomes 0xAA.
    BYTE fillByte = bits == 8 ? BYTE(value) : bits == 4 ? BYTE((value & 15) * 0x11)
                                                        : BYTE((value & 1) ? 0xFF : 0);
    const LONG perByte = LONG(8 / bits);
    for (LONG y = r.top; y < r.bottom; ++y) {
      LONG x = r.left;
      for (; x < r.right && x % perByte; ++x) RasterPutPixel(b, x, y, value);
      LONG whole = (r.right - x) / perByte;
      if (whole > 0) {
        std::memset(b.Row(y) + x / perByte, fillByte, size_t(whole));
        x += whole * perByte;
      }
      for (; x < r.right; ++x) RasterPutPixel(b, x, y, value);
    }
    return;
  }
  // Wider pixels: the first pixel of the row, then copies of it.
  const size_t bytes = bits / 8, count = size_t(r.right - r.left);
  for (LONG y = r.top; y < r.bottom; ++y) {
    BYTE* p = b.Row(y) + bytes * size_t(r.left);
    RasterPutPixel(b, r.left, y, value);
    size_t done = 1;
    while (done < count) {
      // The copied run doubles each time: 10 pixels grow 1, 2, 4, 8, 10. As n never exceeds done,
      // the memcpy ranges cannot overlap.
      size_t n = done < count - done ? done : count - done;
      std::memcpy(p + done * bytes, p, n * bytes);
      done += n;
    }
  }
}

bool OwnedRaster::Allocate(LONG width, LONG height, ULONG format) {
  ULONGLONG stride = RasterStride(format, width);
  if (!stride || height <= 0) return false;
  ULONGLONG size = stride * ULONGLONG(height);
  // The stride must fit the LONG delta of the view.
  if (stride > 0x7FFFFFFF || size > (ULONGLONG(1) << 40)) return false;
  try {
    bits.assign(size_t(size), 0);
  } catch (...) {
    return false;
  }
  // The view points into the bits vector, so resizing that elsewhere would leave it dangling.
  view = {bits.data(), LONG(stride), width, height, format};
  return true;
}

// The pattern repeats from origin in both directions. In C++ a remainder takes the dividend's
// sign, so with width 8 and origin 3, x = 1 gives -2, moved up to 6.
ULONG RasterBrush::At(LONG x, LONG y) const {
  if (solid) return value;
  const RasterBitmap& p = pattern.view;
  LONG px = (x - origin.x) % p.width, py = (y - origin.y) % p.height;
  if (px < 0) px += p.width;
  if (py < 0) py += p.height;
  return RasterGetPixel(p, px, py);
}

}  // namespace zolp
