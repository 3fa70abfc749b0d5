// Blits between device contexts and DIB transfers, on the engine's raster
// operations: EngBitBlt with the ROP3 as both halves of the ROP4,
// EngStretchBltROP, EngCopyBits, with colour translations made from the
// bitmaps' colour tables. A one-bit source on a colour target takes the
// target's text colour for 0 and background colour for 1.
#include <algorithm>
#include <cstring>
#include "engine/eng_brush.h"
#include "engine/eng_xlate.h"
#include "gdi_bitmaps.h"
#include "gdi_objects.h"
#include "process/last_error.h"

namespace zolp {

namespace {

// A COLORREF keeps red in the low byte, while the engine's colour entries keep it in bits 16 to
// 23: RGB(255, 128, 0) is 0x0080FF and becomes 0xFF8000.
ULONG Rgb(COLORREF c) { return ULONG(GetRValue(c)) << 16 | ULONG(GetGValue(c)) << 8 | GetBValue(c); }

// The colours behind a surface's pixel values.
ColourDescription Describe(SURFOBJ* so) {
  // Deep formats keep the description made from the format alone, as their table is empty. An
  // indexed bitmap replaces the entries with its own colours, in table order, so that entry n is
  // the colour of pixel value n.
  ColourDescription d = ColourDescription::ForFormat(so->iBitmapFormat);
  const std::vector<RGBQUAD>* table = SurfaceColourTable(so);
  if (table && !table->empty()) {
    d.mode = PAL_INDEXED;
    d.entries.clear();
    for (const RGBQUAD& q : *table) d.entries.push_back(ULONG(q.rgbRed) << 16 | ULONG(q.rgbGreen) << 8 | q.rgbBlue);
  }
  return d;
}

// The translation from a source surface to the target of a device context.
XLATEOBJ* Translation(SURFOBJ* source, SURFOBJ* target, const DeviceContext& dc) {
  // The caller owns the result and frees it with DeleteXlate.
  ColourDescription from = Describe(source);
  if (source->iBitmapFormat == BMF_1BPP && target->iBitmapFormat != BMF_1BPP) {
    from.mode = PAL_INDEXED;
    from.entries = {Rgb(dc.state.textColour), Rgb(dc.state.bkColour)};
  }
  return NewXlate(from, source->iBitmapFormat, Describe(target), target->iBitmapFormat);
}

// The engine brush of the context's brush for the target; null for the null
// brush (the caller then uses black).
BRUSHOBJ* EngineBrush(DeviceContext& dc, SURFOBJ* target, XLATEOBJ** patternXlate) {
  *patternXlate = nullptr;
  // The caller frees the returned brush with DeleteBrush and then the translation with
  // DeleteXlate. Only hatched and pattern brushes set the translation; it stays null for solid
  // ones.
  auto brush = FindGdiObject(dc.state.brush, OBJ_BRUSH);
  // Colour 0 is black, mapped to the target's own pixel value: on an indexed surface that is the
  // nearest table entry, not necessarily entry 0.
  if (!brush || brush->brush.lbStyle == BS_NULL) return NewSolidBrush(SurfaceColour(target, 0));
  if (brush->brush.lbStyle == BS_SOLID) return NewSolidBrush(SurfaceColour(target, brush->brush.lbColor));
  if (brush->brush.lbStyle == BS_HATCHED) {
    // Hatch lines in the brush colour over the background colour.
    ColourDescription two;
    // A hatch is a one-bit picture, so a two-entry table gives both of its colours.
    two.mode = PAL_INDEXED;
    two.entries = {Rgb(dc.state.bkColour), Rgb(brush->brush.lbColor)};  // ground 0, lines 1
    *patternXlate = NewXlate(two, BMF_1BPP, Describe(target), target->iBitmapFormat);
    return NewPatternBrush(target, ULONG(brush->brush.lbHatch), nullptr, *patternXlate);
  }
  // A pattern whose bitmap can no longer be found falls back to black, as a missing brush does.
  auto pattern = FindGdiObject(brush->patternBitmap, OBJ_BITMAP);
  SURFOBJ* so = pattern ? BitmapSurface(*pattern) : nullptr;
  if (!so) return NewSolidBrush(SurfaceColour(target, 0));
  *patternXlate = Translation(so, target, dc);
  return NewPatternBrush(target, 0xFFFFFFFF, so->hsurf, *patternXlate);
}

// Bits 16 to 23 of the operation are a truth table indexed by pattern * 4 + source * 2 + target.
// The source matters if flipping its bit changes any result, so entries 2, 3, 6, 7 are compared
// with 0, 1, 4, 5. SRCCOPY (0xCC) gives 0x33 against 0 and reads the source; PATCOPY (0xF0) gives
// 0x30 on both sides and does not.
bool UsesSource(DWORD rop) {
  BYTE r = BYTE(rop >> 16);
  return ((r >> 2) & 0x33) != (r & 0x33);
}

// The same test for the pattern compares the high four entries with the low four: 0xF against 0
// for PATCOPY, 0xC against 0xC for SRCCOPY.
bool UsesPattern(DWORD rop) {
  BYTE r = BYTE(rop >> 16);
  return ((r >> 4) & 0x0F) != (r & 0x0F);
}

// Holds no reference: whoever fills it keeps the source bitmap alive until Draw returns.
struct Blit {
  SURFOBJ* source = nullptr;  // null when the operation reads none
  RECTL sourceRect{};         // surface coordinates; may be mirrored for stretches
};

// One blit or stretch onto the context: clipped to it, with its brush.
bool Draw(DeviceContext& dc, RECTL target, const Blit& from, DWORD rop, bool stretch) {
  // All rectangles arrive in surface coordinates. The engine objects made here (clip,
  // translations, brush) live for this one call and are released on the common path at the end, so
  // no return may be added between their creation and that cleanup.
  SURFOBJ* so = DcSurface(dc);
  if (!so) return Fail(ERROR_INVALID_HANDLE);
  Region clip = DcClipRegion(dc);
  // Having nothing to paint counts as success, for example when the window is wholly outside its
  // picture.
  if (clip.Empty() || target.left == target.right || target.top == target.bottom) return true;
  CLIPOBJ* pco = NewClip(clip);
  XLATEOBJ* xlate = from.source ? Translation(from.source, so, dc) : nullptr;
  XLATEOBJ* patternXlate = nullptr;
  // The brush is built only when the operation reads it, which spares plain copies a pattern
  // translation.
  BRUSHOBJ* brush = UsesPattern(rop) ? EngineBrush(dc, so, &patternXlate) : nullptr;
  POINTL brushOrigin = DcToSurface(dc, dc.state.brushOrigin.x, dc.state.brushOrigin.y);
  // The ROP4 holds one ROP3 per byte, for mask bits 1 and 0. Multiplying by 0x101 repeats the
  // byte, 0xCC becoming 0xCCCC, so the result is the same without a mask.
  ROP4 rop4 = ROP4((rop >> 16) & 0xFF) * 0x101;
  BOOL ok = FALSE;
  // A failed clip or translation leaves ok FALSE and skips the drawing, but still reaches the
  // cleanup.
  if (pco && (!from.source || xlate)) {
    if (stretch) {
      RECTL src = from.sourceRect;
      // This is the halftone origin. The stretch call has no parameter for the brush origin, so
      // that is used by EngBitBlt alone.
      POINTL origin{0, 0};
      ok = EngStretchBltROP(so, from.source, nullptr, pco, xlate, nullptr, &origin, &target, &src, nullptr,
                            ULONG(dc.state.stretchMode), brush, rop4);
    } else {
      // EngBitBlt takes only the source's top-left corner; the extent is that of the target
      // rectangle.
      POINTL at{from.sourceRect.left, from.sourceRect.top};
      ok = EngBitBlt(so, from.source, nullptr, pco, xlate, &target, from.source ? &at : nullptr, nullptr, brush,
                     &brushOrigin, rop4);
    }
  }
  if (brush) DeleteBrush(brush);
  if (patternXlate) DeleteXlate(patternXlate);
  if (xlate) DeleteXlate(xlate);
  if (pco) EngDeleteClip(pco);
  return ok != FALSE;
}

// The bottom-up or top-down DIB's rows [ySrc, ySrc + height) counted as the
// caller counts them (from the bottom for bottom-up DIBs), as a top-origin
// rectangle.
RECTL DibRect(const DibFormat& f, LONG x, LONG y, LONG width, LONG height) {
  // With 100 bottom-up rows, y = 10 and height = 20 give top = 100 - 10 - 20 = 70, that is rows 70
  // to 89 from the top.
  LONG top = f.topDown ? y : f.height - y - height;
  return {x, top, x + width, top + height};
}

// A bitmap over the caller's scan lines start .. start + lines - 1 of a DIB
// (lines cut to the DIB's height).
std::shared_ptr<GdiObject> ScanLines(const DibFormat& format, UINT start, UINT& lines, const void* bits) {
  // Needs start below the height, or the unsigned subtraction wraps; both callers check this
  // first. The clamped count goes back through lines, and the callers report it as their result.
  lines = std::min<UINT>(lines, UINT(format.height) - start);
  DibFormat part = format;
  // bits is the first of the transferred rows, not row 0 of the DIB, so the bitmap is only as tall
  // as the transfer. Stride, row order and colours carry over from the whole format.
  part.height = LONG(lines);
  part.imageSize = part.stride * lines;
  return BitmapOverDib(part, bits);
}

// The colour table GetDIBits gives for a depth the bitmap does not have.
std::vector<RGBQUAD> DefaultTable(int bits) {
  std::vector<RGBQUAD> t;
  if (bits == 1) return {{0, 0, 0, 0}, {255, 255, 255, 0}};
  if (bits == 4) {
    static const BYTE vga[16][3] = {{0, 0, 0}, {128, 0, 0}, {0, 128, 0}, {128, 128, 0}, {0, 0, 128}, {128, 0, 128}, {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0}, {0, 0, 255}, {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    // The rows above are red, green, blue; an RGBQUAD starts with blue.
    for (auto& c : vga) t.push_back({c[2], c[1], c[0], 0});
    return t;
  }
  // 8 bits: a 6 x 6 x 6 cube and a grey ramp.
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) t.push_back({BYTE(b * 51), BYTE(g * 51), BYTE(r * 51), 0});
  // The cube fills 216 entries in steps of 51 (5 * 51 = 255). The 40 left run from 0 to 39 * 255 /
  // 39 = 255.
  for (int i = 0; t.size() < 256; ++i) t.push_back({BYTE(i * 255 / 39), BYTE(i * 255 / 39), BYTE(i * 255 / 39), 0});
  return t;
}

}  // namespace

}  // namespace zolp

using namespace zolp;

extern "C" {

WINBASEAPI BOOL WINAPI PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
  auto dc = FindDc(hdc);
  if (!dc) return Fail(ERROR_INVALID_HANDLE);
  // There is no source context here, so operations that read one are refused.
  if (UsesSource(rop)) return Fail(ERROR_INVALID_PARAMETER);
  // Negative sizes extend left or up from the point: x = 10 with width -4 covers 6 to 10.
  POINTL a = DcToSurface(*dc, std::min(x, x + width), std::min(y, y + height));
  POINTL b = DcToSurface(*dc, std::max(x, x + width), std::max(y, y + height));
  return Draw(*dc, {a.x, a.y, b.x, b.y}, {}, rop, false) ? TRUE : FALSE;
}

WINBASEAPI BOOL WINAPI StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
                                  int srcWidth, int srcHeight, DWORD rop) {
  auto to = FindDc(dest);
  if (!to) return Fail(ERROR_INVALID_HANDLE);
  Blit from;
  // Kept to the end of the function, because from.source may point at this bitmap's surface while
  // Draw runs.
  std::shared_ptr<GdiObject> copy;
  // The source handle is looked at only when the operation reads it, so a pattern-only operation
  // accepts a null one.
  if (UsesSource(rop)) {
    auto source = FindDc(src);
    SURFOBJ* so = source ? DcSurface(*source) : nullptr;
    if (!so) return Fail(ERROR_INVALID_HANDLE);
    // The target's own surface is read from a copy taken first.
    if (so == DcSurface(*to)) {
      copy = NewBitmap(so->sizlBitmap.cx, so->sizlBitmap.cy, 32, true);
      SURFOBJ* c = copy ? BitmapSurface(*copy) : nullptr;
      RECTL whole{0, 0, so->sizlBitmap.cx, so->sizlBitmap.cy};
      POINTL origin{0, 0};
      if (!c || !EngCopyBits(c, so, nullptr, nullptr, &whole, &origin)) return Fail(ERROR_NOT_ENOUGH_MEMORY);
      so = c;
    }
    // Only the corner goes through the source context's viewport; sizes are pixels in both
    // contexts, as no scaling is applied. A negative size leaves right below left, which is how a
    // mirrored source reaches the stretch.
    POINTL a = DcToSurface(*source, xSrc, ySrc);
    from.source = so;
    from.sourceRect = {a.x, a.y, a.x + srcWidth, a.y + srcHeight};
  }
  POINTL a = DcToSurface(*to, x, y);
  RECTL target{a.x, a.y, a.x + width, a.y + height};
  // Equal sizes take the one-to-one EngBitBlt path, and so does any operation without a source.
  bool stretch = from.source && (width != srcWidth || height != srcHeight);
  return Draw(*to, target, from, rop, stretch) ? TRUE : FALSE;
}

WINBASEAPI BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop) {
  // Mirroring belongs to StretchBlt. Source and target sizes are passed as equal, so the stretch
  // path is never taken from here.
  if (width < 0 || height < 0) return Fail(ERROR_INVALID_PARAMETER);
  return StretchBlt(dest, x, y, width, height, src, xSrc, ySrc, width, height, rop);
}

WINBASEAPI int WINAPI StretchDIBits(HDC hdc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                                    int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage,
                                    DWORD rop) {
  auto dc = FindDc(hdc);
  DibFormat format;
  // The context goes to ReadDibFormat too, since DIB_PAL_COLORS indexes are looked up in its
  // palette. Unlike in StretchBlt, the source is required even if the operation does not read it.
  if (!dc || !bits || !ReadDibFormat(info, usage, hdc, format)) return Fail<int>(ERROR_INVALID_PARAMETER, 0);
  auto source = BitmapOverDib(format, bits);
  if (!source) return Fail<int>(ERROR_NOT_ENOUGH_MEMORY, 0);
  // source owns the wrapper around the caller's bits and must stay in scope until Draw is done.
  Blit from{BitmapSurface(*source), DibRect(format, xSrc, ySrc, srcWidth, srcHeight)};
  POINTL a = DcToSurface(*dc, xDest, yDest);
  RECTL target{a.x, a.y, a.x + destWidth, a.y + destHeight};
  bool stretch = destWidth != srcWidth || destHeight != srcHeight;
  // Success reports the height of the whole DIB, not srcHeight.
  return Draw(*dc, target, from, rop, stretch) ? int(format.height) : 0;
}

WINBASEAPI int WINAPI SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc,
                                        UINT, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
  // The sizes become ints below; a larger value would turn negative and be taken for a mirrored
  // blit.
  if (width > 0x7FFFFFFF || height > 0x7FFFFFFF) return Fail<int>(ERROR_INVALID_PARAMETER, 0);
  return StretchDIBits(hdc, xDest, yDest, int(width), int(height), xSrc, ySrc, int(width), int(height), bits, info,
                       usage, SRCCOPY)
             ? int(lines)
             : 0;
}

WINBASEAPI int WINAPI SetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, const void* bits,
                                const BITMAPINFO* info, UINT usage) {
  auto target = FindGdiObject(bitmap, OBJ_BITMAP);
  SURFOBJ* to = target ? BitmapSurface(*target) : nullptr;
  DibFormat format;
  if (!to || !bits || !ReadDibFormat(info, usage, hdc, format)) return Fail<int>(ERROR_INVALID_PARAMETER, 0);
  // No lines is a result of 0 without a last error. This check also meets ScanLines' need for
  // start to lie inside the DIB.
  if (start >= UINT(format.height) || lines == 0) return 0;
  auto source = ScanLines(format, start, lines, bits);
  if (!source) return Fail<int>(ERROR_NOT_ENOUGH_MEMORY, 0);
  SURFOBJ* so = BitmapSurface(*source);
  RECTL rows = DibRect(format, 0, LONG(start), format.width, LONG(lines));
  // The rows land at their place within the full image, cut to the bitmap's size. The source
  // bitmap holds only the transferred rows, so reading starts at its row 0: in a bottom-up DIB of
  // 100 rows, start 10 with 20 lines writes rows 70 to 89 from source rows 0 to 19.
  RECTL dest{0, rows.top, std::min(format.width, to->sizlBitmap.cx), std::min(rows.bottom, to->sizlBitmap.cy)};
  if (dest.top >= dest.bottom) return 0;
  POINTL at{0, 0};
  DeviceContext plain;
  XLATEOBJ* xlate = Translation(so, to, plain);
  BOOL ok = xlate && EngCopyBits(to, so, nullptr, xlate, &dest, &at);
  if (xlate) DeleteXlate(xlate);
  return ok ? int(lines) : 0;
}

WINBASEAPI int WINAPI GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info,
                                UINT usage) {
  auto source = FindGdiObject(bitmap, OBJ_BITMAP);
  SURFOBJ* from = source ? BitmapSurface(*source) : nullptr;
  // Only RGB tables are produced, so DIB_PAL_COLORS is refused.
  if (!from || !info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER) || usage != DIB_RGB_COLORS)
    return Fail<int>(ERROR_INVALID_PARAMETER, 0);
  BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biBitCount == 0) {
    // Only the description of the bitmap is asked for.
    h.biWidth = from->sizlBitmap.cx;
    h.biHeight = from->sizlBitmap.cy;
    h.biPlanes = 1;
    h.biBitCount = WORD(source->bitCount);
    h.biCompression = BI_RGB;
    // A 24-bit bitmap of 5 x 10 needs 16 bytes a row, so 160 in all. The positive height reported
    // above describes a bottom-up image.
    h.biSizeImage = DWORD((ULONGLONG(h.biWidth) * h.biBitCount + 31) / 32 * 4 * ULONGLONG(h.biHeight));
    h.biClrUsed = 0;
    return 1;
  }
  // The header is completed in place, and the caller sees the changes. Only a missing size is
  // filled in; a negative height is kept and asks for rows from the top.
  if (h.biWidth <= 0) h.biWidth = from->sizlBitmap.cx;
  if (h.biHeight == 0) h.biHeight = from->sizlBitmap.cy;
  h.biPlanes = 1;
  h.biCompression = BI_RGB;
  h.biClrUsed = 0;
  DibFormat format;
  int bitCount = h.biBitCount;
  if (bitCount <= 8 && bitCount != 1 && bitCount != 4 && bitCount != 8) return Fail<int>(ERROR_INVALID_PARAMETER, 0);
  if (bitCount <= 8) {
    // The bitmap's own table fits only when the depths match, since its indexes mean nothing at
    // another depth. The caller's info must have room for the full table, 256 entries at 8 bits.
    std::vector<RGBQUAD> table = bitCount == source->bitCount ? source->colours : DefaultTable(bitCount);
    table.resize(size_t(1) << bitCount);
    std::memcpy(info->bmiColors, table.data(), table.size() * sizeof(RGBQUAD));
  }
  // Runs after the header and table are filled in, because it validates the one and, for a 40-byte
  // header, reads the colours back from the other.
  if (!ReadDibFormat(info, DIB_RGB_COLORS, hdc, format)) return Fail<int>(ERROR_INVALID_PARAMETER, 0);
  h.biSizeImage = DWORD(format.imageSize);
  // Without a buffer the caller gets just the completed header and table.
  if (!bits) return 1;
  if (start >= UINT(format.height) || lines == 0) return 0;
  // Wraps the caller's buffer, so the engine's copy writes the converted pixels straight into it.
  auto target = ScanLines(format, start, lines, bits);
  if (!target) return Fail<int>(ERROR_NOT_ENOUGH_MEMORY, 0);
  SURFOBJ* to = BitmapSurface(*target);
  RECTL rows = DibRect(format, 0, LONG(start), format.width, LONG(lines));
  // The buffer is written from its row 0 and the bitmap read from rows.top. A DIB taller than the
  // bitmap can ask for rows that do not exist: 100 bottom-up rows over a 50-row bitmap, start 0
  // and 20 lines, give 50 - 80 = -30 and nothing is copied.
  RECTL dest{0, 0, std::min(format.width, from->sizlBitmap.cx), std::min<LONG>(LONG(lines), from->sizlBitmap.cy - rows.top)};
  if (dest.bottom <= 0) return 0;
  POINTL at{0, rows.top};
  // The translation reads a context only for text and background colours; a fresh one supplies
  // defaults, so the state of hdc has no effect on the pixels.
  DeviceContext plain;
  XLATEOBJ* xlate = Translation(from, to, plain);
  BOOL ok = xlate && EngCopyBits(to, from, nullptr, xlate, &dest, &at);
  if (xlate) DeleteXlate(xlate);
  return ok ? int(lines) : 0;
}

}  // extern "C"
