// Brush realization: every non-solid brush becomes a 32 x 32 pattern the
// printer can fill with. Hatch brushes are realized here; brushes made from
// pattern bitmaps are refused for now, so their drawing fails rather than
// printing a wrong pattern.
#include "device_record.h"
#include "drawing_state.h"
#include "hooks.h"

namespace {

// The hatch styles' 8 x 8 rows, top row first, bit 7 leftmost.
constexpr BYTE kHatchRows[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},  // HS_HORIZONTAL
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // HS_FDIAGONAL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // HS_BDIAGONAL
    {0x08, 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08},  // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // HS_DIAGCROSS
};
constexpr DWORD kMonoRowBytes = kBrushPatternSize / 8;

// A one-bit realized brush of the engine's, with its bits after the record.
DeviceBrush* AllocMonochromeBrush(BRUSHOBJ* brush) {
  DWORD bytes = kMonoRowBytes * kBrushPatternSize;
  auto* d = static_cast<DeviceBrush*>(BRUSHOBJ_pvAllocRbrush(brush, ULONG(sizeof(DeviceBrush) + bytes)));
  if (!d) return nullptr;
  *d = DeviceBrush{};
  d->type = kBrushMonochrome;
  d->bitsPerPixel = 1;
  d->patternSize = kBrushPatternSize;
  d->bits = reinterpret_cast<BYTE*>(d + 1);
  return d;
}

// Each hatch bit becomes 4 x 4 pixels.
void MagnifyHatch(const BYTE* rows, BYTE* bits) {
  for (DWORD r = 0; r < kBrushPatternSize; ++r) {
    BYTE source = rows[r / 4];
    for (DWORD b = 0; b < kMonoRowBytes; ++b) {
      BYTE high = (source >> (7 - 2 * b)) & 1, low = (source >> (6 - 2 * b)) & 1;
      bits[r * kMonoRowBytes + b] = BYTE((high ? 0xF0 : 0) | (low ? 0x0F : 0));
    }
  }
}

}  // namespace

GR_EXPORT BOOL WINAPI DrvRealizeBrush(BRUSHOBJ* brush, SURFOBJ* target, SURFOBJ* pattern, SURFOBJ*, XLATEOBJ* xlate,
                                      ULONG hatch) {
  if (!CheckSurfacePdev(target) || !brush) return FALSE;
  if (hatch > HS_DIAGCROSS) return FALSE;  // pattern brushes: not realized yet
  DeviceBrush* d = AllocMonochromeBrush(brush);
  if (!d) return FALSE;
  d->foreground = xlate && xlate->pulXlate && xlate->cEntries > 1 ? xlate->pulXlate[1] : 0;
  d->background = xlate && xlate->pulXlate && xlate->cEntries > 0 ? xlate->pulXlate[0] : 0xFFFFFF;
  MagnifyHatch(kHatchRows[hatch], d->bits);
  return TRUE;
}
