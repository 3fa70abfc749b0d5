// Image preparation in vector mode: a source surface goes out as it is where
// the image record can carry it, and through a work bitmap of the engine's
// where it must be converted, cropped, mirrored, reduced or masked.
#include <cstdint>
#include <cstring>
#include <utility>
#include "gr64/device/pdev.h"
#include "gr64/drawing/image_records.h"
#include "gr64/drawing/images.h"

namespace {

// Turns stretch, blit and copy requests on engine surfaces into image records in the device's
// stream. The senders measure the destination, pick a record format and test whether the source
// memory can be read as it stands. If so, its rows go out directly; if not, an engine call first
// fills a work bitmap in the record's format and the record is read from that. A masked image
// takes two records, the mask first, with the raster operation switched between them. When the
// full-size work bitmap cannot be made, the stretch path sends row by row or shrinks the image.
constexpr BYTE kScaledImageRop3 = 0xCC;
// SRCPAINT ORs the image into the page and SRCAND ANDs it. SendMask uses them in that order: OR
// with white turns the page white where the image will show, and AND then puts the image's colours
// there.
constexpr BYTE kSrcPaint = 0xEE;
constexpr BYTE kSrcAnd = 0x88;
// The XOR of source and destination (0x66) for both mask states. Over a bitmap already erased to
// white it leaves the inverse of the source, so it depends on that erase.
constexpr ROP4 kInvertRop4 = 0x6666;
constexpr ULONG kWhitePixel = 0xFFFFFFFF;
// Sources above this many bytes at 3 bytes a pixel are halved row by row.
constexpr uint64_t kHalvingBytes = 0xA00000;

// The record's pixel format for an engine format; 16 and 32 bits become 24.
DWORD RecordFormatOf(ULONG format) {
  switch (format) {
    case BMF_1BPP: return kImageOneBit;
    case BMF_4BPP: return kImageFourBits;
    case BMF_8BPP: return kImageEightBits;
    default: return kImage24Bits;
  }
}

// The way back from RecordFormatOf. Only the pixel bits count, so flags such as the host mark may
// already be set. A 16 or 32-bit source comes back as 24 bits, which differs from its own format
// and thereby tells the senders to apply the translation while filling the work bitmap.
ULONG EngineFormatOf(DWORD recordFormat) {
  switch (recordFormat & kImagePixelMask) {
    case kImageOneBit: return BMF_1BPP;
    case kImageFourBits: return BMF_4BPP;
    case kImageEightBits: return BMF_8BPP;
    default: return BMF_24BPP;
  }
}

// The depths a record can hold without conversion. 16 and 32 bits are missing, so such sources go
// through a work bitmap or the row writer.
bool RecordCarriesFormat(ULONG format) {
  return format == BMF_1BPP || format == BMF_4BPP || format == BMF_8BPP || format == BMF_24BPP;
}

// True when the surface's rows lie at the row length the record uses, so
// they can be sent straight from its memory.
bool RowsAreStandard(const SURFOBJ* s) {
  // RowAt steps by the record's row length and never looks at lDelta, so the two must agree. Five
  // 24-bit pixels take 15 bytes and need a row of 16; a surface with rows of 20 fails here and is
  // copied first. The sign is removed in 64 bits, so the lowest LONG does not overflow.
  uint64_t stride = BitmapStride(s->iBitmapFormat, s->sizlBitmap.cx);
  uint64_t delta = s->lDelta < 0 ? uint64_t(-int64_t(s->lDelta)) : uint64_t(s->lDelta);
  return stride != 0 && stride == delta && s->pvScan0;
}

// Relies on pvScan0 being the top row for both orientations; the flag only tells RowAt whether
// later rows lie above or below it in memory.
ImageRows RowsOf(const SURFOBJ* s) {
  return {static_cast<const BYTE*>(s->pvScan0), (s->fjBitmap & BMF_TOPDOWN) ? FALSE : TRUE};
}

LONG Smaller(LONG a, LONG b) { return a < b ? a : b; }
LONG Clamp(LONG v, LONG low, LONG high) { return v < low ? low : v > high ? high
                                                                          : v; }
// Negates in unsigned arithmetic, so even the lowest LONG has a defined result: -6 gives 6 and
// INT32_MIN gives 0x80000000.
DWORD Magnitude(LONG v) { return v < 0 ? DWORD(0) - DWORD(v) : DWORD(v); }

// The palette of an indexed record from the translation, or none: without a
// translation, for 24 bits and for the plain grey ramp. Built in the device
// pool; false when it cannot be allocated.
bool BuildPalette(Pdev* pdev, XLATEOBJ* xlate, DWORD format, BYTE** palette) {
  *palette = nullptr;
  DWORD bytes = ImagePaletteBytes(format);
  // No palette is not a failure: the pointer stays null and the writer marks the record
  // kImageNoPalette.
  if (!xlate || !xlate->pulXlate || bytes == 0) return true;
  DWORD entries = bytes / 3;
  // The ramp test needs a full table. Its steps are even from 0 to 255: with 16 entries, entry 5
  // must be 5 * 255 / 15 = 85, that is 0x555555. The top byte of the translation entry is ignored.
  if (xlate->cEntries == entries) {
    bool ramp = true;
    for (DWORD i = 0; i < entries && ramp; ++i) {
      DWORD v = i * 255 / (entries - 1);
      ramp = (xlate->pulXlate[i] & 0xFFFFFF) == (v | v << 8 | v << 16);
    }
    if (ramp) return true;
  }
  auto* p = static_cast<BYTE*>(DevicePoolAlloc(pdev->pool, bytes));
  if (!p) return false;
  // The writer copies the format's full palette whatever the translation holds, so entries beyond
  // a short table go out as black. Entries beyond the format's count are dropped.
  std::memset(p, 0, bytes);
  DWORD n = xlate->cEntries < entries ? xlate->cEntries : entries;
  for (DWORD i = 0; i < n; ++i) {
    DWORD c = xlate->pulXlate[i];
    // Three bytes an entry, the low byte of the translation value first.
    p[3 * i] = BYTE(c);
    p[3 * i + 1] = BYTE(c >> 8);
    p[3 * i + 2] = BYTE(c >> 16);
  }
  *palette = p;
  return true;
}

DWORD HostMark(const XLATEOBJ* xlate) { return xlate && (xlate->flXlate & XO_HOST_ICM) ? kImageHostMatched : 0; }

// A work bitmap released when it goes out of scope.
struct Work {
  HSURF handle = nullptr;
  SURFOBJ* surface = nullptr;
  // Runs after the return value has been computed, so the bitmap's rows are still there while Emit
  // reads them.
  ~Work() { ReleaseWorkBitmap(handle, surface); }
  // Overwrites handle and surface, so it may be called again only after a failed try, as the retry
  // loop in SendStretchedImage does.
  bool Make(Pdev* pdev, LONG width, LONG height, ULONG format) {
    surface = CreateWorkBitmap(pdev, &handle, width, height, format);
    return surface != nullptr;
  }
};

// Pool memory freed when it goes out of scope.
struct PoolBytes {
  // Must be the device whose pool gave the bytes; BuildPalette allocates from the same pdev->pool.
  // The writer copies the palette into the record, so it can be freed once Emit has returned.
  Pdev* pdev;
  BYTE* bytes = nullptr;
  ~PoolBytes() {
    if (bytes) DevicePoolFree(pdev->pool, bytes);
  }
};

// Writes the record and tells the hook what it owes its caller: a record
// cut short after its header fails the hook; one that could not start is
// left to the stream's failure state.
BOOL Emit(Pdev* pdev, const ImagePlacement& at, DWORD format, const ImageRows& rows, const BYTE* palette) {
  bool cut = false;
  WriteImageRecord(&pdev->stream, at, format, rows, palette, &cut);
  return cut ? FALSE : TRUE;
}

// A masked image: the mask goes out first as a one-bit image painted with
// SRCPAINT, so that the image after it, drawn with SRCAND, shows only where
// the mask lets it through. The mask bitmap has the work size; for 0xCCAA
// it is the inverse of the caller's mask.
BOOL SendMask(Pdev* pdev, SURFOBJ* mask, POINTL* maskPoint, ROP4 rop4, LONG width, LONG height,
              const ImagePlacement& at) {
  Work m;
  if (!m.Make(pdev, width, height, BMF_1BPP)) return FALSE;
  RECTL all{0, 0, width, height};
  POINTL origin = maskPoint ? *maskPoint : POINTL{0, 0};
  // White is needed underneath for two reasons: the inverting copy computes its result from it,
  // and whatever the copy does not reach stays white.
  if (!EngEraseSurface(m.surface, &all, kWhitePixel)) return FALSE;
  ROP4 copy = rop4 == kMaskedSourceCopy ? kCopyRop4 : kInvertRop4;
  if (!EngBitBlt(m.surface, mask, nullptr, nullptr, nullptr, &all, &origin, nullptr, nullptr, nullptr, copy))
    return FALSE;
  // Has to precede the mask's record, since the operation in force when an image goes out is the
  // one it is drawn with.
  if (!SelectRop(pdev, kSrcPaint)) return FALSE;
  ImagePlacement maskAt = at;
  // The mask bitmap was already cut to its origin, so its record starts at pixel 0,0 and has the
  // work size, while the destination stays that of the image.
  maskAt.sourceX = maskAt.sourceY = 0;
  maskAt.sourceWidth = DWORD(width);
  maskAt.sourceHeight = DWORD(height);
  if (!Emit(pdev, maskAt, kImageOneBit, RowsOf(m.surface), nullptr)) return FALSE;
  // SRCAND stays selected on return for the image record the caller writes next. A white mask
  // pixel has made the page white, and white AND colour gives the colour; a black one left the
  // page alone, and the white image pixel there keeps it so.
  return SelectRop(pdev, kSrcAnd) ? TRUE : FALSE;
}

// Only these two mask operations get the two-record treatment; with another rop4 the mask is
// ignored and the image goes out plain.
bool IsMaskedCopy(const SURFOBJ* mask, ROP4 rop4) {
  return mask && (rop4 == kMaskedSourceCopy || rop4 == kMaskedSourceClear);
}

}  // namespace

// Draws a source rectangle scaled into the destination. A negative destination size means
// mirroring. The printer scales the record to the device rectangle, so the work bitmap normally
// keeps the source's resolution and is shrunk only when that saves data or memory.
BOOL SendStretchedImage(Pdev* pdev, XLATEOBJ* xlate, SURFOBJ* source, COLORADJUSTMENT* adjustment,
                        POINTL* halftoneOrigin, const RECTL* destination, const RECTL* sourceRect, SURFOBJ* mask,
                        POINTL* maskPoint, ROP4 rop4) {
  if (!source || !destination || !sourceRect) return FALSE;
  LONG w = source->sizlBitmap.cx, h = source->sizlBitmap.cy;
  // The source rectangle inside the bitmap, edges kept in their order.
  RECTL src{Clamp(sourceRect->left, 0, w), Clamp(sourceRect->top, 0, h), Clamp(sourceRect->right, 0, w),
            Clamp(sourceRect->bottom, 0, h)};
  // Edges are subtracted in 64 bits because two LONGs far apart, such as -2000000000 and
  // 2000000000, differ by more than a LONG holds.
  int64_t dw = int64_t(destination->right) - destination->left, dh = int64_t(destination->bottom) - destination->top;
  // A size whose magnitude a record's signed width cannot hold is not drawn.
  if (dw <= INT32_MIN || dw > INT32_MAX || dh <= INT32_MIN || dh > INT32_MAX) return FALSE;
  DWORD sw = Magnitude(src.right - src.left), sh = Magnitude(src.bottom - src.top);
  if (sw == 0 || sh == 0 || dw == 0 || dh == 0) return TRUE;  // nothing to draw
  // The record always gets an ordered rectangle: edges 300 and 100 give x = 100 and width 200. The
  // direction survives only in the signs of dw and dh, which are used when the work bitmap is
  // filled.
  ImagePlacement at{Smaller(destination->left, destination->right), Smaller(destination->top, destination->bottom),
                    LONG(Magnitude(LONG(dw))), LONG(Magnitude(LONG(dh))), Smaller(src.left, src.right),
                    Smaller(src.top, src.bottom), sw, sh};

  ULONG format = source->iBitmapFormat;
  DWORD recordFormat = RecordFormatOf(format) | HostMark(xlate);
  bool whole = src.left == 0 && src.top == 0 && src.right == w && src.bottom == h;
  // Direct sending needs everything to fit at once: depth, the complete bitmap, no mirroring and
  // standard rows. The record's row writer takes rows from their first byte and cannot skip pixels
  // at the left.
  bool needWork = !RecordCarriesFormat(format) || !whole || dw < 0 || dh < 0 || !RowsAreStandard(source);
  LONG workW = LONG(sw), workH = LONG(sh);
  bool deep = format == BMF_24BPP || format == BMF_32BPP;
  // With a plain copy operation, a 24 or 32-bit image with more pixels than its destination on
  // either axis is resampled here to device size. A 4000 x 3000 source for a 1000 x 750 area sends
  // 750,000 pixels instead of 12 million.
  if (pdev->imageScalingAllowed && pdev->rop3 == kScaledImageRop3 && deep && sw && sh && dw && dh &&
      (uint64_t(at.width) < sw || uint64_t(at.height) < sh)) {
    needWork = true;
    workW = at.width;
    workH = at.height;
    recordFormat |= kImageReduced;
  }
  bool masked = IsMaskedCopy(mask, rop4);
  needWork = needWork || masked;

  PoolBytes palette{pdev};
  if (!needWork) {
    if (!BuildPalette(pdev, xlate, recordFormat, &palette.bytes)) return FALSE;
    return Emit(pdev, at, recordFormat, RowsOf(source), palette.bytes);
  }

  // Into a work bitmap of the record's format: the same format keeps the
  // indices (the palette maps them), another one takes the translation.
  ULONG workFormat = EngineFormatOf(recordFormat);
  // The translation must be applied once: here while converting to another depth, or through the
  // palette when the depth stays. That is why the palette further down is built from the
  // translation only if workXlate is null.
  XLATEOBJ* workXlate = workFormat == format ? nullptr : xlate;
  Work work;
  if (workW > 0 && workH > 0) work.Make(pdev, workW, workH, workFormat);
  if (!work.surface) {
    // The row writer needs no large bitmap, at most one row for 32-bit sources, which makes it the
    // first resort when memory is short. It cannot mirror, so negative sizes go on to the reduced
    // bitmap below.
    if ((format == BMF_24BPP || format == BMF_32BPP || format == BMF_8BPP) && dw > 0 && dh > 0 && sw && sh) {
      RECTL ordered{at.sourceX, at.sourceY, at.sourceX + LONG(sw), at.sourceY + LONG(sh)};
      return SendImageRowByRow(pdev, source, &ordered, destination, xlate, adjustment, halftoneOrigin,
                               FALSE) != nullptr;
    }
    // Memory is short: try the image at a half, a third, a quarter, a fifth.
    LONG fullW = workW, fullH = workH;
    // Each try divides the full size again, not the last result: 1000 x 700 becomes 500 x 350, 333
    // x 233, 250 x 175 and 200 x 140. A side that reaches 0 ends the attempt.
    for (LONG divisor = 2; divisor <= 5 && !work.surface; ++divisor) {
      workW = fullW / divisor;
      workH = fullH / divisor;
      if (workW == 0 || workH == 0) return FALSE;
      work.Make(pdev, workW, workH, workFormat);
    }
    if (!work.surface) return FALSE;
    recordFormat |= kImageReduced;
    masked = false;  // the mask has the full size; the reduced image goes without it
  }

  RECTL inside{0, 0, workW, workH};
  // Swapped edges in the target rectangle make the engine mirror the image while it fills the
  // bitmap, so the record itself needs no direction.
  if (dw < 0) std::swap(inside.left, inside.right);
  if (dh < 0) std::swap(inside.top, inside.bottom);
  BOOL filled;
  if (masked) {
    if (!SendMask(pdev, mask, maskPoint, rop4, workW, workH, at)) return FALSE;
    RECTL all{0, 0, workW, workH};
    // The erase gives white to the pixels the masked operation leaves untouched; under SRCAND
    // white does not change the page.
    filled = EngEraseSurface(work.surface, &all, kWhitePixel) &&
             EngStretchBltROP(work.surface, source, mask, nullptr, workXlate, adjustment, halftoneOrigin, &inside,
                              &src, maskPoint, COLORONCOLOR, nullptr, rop4);
  } else {
    filled = EngStretchBlt(work.surface, source, nullptr, nullptr, workXlate, adjustment, halftoneOrigin, &inside,
                           &src, nullptr, COLORONCOLOR);
  }
  if (!filled) return FALSE;
  if (!BuildPalette(pdev, workXlate ? nullptr : xlate, recordFormat, &palette.bytes)) return FALSE;
  // From here the record describes the work bitmap, not the source: it starts at 0,0 and has the
  // work size. The header and the row loop both read these fields, so they must match the bitmap.
  at.sourceX = at.sourceY = 0;
  at.sourceWidth = DWORD(workW);
  at.sourceHeight = DWORD(workH);
  return Emit(pdev, at, recordFormat, RowsOf(work.surface), palette.bytes);
}

// Sends a blit, marked kImageBlit, without scaling: the work bitmap has the destination's size and
// is filled pixel for pixel. Mirrored destinations are refused.
BOOL SendBlitImage(Pdev* pdev, XLATEOBJ* xlate, SURFOBJ* source, const RECTL* destination,
                   const POINTL* sourcePoint, SURFOBJ* mask, POINTL* maskPoint, ROP4 rop4) {
  if (!source || !destination) return FALSE;
  int64_t dw = int64_t(destination->right) - destination->left, dh = int64_t(destination->bottom) - destination->top;
  // An empty destination counts as success because there is nothing to draw; a reversed or
  // oversized one fails.
  if (dw <= 0 || dh <= 0 || dw > INT32_MAX || dh > INT32_MAX) return dw == 0 || dh == 0 ? TRUE : FALSE;
  POINTL from = sourcePoint ? *sourcePoint : POINTL{0, 0};
  ULONG format = source->iBitmapFormat;
  DWORD recordFormat = RecordFormatOf(format) | HostMark(xlate) | kImageBlit;
  ImagePlacement at{destination->left, destination->top, LONG(dw), LONG(dh), from.x, from.y,
                    DWORD(source->sizlBitmap.cx), DWORD(source->sizlBitmap.cy)};
  bool sameSize = dw == source->sizlBitmap.cx && dh == source->sizlBitmap.cy;
  bool masked = IsMaskedCopy(mask, rop4);
  // A masked blit needs the work bitmap even when the source could go out directly, since pixels
  // outside the mask have to become white first.
  bool needWork = !sameSize || !RecordCarriesFormat(format) || !RowsAreStandard(source) || masked;

  PoolBytes palette{pdev};
  if (!needWork) {
    if (!BuildPalette(pdev, xlate, recordFormat, &palette.bytes)) return FALSE;
    return Emit(pdev, at, recordFormat, RowsOf(source), palette.bytes);
  }
  ULONG workFormat = EngineFormatOf(recordFormat);
  XLATEOBJ* workXlate = workFormat == format ? nullptr : xlate;
  Work work;
  if (!work.Make(pdev, LONG(dw), LONG(dh), workFormat)) return FALSE;
  RECTL all{0, 0, LONG(dw), LONG(dh)};
  BOOL filled;
  if (masked) {
    // The mask record must go out before the image record below, and it leaves SRCAND selected for
    // that one.
    if (!SendMask(pdev, mask, maskPoint, rop4, LONG(dw), LONG(dh), at)) return FALSE;
    filled = EngEraseSurface(work.surface, &all, kWhitePixel) &&
             EngBitBlt(work.surface, source, mask, nullptr, workXlate, &all, &from, maskPoint, nullptr, nullptr, rop4);
  } else {
    filled = EngBitBlt(work.surface, source, nullptr, nullptr, workXlate, &all, &from, nullptr, nullptr, nullptr,
                       kCopyRop4);
  }
  if (!filled) return FALSE;
  // After a conversion the pixels already hold final colours; with an unchanged depth the indices
  // still need the palette.
  if (!BuildPalette(pdev, workXlate ? nullptr : xlate, recordFormat, &palette.bytes)) return FALSE;
  at.sourceX = at.sourceY = 0;
  at.sourceWidth = DWORD(dw);
  at.sourceHeight = DWORD(dh);
  return Emit(pdev, at, recordFormat, RowsOf(work.surface), palette.bytes);
}

// Copies without scaling. Where the source ends before the destination does, the image and its
// device rectangle are both cut to what the source holds.
BOOL SendCopiedImage(Pdev* pdev, XLATEOBJ* xlate, SURFOBJ* source, const POINTL* sourcePoint,
                     const RECTL* destination) {
  if (!source || !destination) return FALSE;
  POINTL from = sourcePoint ? *sourcePoint : POINTL{0, 0};
  int64_t dw = int64_t(destination->right) - destination->left, dh = int64_t(destination->bottom) - destination->top;
  // A size whose magnitude a record's signed width cannot hold is not drawn.
  if (dw <= INT32_MIN || dw > INT32_MAX || dh <= INT32_MIN || dh > INT32_MAX) return FALSE;
  LONG width = LONG(Magnitude(LONG(dw))), height = LONG(Magnitude(LONG(dh)));
  LONG x = Smaller(destination->left, destination->right), y = Smaller(destination->top, destination->bottom);
  if (width == 0 || height == 0) return TRUE;
  ULONG format = source->iBitmapFormat;
  DWORD recordFormat = RecordFormatOf(format) | HostMark(xlate);
  LONG sw = source->sizlBitmap.cx, sh = source->sizlBitmap.cy;
  bool sameSize = width == sw && height == sh;
  bool needWork = dw < 0 || dh < 0 || !sameSize || !RecordCarriesFormat(format) || !RowsAreStandard(source);

  PoolBytes palette{pdev};
  if (!needWork) {
    if (!BuildPalette(pdev, xlate, recordFormat, &palette.bytes)) return FALSE;
    ImagePlacement at{x, y, sw, sh, from.x, from.y, DWORD(sw), DWORD(sh)};
    return Emit(pdev, at, recordFormat, RowsOf(source), palette.bytes);
  }
  if (!sameSize && format == BMF_24BPP && dw > 0 && dh > 0 && SendImageRectangle24(pdev, source, &from, destination))
    return TRUE;
  // What the source holds from the source point, at most the destination.
  if (from.x < 0 || from.y < 0) return FALSE;
  // A source 100 pixels wide, copied from x = 30 to a destination 90 wide, gives min(90, 70) = 70.
  // A source point at or past the edge leaves nothing and fails.
  LONG cutW = Smaller(width, sw - from.x), cutH = Smaller(height, sh - from.y);
  if (cutW <= 0 || cutH <= 0) return FALSE;
  ULONG workFormat = EngineFormatOf(recordFormat);
  XLATEOBJ* workXlate = workFormat == format ? nullptr : xlate;
  Work work;
  if (!work.Make(pdev, cutW, cutH, workFormat)) return FALSE;
  RECTL all{0, 0, cutW, cutH};
  if (!EngCopyBits(work.surface, source, nullptr, workXlate, &all, &from)) return FALSE;
  if (!BuildPalette(pdev, workXlate ? nullptr : xlate, recordFormat, &palette.bytes)) return FALSE;
  // The destination takes the cut size too, so the printer draws the pixels at their own scale
  // instead of stretching them over the full rectangle.
  ImagePlacement at{x, y, cutW, cutH, 0, 0, DWORD(cutW), DWORD(cutH)};
  return Emit(pdev, at, recordFormat, RowsOf(work.surface), palette.bytes);
}

// Sends part of a 24-bit surface straight from its memory, without a work bitmap, as a record
// reserved in one piece. The result is null when the format, the rectangle or the record length
// does not fit.
BYTE* SendImageRectangle24(Pdev* pdev, SURFOBJ* source, const POINTL* sourcePoint, const RECTL* destination) {
  if (!source || source->iBitmapFormat != BMF_24BPP || !source->pvScan0) return nullptr;
  POINTL from = sourcePoint ? *sourcePoint : POINTL{0, 0};
  int64_t dw = int64_t(destination->right) - destination->left, dh = int64_t(destination->bottom) - destination->top;
  // The sums are 64-bit because dw and dh are, so a large source point cannot wrap past the bounds
  // test that protects the row reads below.
  if (from.x < 0 || from.y < 0 || dw <= 0 || dh <= 0 || from.x + dw > source->sizlBitmap.cx ||
      from.y + dh > source->sizlBitmap.cy)
    return nullptr;
  uint64_t rowBytes = ImageRowBytes(uint64_t(dw), 24);
  DWORD length = 0;
  if (!ImageRecordLength(rowBytes, uint64_t(dh), 0, &length)) return nullptr;
  ImageRecordSink sink;
  BYTE* r = StartImageRecord(&sink, &pdev->stream, length, 0, true, 0);
  if (!r) return nullptr;
  ImagePlacement at{destination->left, destination->top, LONG(dw), LONG(dh), 0, 0, DWORD(dw), DWORD(dh)};
  WriteImageHeader(r, at, kImage24Bits | kImageNoPalette, length);
  for (LONG i = 0; i < LONG(dh); ++i) {
    // Uses the signed lDelta rather than RowAt, so bottom-up surfaces and unusual row lengths work
    // without a copy.
    const BYTE* row = static_cast<const BYTE*>(source->pvScan0) + ptrdiff_t(from.y + i) * source->lDelta + 3 * from.x;
    PutImageBytes(&sink, row, uint64_t(dw) * 3);
    // Fills the row up to a multiple of 4 with zeros: 5 pixels are 15 bytes and get one more.
    PutImageBytes(&sink, nullptr, rowBytes - uint64_t(dw) * 3);
  }
  return FinishImageRecord(&sink) ? r : nullptr;
}

// Sends 8, 24 or 32-bit images with almost no memory of its own. 8 and 24-bit rows are copied from
// the surface; 32-bit rows pass through a one-row 24-bit bitmap, where the translation is applied.
BYTE* SendImageRowByRow(Pdev* pdev, SURFOBJ* source, const RECTL* sourceRect, const RECTL* destination,
                        XLATEOBJ* xlate, COLORADJUSTMENT* adjustment, POINTL* halftoneOrigin, BOOL greyRamp) {
  ULONG format = source->iBitmapFormat;
  if (format != BMF_24BPP && format != BMF_32BPP && format != BMF_8BPP) return nullptr;
  int64_t dw = int64_t(destination->right) - destination->left, dh = int64_t(destination->bottom) - destination->top;
  LONG left = Smaller(sourceRect->left, sourceRect->right), top = Smaller(sourceRect->top, sourceRect->bottom);
  DWORD sw = Magnitude(sourceRect->right - sourceRect->left), sh = Magnitude(sourceRect->bottom - sourceRect->top);
  if (dw <= INT32_MIN || dw > INT32_MAX || dh <= INT32_MIN || dh > INT32_MAX) return nullptr;
  // The 8 and 24-bit path reads surface memory directly, so a rectangle outside the bitmap has to
  // be refused here. Adding in 64 bits keeps the test true for large values.
  if (left < 0 || top < 0 || int64_t(left) + sw > source->sizlBitmap.cx || int64_t(top) + sh > source->sizlBitmap.cy ||
      !source->pvScan0)
    return nullptr;
  ImagePlacement at{Smaller(destination->left, destination->right), Smaller(destination->top, destination->bottom),
                    LONG(dw < 0 ? -dw : dw), LONG(dh < 0 ? -dh : dh), left, top, sw, sh};

  DWORD recordFormat = kImage24Bits | kImageNoPalette;
  PoolBytes palette{pdev};
  DWORD paletteBytes = 0;
  if (format == BMF_8BPP) {
    recordFormat = kImageEightBits;
    // With greyRamp set, or when the translation is a plain ramp, no palette is made and the
    // record is marked as having none.
    if (!greyRamp && !BuildPalette(pdev, xlate, kImageEightBits, &palette.bytes)) return nullptr;
    if (palette.bytes) paletteBytes = 768;
    else recordFormat |= kImageNoPalette;
  }
  // Large or shrinking 32-bit images go at half size: every second pixel
  // of every second row.
  DWORD step = 1;
  // Either both sides shrink or the image passes the size limit: 2000 x 2000 pixels are 12,000,000
  // bytes, above 10,485,760, and go out as 1000 x 1000.
  if (format == BMF_32BPP &&
      ((uint64_t(at.width) < sw && uint64_t(at.height) < sh) || uint64_t(sw) * sh * 3 > kHalvingBytes)) {
    step = 2;
    at.sourceWidth = sw / 2;
    at.sourceHeight = sh / 2;
    // Halving rounds down, so a side of one pixel would vanish; the image is refused instead.
    if (at.sourceWidth == 0 || at.sourceHeight == 0) return nullptr;
    recordFormat |= kImageReduced;
  }
  DWORD bits = format == BMF_8BPP ? 8 : 24;
  uint64_t rowBytes = ImageRowBytes(at.sourceWidth, bits);
  DWORD length = 0;
  if (!ImageRecordLength(rowBytes, at.sourceHeight, paletteBytes, &length)) return nullptr;

  Work row;
  // Made before the record is started, so that running out of memory here leaves nothing half
  // written in the stream.
  if (format == BMF_32BPP && !row.Make(pdev, LONG(sw), 1, BMF_24BPP)) return nullptr;
  ImageRecordSink sink;
  BYTE* r = StartImageRecord(&sink, &pdev->stream, length, paletteBytes, false, rowBytes);
  if (!r) return nullptr;
  WriteImageHeader(r, at, recordFormat, length);
  if (paletteBytes) std::memcpy(r + kImageHeaderBytes, palette.bytes, paletteBytes);
  DWORD pixelBytes = bits / 8;
  for (DWORD i = 0; i < at.sourceHeight && !sink.failed; ++i) {
    const BYTE* from = static_cast<const BYTE*>(source->pvScan0) + ptrdiff_t(top + LONG(i * step)) * source->lDelta;
    if (format == BMF_32BPP) {
      RECTL one{left, top + LONG(i * step), left + LONG(sw), top + LONG(i * step) + 1};
      RECTL to{0, 0, LONG(sw), 1};
      // The header is already out and promises this row, so a failed conversion sends a black row
      // rather than none.
      if (!EngStretchBlt(row.surface, source, nullptr, nullptr, xlate, adjustment, halftoneOrigin, &to, &one, nullptr,
                         COLORONCOLOR))
        std::memset(row.surface->pvScan0, 0, size_t(BitmapStride(BMF_24BPP, LONG(sw))));
      const BYTE* pixels = static_cast<const BYTE*>(row.surface->pvScan0);
      // The bitmap holds the row at full width; step picks pixels 0, 2, 4 and so on. A row of 5
      // gives sourceWidth 2 and sends pixels 0 and 2.
      for (DWORD x = 0; x < at.sourceWidth; ++x) PutImageBytes(&sink, pixels + 3 * x * step, 3);
    } else {
      PutImageBytes(&sink, from + uint64_t(left) * pixelBytes, uint64_t(at.sourceWidth) * pixelBytes);
    }
    PutImageBytes(&sink, nullptr, rowBytes - uint64_t(at.sourceWidth) * pixelBytes);
  }
  // Finishing is needed after a failed loop too, since it fills the record up to the length in its
  // header.
  return FinishImageRecord(&sink) ? r : nullptr;
}
