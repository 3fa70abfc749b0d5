// Stretches: each destination pixel takes the source pixel under its centre
// (COLORONCOLOR), the AND or OR of the source pixels a shrink folds onto it
// (BLACKONWHITE, WHITEONBLACK), or their mean colour, adjusted and dithered
// with an 8 x 8 ordered matrix down to the destination's colours (HALFTONE).
// The result then goes through the ROP4 with the brush and the destination.
#include <algorithm>
#include <cmath>
#include <cstring>
#include "raster.h"
#include "raster_bits.h"

namespace zolp {

namespace {

// The 8 x 8 ordered-dither thresholds 0 to 63.
constexpr BYTE kBayer[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42}, {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41}, {51, 19, 59, 27, 49, 17, 57, 25}, {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};

// One axis of a stretch: for each destination position (0 .. count - 1)
// the first source position and how many it covers.
struct AxisMap {
  std::vector<LONG> first, span;
};

AxisMap MapAxis(LONG destCount, LONG sourceStart, LONG sourceCount, bool mirrored) {
  AxisMap m;
  m.first.resize(size_t(destCount));
  m.span.resize(size_t(destCount));
  for (LONG i = 0; i < destCount; ++i) {
    // The centre sample, and the run of source positions that fold onto i.
    LONG centre = LONG((2 * LONGLONG(i) + 1) * sourceCount / (2 * LONGLONG(destCount)));
    LONG from = LONG(LONGLONG(i) * sourceCount / destCount);
    LONG to = std::max(from + 1, LONG((LONGLONG(i) + 1) * sourceCount / destCount));
    if (sourceCount <= destCount) from = centre, to = centre + 1;
    if (mirrored) {
      LONG f = sourceCount - to;
      to = sourceCount - from;
      from = f;
    }
    m.first[size_t(i)] = sourceStart + from;
    m.span[size_t(i)] = to - from;
  }
  return m;
}

RECTL Ordered(const RECTL& r) {
  return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right), std::max(r.top, r.bottom)};
}

ULONG Grey(ULONG rgb) { return (306 * ((rgb >> 16) & 0xFF) + 601 * ((rgb >> 8) & 0xFF) + 117 * (rgb & 0xFF)) >> 10; }

// Picks the destination value for a colour at a position of the dither
// matrix.
class Ditherer {
 public:
  Ditherer(const ColourDescription& target, ULONG format, POINTL origin) : target_(target), origin_(origin) {
    ULONG bits = RasterFormatBits(format);
    if (target.mode == PAL_INDEXED && target.entries.size() >= 2) {
      // Two-colour palettes dither on lightness between their darkest and
      // lightest entries; larger ones channel by channel.
      if (target.entries.size() == 2) {
        twoTone_ = true;
        dark_ = Grey(target.entries[0]) <= Grey(target.entries[1]) ? 0 : 1;
        lowGrey_ = Grey(target.entries[dark_]);
        highGrey_ = Grey(target.entries[1 - dark_]);
      } else {
        // A grey ramp has as many levels as entries; a colour palette
        // about the cube root of that per channel.
        bool greys = true;
        for (ULONG c : target.entries)
          greys = greys && ((c >> 16) & 0xFF) == (c & 0xFF) && ((c >> 8) & 0xFF) == (c & 0xFF);
        double levels = greys ? double(target.entries.size()) : std::cbrt(double(target.entries.size()));
        step_ = std::max<LONG>(1, LONG(255 / std::max(1.0, levels - 1)));
      }
    } else if (bits == 16 || target.mode == PAL_BITFIELDS) {
      step_ = 8;
    }
  }

  // For a two-colour target: the level of each lightness (below every
  // threshold: -1, above every one: 64), the dark value and the origin;
  // false for other targets.
  bool TwoToneLevels(LONG levels[256], ULONG* dark, POINTL* origin) const {
    if (!twoTone_) return false;
    for (LONG g = 0; g < 256; ++g)
      levels[g] = g <= LONG(lowGrey_)    ? -1
                  : g >= LONG(highGrey_) ? 64
                                         : (g - LONG(lowGrey_)) * 64 / LONG(highGrey_ - lowGrey_);
    *dark = dark_;
    *origin = origin_;
    return true;
  }

  ULONG Value(ULONG rgb, LONG x, LONG y) const {
    if (!twoTone_ && step_ == 0) return target_.ValueOf(rgb);
    LONG t = kBayer[((y - origin_.y) % 8 + 8) % 8][((x - origin_.x) % 8 + 8) % 8];
    if (twoTone_) {
      LONG g = LONG(Grey(rgb));
      if (g <= LONG(lowGrey_)) return dark_;
      if (g >= LONG(highGrey_)) return 1 - dark_;
      LONG level = (g - LONG(lowGrey_)) * 64 / LONG(highGrey_ - lowGrey_);
      return level > t ? 1 - dark_ : dark_;
    }
    LONG offset = (2 * t - 63) * step_ / 128;
    ULONG out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      LONG c = LONG((rgb >> shift) & 0xFF) + offset;
      out |= ULONG(std::clamp<LONG>(c, 0, 255)) << shift;
    }
    return target_.ValueOf(out);
  }

 private:
  const ColourDescription& target_;
  POINTL origin_;
  bool twoTone_ = false;
  ULONG dark_ = 0, lowGrey_ = 0, highGrey_ = 255;
  LONG step_ = 0;
};

// A halftone of 24- or 32-bit colours onto one bit a pixel without a
// colour adjustment, each destination row from one source row: lightness by
// channel tables, its level by a table, the level against the matrix.
// False when the request is not of that kind.
bool HalftoneToTwoTones(const RasterBitmap& target, const RECTL& r, const RECTL& dest, const RasterBitmap& source,
                        const AxisMap& columns, const AxisMap& rows, const Ditherer& dither) {
  const ULONG bits = RasterFormatBits(source.format);
  LONG levels[256];
  ULONG dark = 0;
  POINTL origin{};
  if (target.format != BMF_1BPP || (bits != 24 && bits != 32) || !dither.TwoToneLevels(levels, &dark, &origin))
    return false;
  // Grey() as sums of three lookups: (306 r + 601 g + 117 b) >> 10.
  ULONG grey[3][256];
  for (ULONG c = 0; c < 256; ++c) grey[0][c] = 117 * c, grey[1][c] = 601 * c, grey[2][c] = 306 * c;
  const size_t step = bits / 8;
  for (LONG y = r.top; y < r.bottom; ++y) {
    const LONG sy = rows.first[size_t(y - dest.top)];
    if (rows.span[size_t(y - dest.top)] != 1 || sy < 0 || sy >= source.height) return false;
  }
  const LONG* first = columns.first.data() + (r.left - dest.left);
  bool inside = true;
  for (LONG i = 0; i < r.right - r.left; ++i) inside = inside && first[i] >= 0 && first[i] < source.width;
  for (LONG y = r.top; y < r.bottom; ++y) {
    const BYTE* from = source.Row(rows.first[size_t(y - dest.top)]);
    const BYTE* matrix = kBayer[((y - origin.y) % 8 + 8) % 8];
    LONG column = ((r.left - origin.x) % 8 + 8) % 8;
    if (inside) {
      // The threshold of pixel i is the matrix row's entry (column + i) % 8.
      PutBitRow(target.Row(y), r.left, r.right - r.left, [&](LONG i) {
        const BYTE* p = from + size_t(first[i]) * step;
        const LONG level = levels[(grey[0][p[0]] + grey[1][p[1]] + grey[2][p[2]]) >> 10];
        return level > LONG(matrix[(column + i) & 7]) ? 1 - dark : dark;
      });
      continue;
    }
    BitRowWriter out(target.Row(y), r.left);
    for (LONG x = r.left; x < r.right; ++x, column = (column + 1) & 7) {
      const LONG sx = columns.first[size_t(x - dest.left)];
      if (sx < 0 || sx >= source.width) {
        out.Keep();
        continue;
      }
      const BYTE* p = from + size_t(sx) * step;
      const LONG level = levels[(grey[0][p[0]] + grey[1][p[1]] + grey[2][p[2]]) >> 10];
      out.Put(level > LONG(matrix[column]) ? 1 - dark : dark);
    }
    out.Finish();
  }
  return true;
}

// A stretch that only moves pixels: the same format of whole bytes a pixel
// on both sides, no translation, no halftone, no mask, no operation but
// the copy, each destination row from one source row. A row is one memcpy
// where its columns follow each other in the source, else the pixels are
// copied one by one. False when the request is not of that kind.
bool CopyStretchedRows(const RasterBitmap& target, const RECTL& r, const RECTL& dest, const RasterBitmap& source,
                       const AxisMap& columns, const AxisMap& rows) {
  const ULONG bits = RasterFormatBits(source.format);
  // A bitmap stretched onto itself reads each row whole before it writes it: not here.
  if (source.format != target.format || bits < 8 || source.scan0 == target.scan0) return false;
  for (LONG y = r.top; y < r.bottom; ++y) {
    const LONG sy = rows.first[size_t(y - dest.top)];
    if (rows.span[size_t(y - dest.top)] != 1 || sy < 0 || sy >= source.height) return false;
  }
  const size_t step = bits / 8;
  const LONG* first = columns.first.data() + (r.left - dest.left);
  const LONG n = r.right - r.left;
  bool inside = true, straight = true;
  for (LONG i = 0; i < n; ++i) {
    inside = inside && first[i] >= 0 && first[i] < source.width;
    straight = straight && first[i] == first[0] + i;
  }
  for (LONG y = r.top; y < r.bottom; ++y) {
    const BYTE* from = source.Row(rows.first[size_t(y - dest.top)]);
    BYTE* to = target.Row(y) + size_t(r.left) * step;
    if (inside && straight) {
      std::memcpy(to, from + size_t(first[0]) * step, size_t(n) * step);
      continue;
    }
    for (LONG i = 0; i < n; ++i, to += step)
      if (first[i] >= 0 && first[i] < source.width) std::memcpy(to, from + size_t(first[i]) * step, step);
  }
  return true;
}

double Unit(LONG v) { return std::clamp(double(v) / 255.0, 0.0, 1.0); }

}  // namespace

ULONG AdjustColour(const COLORADJUSTMENT& ca, ULONG rgb) {
  if (ca.caSize == 0) return rgb;
  double c[3] = {Unit((rgb >> 16) & 0xFF), Unit((rgb >> 8) & 0xFF), Unit(rgb & 0xFF)};
  const WORD gammas[3] = {ca.caRedGamma, ca.caGreenGamma, ca.caBlueGamma};
  double black = ca.caReferenceBlack / 10000.0, white = ca.caReferenceWhite ? ca.caReferenceWhite / 10000.0 : 1.0;
  if (white <= black) white = black + 0.01;
  for (int i = 0; i < 3; ++i) {
    if (ca.caFlags & CA_NEGATIVE) c[i] = 1 - c[i];
    c[i] = std::clamp((c[i] - black) / (white - black), 0.0, 1.0);
    if (gammas[i]) c[i] = std::pow(c[i], 10000.0 / gammas[i]);
    c[i] = (c[i] - 0.5) * (1 + std::clamp<int>(ca.caContrast, -100, 100) / 100.0) + 0.5;
    c[i] += std::clamp<int>(ca.caBrightness, -100, 100) / 200.0;
  }
  double grey = 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
  double colourful = 1 + std::clamp<int>(ca.caColorfulness, -100, 100) / 100.0;
  double tint = std::clamp<int>(ca.caRedGreenTint, -100, 100) / 400.0;
  c[0] += tint;
  c[1] -= tint;
  ULONG out = 0;
  for (int i = 0; i < 3; ++i) {
    double v = std::clamp(grey + (c[i] - grey) * colourful, 0.0, 1.0);
    out = out << 8 | ULONG(std::lround(v * 255));
  }
  return out;
}

bool RasterStretchBlt(const StretchRequest& q, const RasterClip& clip) {
  const BYTE fore = BYTE(q.rop4), back = BYTE(q.rop4 >> 8);
  const bool masked = q.mask && fore != back;
  const bool usesPattern = Rop3UsesPattern(fore) || (masked && Rop3UsesPattern(back));
  if (!q.target.Valid() || !q.source || !q.source->Valid() || (usesPattern && !q.brush) ||
      (masked && (!q.mask->Valid() || q.mask->format != BMF_1BPP)))
    return false;
  const RECTL dest = Ordered(q.targetRect), src = Ordered(q.sourceRect);
  const LONG dw = dest.right - dest.left, dh = dest.bottom - dest.top;
  const LONG sw = src.right - src.left, sh = src.bottom - src.top;
  if (dw == 0 || dh == 0 || sw == 0 || sh == 0) return true;
  const bool mirrorX = (q.targetRect.left > q.targetRect.right) != (q.sourceRect.left > q.sourceRect.right);
  const bool mirrorY = (q.targetRect.top > q.targetRect.bottom) != (q.sourceRect.top > q.sourceRect.bottom);

  RECTL area = RasterIntersect(dest, q.target.Bounds());
  if (area.left >= area.right || area.top >= area.bottom) return true;
  // Only the columns and rows that can be drawn are mapped.
  AxisMap columns = MapAxis(dw, src.left, sw, mirrorX);
  AxisMap rows = MapAxis(dh, src.top, sh, mirrorY);

  const PixelTranslation identity;
  const PixelTranslation& xlate = q.translation ? *q.translation : identity;
  const ULONG mode = q.mode;
  const bool halftone = mode == HALFTONE;
  const ULONG valueMask = RasterFormatBits(q.target.format) >= 32 ? 0xFFFFFFFF
                                                                  : (1u << RasterFormatBits(q.target.format)) - 1;
  // Colours behind the values, for the halftone.
  const ColourDescription targetColours =
      xlate.target() ? *xlate.target() : ColourDescription::ForFormat(q.target.format);
  const ColourDescription sourceColours =
      xlate.source() ? *xlate.source() : ColourDescription::ForFormat(q.source->format);
  const bool describedSource = xlate.source() || xlate.IsIdentity();
  auto sourceColour = [&](ULONG v) {
    return describedSource ? sourceColours.ColourOf(v) : targetColours.ColourOf(xlate(v));
  };
  Ditherer dither(targetColours, q.target.format, q.halftoneOrigin);
  COLORADJUSTMENT adjustment = q.adjustment;

  std::vector<RECTL> pieces;
  if (clip.all) pieces.push_back(area);
  else
    for (const RECTL& c : clip.rects) pieces.push_back(RasterIntersect(area, c));
  const RasterBitmap& source = *q.source;
  const RECTL sourceBounds = source.Bounds();

  // Without a horizontal shrink each destination row reads one source row:
  // its values (translated, or their colours for the halftone) are made
  // once per source row.
  const bool rowWise = sw <= dw;
  std::vector<ULONG> rowValues(rowWise ? size_t(source.width) : 0), D;
  LONG cachedRow = -1;

  // The common halftone of a colour page onto a one-bit band.
  const bool plainHalftone = halftone && !masked && fore == 0xCC && rowWise && adjustment.caSize == 0 &&
                             describedSource && sourceColours.mode == PAL_BGR;

  // A colour page copied onto a band of its own format.
  const bool plainCopy = !halftone && !masked && fore == 0xCC && rowWise && xlate.IsIdentity();

  for (const RECTL& r : pieces) {
    if (plainHalftone && r.left < r.right && r.top < r.bottom &&
        HalftoneToTwoTones(q.target, r, dest, source, columns, rows, dither))
      continue;
    if (plainCopy && r.left < r.right && r.top < r.bottom &&
        CopyStretchedRows(q.target, r, dest, source, columns, rows))
      continue;
    for (LONG y = r.top; y < r.bottom; ++y) {
      const LONG sy = rows.first[size_t(y - dest.top)], spanY = rows.span[size_t(y - dest.top)];
      if (sy < sourceBounds.top || sy + spanY > sourceBounds.bottom) continue;
      if (rowWise && spanY == 1 && r.left < r.right) {
        if (sy != cachedRow) {
          RasterReadRow(source, 0, sy, source.width, rowValues.data());
          if (halftone)
            for (ULONG& v : rowValues) v = sourceColour(v);
          else
            xlate.Run(rowValues.data(), rowValues.size());
          cachedRow = sy;
        }
        const LONG n = r.right - r.left;
        D.resize(size_t(n));
        RasterReadRow(q.target, r.left, y, n, D.data());
        for (LONG i = 0; i < n; ++i) {
          const LONG x = r.left + i, sx = columns.first[size_t(x - dest.left)];
          if (sx < sourceBounds.left || sx >= sourceBounds.right) continue;
          bool front = true;
          if (masked) {
            LONG mx = q.maskPoint.x + sx - src.left, my = q.maskPoint.y + sy - src.top;
            front = mx >= 0 && my >= 0 && mx < q.mask->width && my < q.mask->height && RasterGetPixel(*q.mask, mx, my);
          }
          const BYTE rop = front ? fore : back;
          ULONG v = rowValues[size_t(sx)];
          if (halftone && Rop3UsesSource(rop)) v = dither.Value(AdjustColour(adjustment, v), x, y);
          ULONG p = Rop3UsesPattern(rop) ? q.brush->At(x, y) : 0;
          D[size_t(i)] = ApplyRop3(rop, p, v, D[size_t(i)]) & valueMask;
        }
        RasterWriteRow(q.target, r.left, y, n, D.data());
        continue;
      }
      for (LONG x = r.left; x < r.right; ++x) {
        const LONG sx = columns.first[size_t(x - dest.left)], spanX = columns.span[size_t(x - dest.left)];
        if (sx < sourceBounds.left || sx + spanX > sourceBounds.right) continue;
        bool front = true;
        if (masked) {
          LONG mx = q.maskPoint.x + sx - src.left, my = q.maskPoint.y + sy - src.top;
          front = mx >= 0 && my >= 0 && mx < q.mask->width && my < q.mask->height &&
                  RasterGetPixel(*q.mask, mx, my);
        }
        const BYTE rop = front ? fore : back;
        ULONG s = 0;
        if (Rop3UsesSource(rop)) {
          if (halftone) {
            // The mean colour of the folded source pixels.
            ULONG sum[3] = {0, 0, 0}, n = 0;
            for (LONG j = 0; j < spanY; ++j)
              for (LONG i = 0; i < spanX; ++i, ++n) {
                ULONG c = sourceColour(RasterGetPixel(source, sx + i, sy + j));
                sum[0] += (c >> 16) & 0xFF, sum[1] += (c >> 8) & 0xFF, sum[2] += c & 0xFF;
              }
            ULONG mean = (sum[0] / n) << 16 | (sum[1] / n) << 8 | sum[2] / n;
            s = dither.Value(AdjustColour(adjustment, mean), x, y);
          } else if (mode == BLACKONWHITE || mode == WHITEONBLACK) {
            s = xlate(RasterGetPixel(source, sx, sy));
            for (LONG j = 0; j < spanY; ++j)
              for (LONG i = 0; i < spanX; ++i) {
                ULONG v = xlate(RasterGetPixel(source, sx + i, sy + j));
                s = mode == BLACKONWHITE ? s & v : s | v;
              }
          } else {
            s = xlate(RasterGetPixel(source, sx, sy));
          }
        }
        ULONG p = Rop3UsesPattern(rop) ? q.brush->At(x, y) : 0;
        ULONG d = rop == 0xCC ? 0 : RasterGetPixel(q.target, x, y);
        RasterPutPixel(q.target, x, y, ApplyRop3(rop, p, s, d) & valueMask);
      }
    }
  }
  return true;
}

}  // namespace zolp
