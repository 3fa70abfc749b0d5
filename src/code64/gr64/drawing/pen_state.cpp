// Pens: the engine's line attributes reduced to the printer's pen (width,
// caps, joins, miter limit and a 32-bit dash mask with its unit), and the
// pen records sent when the pen in force changes.
#include <cmath>
#include <vector>
#include "gr64/device/pdev.h"
#include "gr64/drawing/drawing_state.h"
#include "gr64/stream/records.h"

namespace {

// A float truncated towards zero, held to the 32-bit range (NaN gives 0).
LONG Truncate(FLOATL e) {
  if (!(e == e)) return 0;
  // 2147483647 is not representable as a float and rounds up to 2^31, so this test catches every
  // value too large for the cast below.
  if (e >= 2147483647.0f) return 0x7FFFFFFF;
  if (e <= -2147483648.0f) return LONG(0x80000000);
  return LONG(e);
}

// A pool array of n lengths, freed when it goes out of scope.
class PoolLengths {
 public:
  // With n of 0 nothing is allocated. data() is then null, as it is when the pool refuses, so
  // callers test it before use.
  PoolLengths(Pdev* pdev, size_t n) : pool_(pdev->pool), n_(n) {
    data_ = n ? static_cast<LONG*>(DevicePoolAlloc(pool_, n * sizeof(LONG))) : nullptr;
  }
  ~PoolLengths() {
    if (data_) DevicePoolFree(pool_, data_);
  }
  // A copy would free the same pool block twice.
  PoolLengths(const PoolLengths&) = delete;
  PoolLengths& operator=(const PoolLengths&) = delete;
  LONG* data() { return data_; }
  size_t size() const { return n_; }

 private:
  DevicePool* pool_;
  size_t n_;
  LONG* data_;
};

// Shifts `count` bits of `bit` into the mask from the right.
void ShiftIn(DWORD& mask, LONG count, bool bit) {
  // Earlier bits move towards the top: 3 set bits and then 2 clear ones turn 0 into 0x1C. A count
  // of zero or less leaves the mask alone.
  for (LONG i = 0; i < count && i < 64; ++i) mask = (mask << 1) | (bit ? 1 : 0);
}

// The dash part of MakePenState: 1 with the pen's mask, unit and offset set
// (or a solid line), 0 when a geometric pattern cannot be expressed.
int MakeDashPattern(Pdev* pdev, const LINEATTRS* line, bool geometric, LONG scale, PenState* pen) {
  ULONG n = line->cstyle;
  const FLOAT_LONG* style = line->pstyle;
  // A solid line needs no work here, because MakePenState has already set a full mask and a unit
  // of 1.
  if (n <= 1) return 1;
  LONG unit = pdev->resolution / 50;  // cosmetic style units
  LONG startGap = 0;
  if (line->fl & LA_STARTGAP) {
    startGap = (geometric ? Truncate(style[0].e) : style[0].l) & 0xFF;
    ++style;
    --n;
    if (n <= 1) return 1;
  }
  PoolLengths lengths(pdev, n);
  // Without memory a cosmetic pen falls back to solid, while a geometric one fails the whole pen.
  if (!lengths.data()) return geometric ? 0 : 1;
  LONG* len = lengths.data();
  LONGLONG sum = 0;
  for (ULONG i = 0; i < n; ++i) {
    LONGLONG v = geometric ? Truncate(style[i].e) : LONGLONG(style[i].l) * unit;
    // The scale has 8 fraction bits: a length of 3 at scale 512 becomes 6.
    if (geometric && scale > 0) v = (v * scale) >> 8;
    if (v < 0) v = 0;  // a negative length draws nothing
    if (v > 0x00FFFFFF) v = 0x00FFFFFF;
    len[i] = LONG(v);
    sum += v;
  }
  // Besides meaning a solid line, this keeps the divisions by sum and total below from dividing by
  // zero.
  if (sum == 0) return 1;
  pen->dashOffset = WORD(startGap * 32 / sum);
  // Zero lengths take their neighbour's.
  for (ULONG i = 0; i < n; ++i)
    if (len[i] == 0) len[i] = i + 1 < n ? len[i + 1] : len[i - 1];
  // Summed again because filled-in zeros add length: 0, 5 has become 5, 5 with a total of 10.
  LONGLONG total = 0;
  for (ULONG i = 0; i < n; ++i) total += len[i];

  if (total <= 32) {
    pen->dashUnit = 1;
  } else {
    LONGLONG u = total / 32;
    // A unit above 255 is refused for a geometric pen; a cosmetic one is held at 255 and its
    // pattern comes out shorter.
    if (u > 255) {
      if (geometric) return 0;
      u = 255;
    }
    pen->dashUnit = WORD(u);
    LONG bits = 0;
    for (ULONG i = 0; i < n; ++i) {
      // Lengths become shares of 32 bits, rounded down: 100, 50, 50, 50 gives 12, 6, 6, 6, and the
      // two spare bits make it 13, 7, 6, 6.
      len[i] = BYTE(LONGLONG(len[i]) * 32 / total);
      if (len[i] == 0) len[i] = 1;
      bits += len[i];
    }
    if (bits > 32) return geometric ? 0 : 1;
    for (ULONG i = 0; bits < 32 && i < n; ++i, ++bits) ++len[i];
    LONG others = 0;
    for (ULONG i = 0; i + 1 < n; ++i) others += len[i];
    len[n - 1] = BYTE(32 - others);
    total = 32;
  }

  // A short pattern is repeated to fill the mask. For 6, 4 the total is 10, so rep is 3 and rem is
  // 2; the copies take the spare bits from the front and become 7, 5, 6, 4, 6, 4.
  LONG rep = LONG(32 / total), rem = LONG(32 % total);
  LONG* walk = len;
  size_t count = n;
  PoolLengths repeated(pdev, rep > 1 ? size_t(n) * rep : 0);
  if (rep > 1 && repeated.data()) {
    size_t m = size_t(n) * rep;
    for (size_t i = 0; i < m; ++i) repeated.data()[i] = len[i % n] + LONG(rem / LONG(m));
    for (size_t i = 0; i < size_t(rem) % m; ++i) ++repeated.data()[i];
    walk = repeated.data();
    count = m;
    rep = 1;
    rem = 0;
  }
  DWORD mask = 0;
  for (size_t i = 0; i < count; ++i) {
    // If the pool refused the copies, rep is still above 1 and each length is multiplied instead:
    // 6, 4 becomes 19, 13, coarser but still 32 bits.
    LONG bits = walk[i] * rep + (rem > 0 ? 1 : 0);
    --rem;
    ShiftIn(mask, bits, i % 2 == 0);
  }
  if (rem > 0) ShiftIn(mask, rem, mask & 1);
  pen->styleMask = LONG(mask);
  return 1;
}

}  // namespace

// The mean size of the two diagonal factors with 8 fraction bits, or -1 for no scaling: 2 and 3
// give (512 + 768) / 2 = 640. Zero, as from a quarter turn, makes MakePenState fail for a
// geometric pen.
LONG GetTransformScale(XFORMOBJ* xform) {
  XFORML m{};
  ULONG kind = xform ? XFORMOBJ_iGetXform(xform, &m) : GX_IDENTITY;
  if (kind == GX_IDENTITY || kind == DDI_ERROR) return -1;
  LONGLONG a = Truncate(m.eM11 * 256), b = Truncate(m.eM22 * 256);
  return LONG(((a < 0 ? -a : a) + (b < 0 ? -b : b)) / 2);
}

int MakePenState(Pdev* pdev, const LINEATTRS* line, DWORD colour, XFORMOBJ* xform, PenState* pen, WORD* geometric) {
  *pen = PenState{};
  pen->styleMask = -1;
  pen->dashUnit = 1;
  bool geo = line->fl & LA_GEOMETRIC;
  if (geometric) *geometric = geo ? 1 : 0;

  LONG scale = -1;
  LONG width = 1;
  if (geo) {
    width = Truncate(line->elWidth.e);
    if (width == 0) width = line->elWidth.l;
    if (width < 1) {
      width = 1;  // thinner than a unit: no scale, as for the dashes below
    } else {
      scale = GetTransformScale(xform);
      if (scale == 0) return 0;
      if (scale > 0) {
        width = LONG(WORD((LONGLONG(width) * scale) >> 8));
        if (width == 0) width = 1;
      }
    }
    if (width > 0xFFFF) width = 0xFFFF;
    pen->join = line->iJoin == JOIN_BEVEL ? 1 : line->iJoin == JOIN_MITER ? 2
                                                                          : 0;
    // These are not the engine's numbers, where square is 1 and butt is 2, so iEndCap cannot be
    // copied across.
    pen->cap = line->iEndCap == ENDCAP_SQUARE ? 2 : line->iEndCap == ENDCAP_BUTT ? 1
                                                                                 : 0;
  }
  pen->width = WORD(width);

  bool styled = line->fl & (LA_GEOMETRIC | LA_STYLED);
  if (styled) {
    FLOATL limit = line->eMiterLimit;
    // Written as a negation so that NaN also becomes 1.
    if (!(limit >= 1.0f)) limit = 1.0f;
    if (limit > 32767.0f) limit = 32767.0f;
    pen->miterLimit = DWORD(limit * 256);
  } else {
    // 10.0 in the same 8-bit fraction as above.
    pen->miterLimit = 2560;
  }
  pen->colour = colour;

  if (!styled || !line->pstyle || line->cstyle == 0) return 1;
  // Dashes are expressed only for pens one unit wide; a wider dashed pen fails here.
  if (pen->width != 1) return 0;
  return MakeDashPattern(pdev, line, geo, scale, pen);
}

// Sends only what differs from the values remembered in the Pdev. Each value is remembered after
// its record is written, so a failed write is tried again next time, and penValid is set only when
// all have gone out.
int SelectPen(Pdev* pdev, const PenState* pen) {
  OutputStream* stream = &pdev->stream;
  bool all = !pdev->penValid;
  if (all || pdev->penWidth != pen->width || pdev->penStyleMask != DWORD(pen->styleMask) ||
      pdev->penDashUnit != pen->dashUnit) {
    if (!WritePenWidthRecord(stream, pen->width, DWORD(pen->styleMask), pen->dashUnit)) return 0;
    pdev->penWidth = pen->width;
    pdev->penStyleMask = DWORD(pen->styleMask);
    pdev->penDashUnit = pen->dashUnit;
  }
  if (all || pdev->penDashOffset != BYTE(pen->dashOffset)) {
    if (!WriteDashOffsetRecord(stream, BYTE(pen->dashOffset))) return 0;
    pdev->penDashOffset = BYTE(pen->dashOffset);
  }
  if (all || pdev->penCap != pen->cap) {
    if (!WriteLineCapRecord(stream, BYTE(pen->cap))) return 0;
    pdev->penCap = BYTE(pen->cap);
  }
  if (all || pdev->penJoin != pen->join || pdev->penMiterLimit != pen->miterLimit) {
    if (!WriteLineJoinRecord(stream, BYTE(pen->join), pen->miterLimit)) return 0;
    pdev->penJoin = BYTE(pen->join);
    pdev->penMiterLimit = pen->miterLimit;
  }
  pdev->penValid = 1;
  return 1;
}
