// The ROP4 blit: raster operations of pattern, source and destination bits,
// under a mask, clipped, with straight row copies where nothing else is
// asked for.
#include <algorithm>
#include <cstring>
#include "raster.h"
#include "raster_bits.h"
#include "raster_threshold.h"

namespace zolp {

namespace {

bool Empty(const RECTL& r) { return r.left >= r.right || r.top >= r.bottom; }

ULONG ValueMask(ULONG format) {
  ULONG bits = RasterFormatBits(format);
  return bits >= 32 ? 0xFFFFFFFF : (1u << bits) - 1;
}

// Copies whole rows of equal formats; false when the bit positions of the
// two rows do not line up on bytes.
bool CopyRows(const RasterBitmap& target, const RECTL& r, const RasterBitmap& source, LONG sx, LONG sy) {
  const ULONG bits = RasterFormatBits(target.format);
  if (bits < 8 && ((r.left * bits) % 8 != 0 || (sx * bits) % 8 != 0)) return false;
  const size_t startT = size_t(r.left) * bits / 8, startS = size_t(sx) * bits / 8;
  const size_t wholeBits = size_t(r.right - r.left) * bits;
  const size_t bytes = wholeBits / 8;
  const LONG tail = LONG(wholeBits % 8 / bits);  // pixels after the whole bytes
  for (LONG y = r.top; y < r.bottom; ++y) {
    const BYTE* from = source.Row(sy + y - r.top);
    BYTE* to = target.Row(y);
    std::memmove(to + startT, from + startS, bytes);
    for (LONG i = 0; i < tail; ++i) {
      LONG x = r.left + LONG(bytes * 8 / bits) + i;
      RasterPutPixel(target, x, y, RasterGetPixel(source, sx + x - r.left, sy + y - r.top));
    }
  }
  return true;
}

// Copies a rectangle of pixels of equal formats: rows where they line up,
// else pixel by pixel.
void CopyPixels(const RasterBitmap& target, const RECTL& r, const RasterBitmap& source, LONG sx, LONG sy) {
  if (CopyRows(target, r, source, sx, sy)) return;
  for (LONG y = r.top; y < r.bottom; ++y)
    for (LONG x = r.left; x < r.right; ++x)
      RasterPutPixel(target, x, y, RasterGetPixel(source, sx + x - r.left, sy + y - r.top));
}

// A straight copy of 24- or 32-bit colours into one bit a pixel, a row at a
// time through the translation's channel tables; false when the
// translation has none.
bool CopyToTwoColours(const RasterBitmap& target, const RECTL& r, const RasterBitmap& source, LONG sx, LONG sy,
                      const PixelTranslation& xlate) {
  ThresholdTables split;
  const ULONG bits = RasterFormatBits(source.format);
  if (target.format != BMF_1BPP || (bits != 24 && bits != 32) || !xlate.TwoColourTables(split.channel)) return false;
  const size_t step = bits / 8;
  PrepareThresholdTables(split);
  for (LONG y = r.top; y < r.bottom; ++y) {
    const BYTE* p = source.Row(sy + y - r.top) + size_t(sx) * step;
    if (step == 3) {
      ThresholdRow24(target.Row(y), r.left, r.right - r.left, p, split);
      continue;
    }
    PutBitRow(target.Row(y), r.left, r.right - r.left, [&](LONG i) {
      const BYTE* c = p + size_t(i) * step;
      return ULONG(split.channel[0][c[0]] + split.channel[1][c[1]] + split.channel[2][c[2]] > 0);
    });
  }
  return true;
}

}  // namespace

bool Rop3UsesSource(BYTE rop3) { return ((rop3 >> 2) & 0x33) != (rop3 & 0x33); }
bool Rop3UsesPattern(BYTE rop3) { return ((rop3 >> 4) & 0x0F) != (rop3 & 0x0F); }

ULONG ApplyRop3(BYTE rop3, ULONG p, ULONG s, ULONG d) {
  switch (rop3) {
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFFFF;
    case 0xCC: return s;
    case 0xF0: return p;
    case 0xAA: return d;
    case 0x33: return ~s;
    case 0x55: return ~d;
    case 0x66: return s ^ d;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x5A: return p ^ d;
    case 0xC0: return p & s;
    case 0xBB: return ~s | d;
    case 0x44: return s & ~d;
    case 0x11: return ~(s | d);
    case 0xFB: return p | ~s | d;
    case 0xB8: return (p & ~s) | (d & s);
    case 0xE2: return (d & ~s) | (p & s);
    default: break;
  }
  // Bit k of the ROP3 is the result for pattern bit k/4, source bit k/2 % 2
  // and destination bit k % 2.
  ULONG out = 0;
  for (int k = 0; k < 8; ++k)
    if (rop3 >> k & 1) out |= ((k & 4) ? p : ~p) & ((k & 2) ? s : ~s) & ((k & 1) ? d : ~d);
  return out;
}

void ApplyRop3Row(BYTE rop3, const ULONG* p, const ULONG* s, ULONG* d, size_t n) {
  switch (rop3) {
    case 0xCC:
      for (size_t i = 0; i < n; ++i) d[i] = s[i];
      return;
    case 0xF0:
      for (size_t i = 0; i < n; ++i) d[i] = p[i];
      return;
    case 0x66:
      for (size_t i = 0; i < n; ++i) d[i] ^= s[i];
      return;
    case 0x88:
      for (size_t i = 0; i < n; ++i) d[i] &= s[i];
      return;
    case 0xEE:
      for (size_t i = 0; i < n; ++i) d[i] |= s[i];
      return;
    case 0x5A:
      for (size_t i = 0; i < n; ++i) d[i] ^= p[i];
      return;
    case 0x55:
      for (size_t i = 0; i < n; ++i) d[i] = ~d[i];
      return;
    case 0xAA: return;
    default:
      for (size_t i = 0; i < n; ++i) d[i] = ApplyRop3(rop3, p[i], s[i], d[i]);
      return;
  }
}

bool RasterBitBlt(const BlitRequest& q, const RasterClip& clip) {
  const BYTE fore = BYTE(q.rop4), back = BYTE(q.rop4 >> 8);
  const bool masked = q.mask && fore != back;
  const bool foreSource = Rop3UsesSource(fore), backSource = masked && Rop3UsesSource(back);
  const bool forePattern = Rop3UsesPattern(fore), backPattern = masked && Rop3UsesPattern(back);
  const bool needSource = foreSource || backSource, needPattern = forePattern || backPattern;
  if (!q.target.Valid() || (needSource && (!q.source || !q.source->Valid())) || (needPattern && !q.brush) ||
      (masked && (!q.mask->Valid() || q.mask->format != BMF_1BPP)))
    return false;

  // The part of the target rectangle that the bitmaps cover.
  RECTL area = RasterIntersect(q.targetRect, q.target.Bounds());
  if (needSource) {
    RECTL s = q.source->Bounds();
    const LONG dx = q.targetRect.left - q.sourcePoint.x, dy = q.targetRect.top - q.sourcePoint.y;
    area = RasterIntersect(area, {s.left + dx, s.top + dy, s.right + dx, s.bottom + dy});
  }
  if (masked) {
    RECTL m = q.mask->Bounds();
    const LONG dx = q.targetRect.left - q.maskPoint.x, dy = q.targetRect.top - q.maskPoint.y;
    area = RasterIntersect(area, {m.left + dx, m.top + dy, m.right + dx, m.bottom + dy});
  }
  if (Empty(area)) return true;

  // A source that is the target itself is read from a copy, so that
  // overlapping rectangles see the pixels as they were.
  RasterBitmap source = needSource ? *q.source : RasterBitmap{};
  POINTL sourcePoint = q.sourcePoint;
  OwnedRaster copy;
  if (needSource && source.scan0 == q.target.scan0) {
    LONG w = area.right - area.left, h = area.bottom - area.top;
    LONG sx = sourcePoint.x + area.left - q.targetRect.left, sy = sourcePoint.y + area.top - q.targetRect.top;
    if (!copy.Allocate(w, h, source.format)) return false;
    CopyPixels(copy.view, {0, 0, w, h}, source, sx, sy);
    source = copy.view;
    sourcePoint = {q.targetRect.left - area.left, q.targetRect.top - area.top};
  }

  const ULONG valueMask = ValueMask(q.target.format);
  const PixelTranslation identity;
  const PixelTranslation& xlate = q.translation ? *q.translation : identity;
  const bool straightCopy = !masked && fore == 0xCC && xlate.IsIdentity() && source.format == q.target.format;
  const bool solidFill = !masked && q.brush && q.brush->solid && fore == 0xF0;

  std::vector<RECTL> pieces;
  if (clip.all) pieces.push_back(area);
  else
    for (const RECTL& c : clip.rects) pieces.push_back(RasterIntersect(area, c));

  for (const RECTL& r : pieces) {
    if (Empty(r)) continue;
    const LONG dx = sourcePoint.x - q.targetRect.left, dy = sourcePoint.y - q.targetRect.top;
    if (straightCopy) {
      CopyPixels(q.target, r, source, r.left + dx, r.top + dy);
      continue;
    }
    if (!masked && fore == 0xCC && CopyToTwoColours(q.target, r, source, r.left + dx, r.top + dy, xlate)) continue;
    if (solidFill || (!masked && (fore == 0x00 || fore == 0xFF))) {
      RasterFill(q.target, r, solidFill ? q.brush->value : ApplyRop3(fore, 0, 0, 0) & valueMask);
      continue;
    }
    // Row by row: the source, pattern and destination values of the row,
    // the operation over them, the row written back.
    const LONG mx = q.maskPoint.x - q.targetRect.left, my = q.maskPoint.y - q.targetRect.top;
    const LONG n = r.right - r.left;
    std::vector<ULONG> S(size_t(n), 0), P(size_t(n), needPattern && q.brush->solid ? q.brush->value : 0),
        D(size_t(n), 0);
    for (LONG y = r.top; y < r.bottom; ++y) {
      if (needSource) {
        RasterReadRow(source, r.left + dx, y + dy, n, S.data());
        xlate.Run(S.data(), size_t(n));
      }
      if (needPattern && !q.brush->solid)
        for (LONG i = 0; i < n; ++i) P[size_t(i)] = q.brush->At(r.left + i, y);
      RasterReadRow(q.target, r.left, y, n, D.data());
      if (!masked) {
        ApplyRop3Row(fore, P.data(), S.data(), D.data(), size_t(n));
      } else {
        for (LONG i = 0; i < n; ++i) {
          const BYTE rop = RasterGetPixel(*q.mask, r.left + i + mx, y + my) ? fore : back;
          D[size_t(i)] = ApplyRop3(rop, P[size_t(i)], S[size_t(i)], D[size_t(i)]);
        }
      }
      for (ULONG& v : D) v &= valueMask;
      RasterWriteRow(q.target, r.left, y, n, D.data());
    }
  }
  return true;
}

}  // namespace zolp
