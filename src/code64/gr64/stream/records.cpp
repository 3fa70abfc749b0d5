// Encoders of the state, rectangle, pattern and page records.
#include "gr64/stream/records.h"
#include <cstring>
#include "gr64/stream/block_format.h"
#include "gr64/stream/stream_bytes.h"

namespace {

constexpr BYTE kPatCopy = 0xF0;
constexpr BYTE kSourceCopyRop3 = 0xCC;


// Stores the low three bytes with the lowest first and drops the top byte, so 0x00112233 becomes
// 33 22 11. Nothing is padded, which lets WriteColourRecord set several colours back to back.
void PutColour(BYTE* at, DWORD colour) {
  at[0] = BYTE(colour);
  at[1] = BYTE(colour >> 8);
  at[2] = BYTE(colour >> 16);
}

}  // namespace

// The mode alone decides the form: the two clip modes get 24 bytes with one rectangle, any other
// mode gets 40 bytes with two. A second rectangle passed with a clip mode is ignored.
BYTE* WriteRectangleRecord(OutputStream* stream, const RECTL* rect, const RECTL* second, BYTE mode) {
  DWORD size = (mode == kRectangleClip || mode == kRectangleClipOther) ? 24 : 40;
  BYTE* r = ReserveZeroedRecord(stream, kRecordRectangle, size);
  if (!r || !rect) return r;
  r[2] = mode;
  PutU32(r + offsetof(RectangleRecord, length), size);
  const LONG values[] = {rect->left, rect->top, rect->right, rect->bottom};
  for (int i = 0; i < 4; ++i) PutU32(r + offsetof(RectangleRecord, rect) + 4 * i, DWORD(values[i]));
  if (size == 40) {
    // The long form has no way to leave its second rectangle out, so without one the first is
    // repeated.
    const RECTL* s = second ? second : rect;
    const LONG more[] = {s->left, s->top, s->right, s->bottom};
    for (int i = 0; i < 4; ++i) PutU32(r + offsetof(RectangleRecord, second) + 4 * i, DWORD(more[i]));
  }
  return r;
}

BYTE* WriteColourRecord(OutputStream* stream, const ColourState* colours) {
  bool background = colours->backgroundMode == kBackgroundOpaque;
  bool pen = colours->hasPenColour != 0;
  // Three bytes for each colour present; the foreground is counted unconditionally. With the four
  // head bytes and rounding, one colour takes 8 bytes, two take 12 and three take 16 (4 + 9 = 13,
  // rounded up).
  DWORD n = 3 * (1 + (background ? 1 : 0) + (pen ? 1 : 0));
  DWORD size = RoundUp4(4 + n);
  BYTE* r = ReserveZeroedRecord(stream, kRecordColour, size);
  if (!r) return nullptr;
  r[1] = BYTE(size);
  BYTE flags = kColourAlways;
  if (background) flags |= kColourBackground;
  if (pen) flags |= kColourPen;
  if (colours->colourKind == kColourKindText) flags |= kColourText;
  if (colours->hostIcm) flags |= kColourHostIcm;
  r[2] = flags;
  BYTE* at = r + 4;
  PutColour(at, colours->foregroundColour);
  at += 3;
  if (background) {
    PutColour(at, colours->backgroundColour);
    at += 3;
  }
  // The pen colour has no fixed place: it starts at byte 10 after a background colour and at byte
  // 7 without one. The flags in byte 2 must therefore agree with what is stored here.
  if (pen) PutColour(at, colours->penColour);
  return r;
}

// The pattern-copy code 0xF0 goes out as 0xCC; other codes pass unchanged.
BYTE* WriteRopRecord(OutputStream* stream, BYTE rop3) {
  BYTE* r = ReserveZeroedRecord(stream, kRecordRop, 4);
  if (r) r[1] = rop3 == kPatCopy ? kSourceCopyRop3 : rop3;
  return r;
}

BYTE* WriteBackgroundModeRecord(OutputStream* stream, BYTE mode) {
  BYTE* r = ReserveZeroedRecord(stream, kRecordBackgroundMode, 4);
  if (r) r[1] = mode;
  return r;
}

// The dash unit has one byte in the record, so only its low 8 bits are kept.
BYTE* WritePenWidthRecord(OutputStream* stream, WORD width, DWORD styleMask, DWORD dashUnit) {
  BYTE* r = ReserveZeroedRecord(stream, kRecordPenWidth, sizeof(PenWidthRecord));
  if (!r) return nullptr;
  r[1] = BYTE(dashUnit);
  PutU16(r + 2, width);
  PutU32(r + offsetof(PenWidthRecord, styleMask), styleMask);
  return r;
}

BYTE* WriteDashOffsetRecord(OutputStream* stream, BYTE offset) {
  BYTE* r = ReserveZeroedRecord(stream, kRecordDashOffset, 4);
  if (r) r[1] = offset;
  return r;
}

BYTE* WriteLineCapRecord(OutputStream* stream, BYTE cap) {
  BYTE* r = ReserveZeroedRecord(stream, kRecordLineCap, 4);
  if (r) r[1] = cap;
  return r;
}

BYTE* WriteLineJoinRecord(OutputStream* stream, BYTE join, DWORD miterLimit) {
  BYTE* r = ReserveZeroedRecord(stream, kRecordLineJoin, sizeof(LineJoinRecord));
  if (!r) return nullptr;
  r[1] = join;
  PutU32(r + offsetof(LineJoinRecord, miterLimit), miterLimit);
  return r;
}

BYTE* WriteClipResetRecord(OutputStream* stream) { return ReserveZeroedRecord(stream, kRecordClipReset, 4); }

// Null means either that the stream could not reserve the record or that the brush kind has no
// encoding at this size. The second case is decided before the reserve, so it leaves the stream
// untouched.
BYTE* WritePatternRecord(OutputStream* stream, const DeviceBrush* brush) {
  DWORD s = brush->patternSize;
  // Only sizes 16, 32 and 64 carry pattern bytes. Any other size is sent as 0, d stays 0, and the
  // record is the 6 head bytes rounded up to 8.
  BYTE sizeByte = (s == 16 || s == 32 || s == 64) ? BYTE(s) : 0;
  DWORD d = 0;
  BYTE flags = 0;
  if (brush->type != 0) flags |= 0x80;
  if (sizeByte) {
    if (brush->type == 2 || (brush->type == 3 && brush->bitsPerPixel == 1)) {
      // One bit per pixel: a 32 by 32 pattern gives 1024 / 8 = 128 bytes.
      d = s * s / 8;
    } else if (brush->type == 3 && brush->bitsPerPixel == 24) {
      // Three bytes per pixel: the largest size, 64, gives 12288 bytes, which still fits the
      // 16-bit length field below.
      d = s * s * 3;
      flags |= 0x01;
    } else if (brush->type != 0) {
      return nullptr;
    }
  }
  if (brush->hostIcm) flags |= 0x40;
  BYTE* r = ReserveZeroedRecord(stream, kRecordPattern, RoundUp4(6 + d));
  if (!r) return nullptr;
  r[1] = flags;
  r[2] = sizeByte;
  r[3] = 1;
  PutU16(r + 4, WORD(d));
  // When the brush has no bits, the reserved record's zeros stand for the pattern, and the length
  // still counts them.
  if (d && brush->bits) std::memcpy(r + 6, brush->bits, d);
  return r;
}

BYTE* WritePageStartRecord(OutputStream* stream, DWORD width, DWORD length, WORD xResolution, WORD yResolution) {
  BYTE* r = ReserveZeroedRecord(stream, kRecordPageStart, sizeof(PageStartRecord));
  if (!r) return nullptr;
  PutU32(r + offsetof(PageStartRecord, width), width);
  PutU32(r + offsetof(PageStartRecord, length), length);
  PutU16(r + offsetof(PageStartRecord, xResolution), xResolution);
  PutU16(r + offsetof(PageStartRecord, yResolution), yResolution);
  return r;
}

BYTE* WritePageEndRecord(OutputStream* stream) { return ReserveZeroedRecord(stream, kRecordPageEnd, 4); }

// Only the low byte counts, so a mix with a different background code in its second byte gives the
// same result.
BYTE MixToRop3(ULONG mix) {
  mix &= 0xFF;
  if (mix == 0 || mix > 16) return kSourceCopyRop3;
  if (mix == 1) return 0xFF;
  if (mix == 16) return 0x00;
  // The code less one is repeated in both hex digits: R2_COPYPEN, 13, gives 12 * 0x11 = 0xCC, a
  // result that depends on the source alone.
  return BYTE((mix - 1) * 0x11);
}
