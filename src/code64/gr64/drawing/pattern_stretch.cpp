// Patterns of other sizes than 8 x 8 made square by the engine's stretch into
// a work bitmap, then tiled to the printer's 32 x 32.
#include <cstring>
#include "gr64/drawing/brushes.h"
#include "gr64/drawing/drawing_state.h"
#include "gr64/drawing/images.h"

namespace {

constexpr LONG kSide = LONG(kBrushPatternSize);
constexpr LONG kRowBytes = kSide * 3;

// The square the pattern is stretched to, by its width.
LONG WorkSide(LONG width) {
  if (width <= 2) return 4;
  if (width <= 4) return 8;
  if (width > 10) return 32;
  return 16;
}

}  // namespace

int StretchPatternToWorkBitmap(Pdev* pdev, SURFOBJ* pattern, XLATEOBJ* xlate, BYTE* out) {
  LONG w = pattern->sizlBitmap.cx, h = pattern->sizlBitmap.cy;
  if ((w == 8 && h == 8) || w <= 0 || h <= 0) return 0;
  LONG side = WorkSide(w);
  HSURF handle = nullptr;
  SURFOBJ* work = CreateWorkBitmap(pdev, &handle, side, side, BMF_24BPP);
  if (!work) return 0;
  RECTL to{0, 0, side, side};
  RECTL from{0, 0, w, h};
  BOOL ok = EngStretchBlt(work, pattern, nullptr, nullptr, xlate, nullptr, nullptr, &to, &from, nullptr, COLORONCOLOR);
  if (ok) {
    for (LONG y = 0; y < kSide; ++y) {
      const BYTE* row = static_cast<const BYTE*>(work->pvScan0) + ptrdiff_t(y % side) * work->lDelta;
      BYTE* target = out + y * kRowBytes;
      if (side == kSide) {
        std::memcpy(target, row, size_t(kRowBytes));
      } else {
        for (LONG x = 0; x < kSide; x += side) std::memcpy(target + 3 * x, row, size_t(3 * side));
      }
    }
  }
  ReleaseWorkBitmap(handle, work);
  return ok ? 1 : 0;
}
