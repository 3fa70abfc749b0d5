// Brush objects: their solid colour, and the driver's realization made once
// per brush in memory the engine owns.
#include "eng_brush.h"
#include <new>
#include <vector>
#include "eng_objects.h"
#include "eng_xlate.h"
#include "winbase.h"

namespace zolp {

namespace {

struct EngineBrush {
  // The address of this member is the handle callers receive, and lookups go by it.
  BRUSHOBJ bo{};
  SURFOBJ* target = nullptr;
  ULONG hatch = 0;
  HSURF pattern = nullptr;
  XLATEOBJ* xlate = nullptr;
  // Once realization succeeds, bo.pvRbrush points into this buffer, so it must neither be resized
  // nor freed while the driver uses that pointer.
  std::vector<BYTE> realized;  // from BRUSHOBJ_pvAllocRbrush
  int realizeCalls = 0;
};

LiveObjects<EngineBrush>& Brushes() {
  // Allocated once and never destroyed, so the registry stays usable during static destruction at
  // exit.
  static auto* s = new LiveObjects<EngineBrush>();
  return *s;
}

EngineBrush* FindBrush(BRUSHOBJ* brush) { return Brushes().Find(brush); }
EngineBrush* Register(EngineBrush* b) { return Brushes().Add(b); }

// The standard hatches, 8 x 8, a byte a row, top row first, bit 7 leftmost.
constexpr BYTE kHatches[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},  // HS_HORIZONTAL
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // HS_FDIAGONAL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // HS_BDIAGONAL
    {0x08, 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08},  // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // HS_DIAGCROSS
};

typedef BOOL (*RealizeBrushProc)(BRUSHOBJ*, SURFOBJ*, SURFOBJ*, SURFOBJ*, XLATEOBJ*, ULONG);

}  // namespace

BRUSHOBJ* NewSolidBrush(ULONG colour, FLONG colorType) {
  auto* b = new (std::nothrow) EngineBrush();
  if (!b) return nullptr;
  b->bo.iSolidColor = colour;
  b->bo.flColorType = colorType;
  return &Register(b)->bo;
}

BRUSHOBJ* NewPatternBrush(SURFOBJ* target, ULONG hatch, HSURF pattern, XLATEOBJ* xlate, FLONG colorType) {
  auto* b = new (std::nothrow) EngineBrush();
  if (!b) return nullptr;
  // This value marks the brush as not solid; BrushRaster and drivers test for it before using the
  // colour.
  b->bo.iSolidColor = 0xFFFFFFFF;
  b->bo.flColorType = colorType;
  b->target = target;
  b->hatch = hatch;
  b->pattern = pattern;
  b->xlate = xlate;
  return &Register(b)->bo;
}

void DeleteBrush(BRUSHOBJ* brush) { Brushes().Delete(brush); }

bool BrushRaster(BRUSHOBJ* brush, ULONG targetFormat, const POINTL* origin, RasterBrush& out) {
  out = RasterBrush{};
  if (origin) out.origin = *origin;
  // A solid brush is answered from its public fields alone, without a registry lookup.
  if (brush && brush->iSolidColor != 0xFFFFFFFF) {
    out.value = brush->iSolidColor;
    return true;
  }
  EngineBrush* b = FindBrush(brush);
  if (!b) return false;
  PixelTranslation xlate = TranslationOf(b->xlate);
  out.solid = false;
  if (!b->pattern) {
    // Hatch lines take index 1 of the translation, the ground index 0.
    if (b->hatch >= 6 || !out.pattern.Allocate(8, 8, targetFormat)) return false;
    // Bit 7 is the leftmost pixel: row 1 of HS_FDIAGONAL is 0x40, and at x = 1 the shift by 6
    // leaves 1, a line pixel, while the rest of the row gives 0.
    for (LONG y = 0; y < 8; ++y)
      for (LONG x = 0; x < 8; ++x)
        RasterPutPixel(out.pattern.view, x, y, xlate((kHatches[b->hatch][y] >> (7 - x)) & 1));
    return true;
  }
  RasterBitmap source;
  // The tile takes the pattern surface's own size, and each pixel is translated into the target
  // format as it is copied.
  if (!RasterFromSurface(EngLockSurface(b->pattern), source) || !source.Valid() ||
      !out.pattern.Allocate(source.width, source.height, targetFormat))
    return false;
  for (LONG y = 0; y < source.height; ++y)
    for (LONG x = 0; x < source.width; ++x) RasterPutPixel(out.pattern.view, x, y, xlate(RasterGetPixel(source, x, y)));
  return true;
}

// The result is 0 or 1, since BRUSHOBJ_pvGetRbrush raises the counter at most once; an unknown
// brush gives 0.
int BrushRealizeCount(BRUSHOBJ* brush) {
  EngineBrush* b = FindBrush(brush);
  return b ? b->realizeCalls : 0;
}

}  // namespace zolp

using zolp::EngineBrush;

// Meant to be called by the driver from inside its realize hook. The memory is zeroed and stays
// owned by the brush, so the driver must not free it.
PVOID WINAPI BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* pbo, ULONG cj) {
  EngineBrush* b = zolp::FindBrush(pbo);
  if (!b || cj == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A failed allocation becomes a null return with the last error set, so no exception crosses
  // into the driver.
  try {
    b->realized.assign(cj, 0);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return b->realized.data();
}

PVOID WINAPI BRUSHOBJ_pvGetRbrush(BRUSHOBJ* pbo) {
  EngineBrush* b = zolp::FindBrush(pbo);
  if (!b) return nullptr;
  // Later calls return the stored result, null after a failure. As the counter is raised before
  // the hook runs, a nested call from within the hook returns here instead of recursing.
  if (b->bo.pvRbrush || b->realizeCalls) return b->bo.pvRbrush;
  // One attempt per brush: a refused brush stays unrealized.
  ++b->realizeCalls;
  auto realize = reinterpret_cast<zolp::RealizeBrushProc>(
      reinterpret_cast<void (*)()>(zolp::FindDriverHook(b->target, INDEX_DrvRealizeBrush)));
  if (!realize) return nullptr;
  SURFOBJ* pattern = b->pattern ? EngLockSurface(b->pattern) : nullptr;
  // The hatch argument is ULONG(-1) for a pattern surface; otherwise the pattern is null and the
  // hatch index is passed.
  BOOL ok = realize(&b->bo, b->target, pattern, nullptr, b->xlate, b->pattern ? ULONG(-1) : b->hatch);
  // Success takes both a TRUE return and memory from BRUSHOBJ_pvAllocRbrush; if either is absent
  // the buffer is emptied and pvRbrush stays null.
  if (ok && !b->realized.empty()) b->bo.pvRbrush = b->realized.data();
  else b->realized.clear();
  return b->bo.pvRbrush;
}
