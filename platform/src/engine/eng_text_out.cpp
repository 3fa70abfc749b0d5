// EngTextOut: the engine draws a string's glyph bitmaps into an engine
// bitmap in the foreground brush's solid colour, after the opaque rectangle,
// clipped to the clip's bounds and the bitmap. Extra rectangles (underline,
// strike-out) are filled like the opaque one.
#include <algorithm>
#include "raster/raster.h"
#include "winbase.h"
#include "winddi.h"

namespace {

void FillRect(const zolp::RasterBitmap& b, const RECTL& r, const RECTL& clip, ULONG colour) {
  zolp::RasterFill(b, zolp::RasterIntersect(r, clip), colour);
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
  zolp::RasterBitmap bitmap;
  if (!zolp::RasterFromSurface(pso, bitmap) || !bitmap.Valid()) return pso ? TRUE : FALSE;
  RECTL clip = bitmap.Bounds();
  if (pco && pco->iDComplexity != DC_TRIVIAL) clip = zolp::RasterIntersect(clip, pco->rclBounds);
  if (prclOpaque && pboOpaque) FillRect(bitmap, *prclOpaque, clip, pboOpaque->iSolidColor);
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
      RECTL box = zolp::RasterIntersect({left, top, left + gb->sizlBitmap.cx, top + gb->sizlBitmap.cy}, clip);
      for (LONG y = box.top; y < box.bottom; ++y) {
        const BYTE* row = gb->aj + size_t(y - top) * size_t(stride);
        for (LONG x = box.left; x < box.right; ++x)
          if (row[(x - left) / 8] & (0x80 >> ((x - left) & 7))) zolp::RasterPutPixel(bitmap, x, y, colour);
      }
    }
  }
  if (prclExtra)
    for (RECTL* r = prclExtra; r->left != r->right && r->top != r->bottom; ++r) FillRect(bitmap, *r, clip, colour);
  return TRUE;
}
