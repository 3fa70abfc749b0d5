// EngTextOut: the engine draws a string's glyph bitmaps into an engine
// bitmap in the foreground brush's solid colour, after the opaque rectangle,
// clipped to the clip's bounds and the bitmap. Extra rectangles (underline,
// strike-out) are filled like the opaque one.
#include <algorithm>
#include <cstring>
#include "winbase.h"
#include "winddi.h"

namespace {

// Sets one pixel of a 1, 8, 24 or 32-bit bitmap to a colour index or a
// 0x00RRGGBB / BGR value as the surface stores it.
void PutPixel(SURFOBJ* so, LONG x, LONG y, ULONG colour) {
  BYTE* row = static_cast<BYTE*>(so->pvScan0) + ptrdiff_t(y) * so->lDelta;
  switch (so->iBitmapFormat) {
    case BMF_1BPP: {
      BYTE bit = BYTE(0x80 >> (x & 7));
      row[x / 8] = (colour & 1) ? BYTE(row[x / 8] | bit) : BYTE(row[x / 8] & ~bit);
      break;
    }
    case BMF_8BPP: row[x] = BYTE(colour); break;
    case BMF_24BPP:
      for (int i = 0; i < 3; ++i) row[3 * x + i] = BYTE(colour >> (8 * i));
      break;
    case BMF_32BPP: std::memcpy(row + 4 * size_t(x), &colour, 4); break;
    default: break;
  }
}

bool Drawable(const SURFOBJ* so) {
  if (!so || !so->pvScan0 || so->sizlBitmap.cx <= 0 || so->sizlBitmap.cy <= 0) return false;
  switch (so->iBitmapFormat) {
    case BMF_1BPP: case BMF_8BPP: case BMF_24BPP: case BMF_32BPP: return true;
    default: return false;
  }
}

RECTL Intersect(RECTL a, const RECTL& b) {
  a.left = std::max(a.left, b.left);
  a.top = std::max(a.top, b.top);
  a.right = std::min(a.right, b.right);
  a.bottom = std::min(a.bottom, b.bottom);
  return a;
}

void FillRect(SURFOBJ* so, const RECTL& r, const RECTL& clip, ULONG colour) {
  RECTL c = Intersect(r, clip);
  for (LONG y = c.top; y < c.bottom; ++y)
    for (LONG x = c.left; x < c.right; ++x) PutPixel(so, x, y, colour);
}

}  // namespace

BOOL WINAPI EngTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                       BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL*, MIX) {
  if (!pstro || !pfo || !pboFore) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A device surface without bits has nothing to draw into: the text is
  // taken as drawn, as the engine does for a surface it does not own.
  if (!Drawable(pso)) return pso ? TRUE : FALSE;
  RECTL clip{0, 0, pso->sizlBitmap.cx, pso->sizlBitmap.cy};
  if (pco && pco->iDComplexity != DC_TRIVIAL) clip = Intersect(clip, pco->rclBounds);
  if (prclOpaque && pboOpaque) FillRect(pso, *prclOpaque, clip, pboOpaque->iSolidColor);
  const ULONG colour = pboFore->iSolidColor;
  STROBJ_vEnumStart(pstro);
  BOOL more = TRUE;
  while (more) {
    ULONG count = 0;
    GLYPHPOS* gp = nullptr;
    more = STROBJ_bEnum(pstro, &count, &gp);
    for (ULONG i = 0; i < count; ++i) {
      GLYPHDATA* data = nullptr;
      HGLYPH hg = gp[i].hg;
      if (FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &hg, reinterpret_cast<PVOID*>(&data)) != 1 || !data) continue;
      const GLYPHBITS* gb = data->gdf.pgb;
      const LONG left = gp[i].ptl.x + gb->ptlOrigin.x, top = gp[i].ptl.y + gb->ptlOrigin.y;
      const LONG stride = (gb->sizlBitmap.cx + 7) / 8;
      RECTL box = Intersect({left, top, left + gb->sizlBitmap.cx, top + gb->sizlBitmap.cy}, clip);
      for (LONG y = box.top; y < box.bottom; ++y) {
        const BYTE* row = gb->aj + size_t(y - top) * size_t(stride);
        for (LONG x = box.left; x < box.right; ++x)
          if (row[(x - left) / 8] & (0x80 >> ((x - left) & 7))) PutPixel(pso, x, y, colour);
      }
    }
  }
  if (prclExtra)
    for (RECTL* r = prclExtra; r->left != r->right && r->top != r->bottom; ++r) FillRect(pso, *r, clip, colour);
  return TRUE;
}
