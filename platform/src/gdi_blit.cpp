// Blits between device contexts and DIB transfers, on the engine's raster
// operations: PatBlt's pattern-only operations fill through the engine's
// path filling with the matching mix.
#include <algorithm>
#include "gdi_bitmaps.h"
#include "gdi_objects.h"
#include "last_error.h"

namespace zolp {

namespace {

// The mix (R2_*) of a ROP3 that reads only pattern and destination, or 0.
int PatternMix(DWORD rop) {
  static constexpr BYTE kMixRop3[16] = {0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A, 0x5F,
                                        0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA, 0xFF};
  BYTE rop3 = BYTE(rop >> 16);
  for (int i = 0; i < 16; ++i)
    if (kMixRop3[i] == rop3) return i + 1;
  return 0;
}

}  // namespace

}  // namespace zolp

using namespace zolp;

extern "C" {

WINBASEAPI BOOL WINAPI PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
  auto dc = FindDc(hdc);
  if (!dc) return Fail(ERROR_INVALID_HANDLE);
  int mix = PatternMix(rop);
  if (!mix) return Fail(ERROR_INVALID_PARAMETER);
  SURFOBJ* so = DcSurface(*dc);
  if (!so) return Fail(ERROR_INVALID_HANDLE);
  auto brush = FindGdiObject(dc->state.brush, OBJ_BRUSH);
  if (!brush) return Fail(ERROR_INVALID_HANDLE);
  // Negative sizes count from the other edge.
  int l = std::min(x, x + width), r = std::max(x, x + width), t = std::min(y, y + height), b = std::max(y, y + height);
  POINTL a = DcToSurface(*dc, l, t), z = DcToSurface(*dc, r, b);
  Region area = IntersectRegions(DcClipRegion(*dc), RegionFromRectangles({RECTL{a.x, a.y, z.x, z.y}}));
  bool usesPattern = ((rop >> 16) & 0xF0) >> 4 != ((rop >> 16) & 0x0F);
  if (usesPattern && brush->brush.lbStyle == BS_NULL) return TRUE;
  ULONG colour = SurfaceColour(so, brush->brush.lbStyle == BS_SOLID ? brush->brush.lbColor : 0);
  return FillSurfaceRegion(so, area, colour, mix) ? TRUE : FALSE;
}

// Until the engine's blits and colour translations come, the calls that
// move source pixels refuse.
WINBASEAPI BOOL WINAPI BitBlt(HDC, int, int, int, int, HDC, int, int, DWORD) { return Fail(ERROR_NOT_SUPPORTED); }

WINBASEAPI BOOL WINAPI StretchBlt(HDC, int, int, int, int, HDC, int, int, int, int, DWORD) {
  return Fail(ERROR_NOT_SUPPORTED);
}

WINBASEAPI int WINAPI SetDIBits(HDC, HBITMAP, UINT, UINT, const void*, const BITMAPINFO*, UINT) {
  return Fail<int>(ERROR_NOT_SUPPORTED, 0);
}

WINBASEAPI int WINAPI GetDIBits(HDC, HBITMAP, UINT, UINT, LPVOID, LPBITMAPINFO, UINT) {
  return Fail<int>(ERROR_NOT_SUPPORTED, 0);
}

WINBASEAPI int WINAPI StretchDIBits(HDC, int, int, int, int, int, int, int, int, const void*, const BITMAPINFO*, UINT,
                                    DWORD) {
  return Fail<int>(ERROR_NOT_SUPPORTED, 0);
}

WINBASEAPI int WINAPI SetDIBitsToDevice(HDC, int, int, DWORD, DWORD, int, int, UINT, UINT, const void*,
                                        const BITMAPINFO*, UINT) {
  return Fail<int>(ERROR_NOT_SUPPORTED, 0);
}

}  // extern "C"
