// The engine's stretches on bitmaps, handed to the raster library.
#include "eng_brush.h"
#include "eng_region.h"
#include "eng_xlate.h"
#include "raster/raster.h"
#include "winbase.h"

// Gathers a stretch's target, source, mask, brush, colours and clip into one StretchRequest and
// lets RasterStretchBlt draw it. Arguments are checked or given defaults first, and a failure sets
// the last error and returns FALSE. EngStretchBlt takes the same path with a fixed rop4 and no
// brush. The request points at locals of this call (source, mask, brush, xlate), so they must stay
// in scope until the raster call returns.
BOOL WINAPI EngStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                             COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                             POINTL* pptlMask, ULONG iMode, BRUSHOBJ* pbo, DWORD rop4) {
  zolp::StretchRequest q;
  if (!zolp::RasterFromSurface(psoDest, q.target)) {
    // A surface of another type gets ERROR_NOT_SUPPORTED; a null one, or a bitmap that cannot be
    // drawn in, counts as a bad parameter.
    SetLastError(psoDest && psoDest->iType != STYPE_BITMAP ? ERROR_NOT_SUPPORTED : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  zolp::RasterBitmap source, mask;
  if (!zolp::RasterFromSurface(psoSrc, source) || !prclDest || !prclSrc ||
      (psoMask && !zolp::RasterFromSurface(psoMask, mask))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  zolp::PixelTranslation xlate = zolp::TranslationOf(pxlo);
  zolp::RasterBrush brush;
  // 0xAACC splits into fore 0xCC (copy the source) and back 0xAA (keep the destination).
  const BYTE fore = BYTE(rop4), back = BYTE(rop4 >> 8);
  // The background rop counts only with a mask, so without one its need for a pattern does not
  // make a brush necessary.
  if (zolp::Rop3UsesPattern(fore) || (psoMask && zolp::Rop3UsesPattern(back))) {
    if (!zolp::BrushRaster(pbo, q.target.format, pptlHTOrg, brush)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    q.brush = &brush;
  }
  q.targetRect = *prclDest;
  q.source = &source;
  q.sourceRect = *prclSrc;
  q.translation = &xlate;
  if (psoMask) {
    q.mask = &mask;
    if (pptlMask) q.maskPoint = *pptlMask;
  }
  q.rop4 = rop4 & 0xFFFF;
  // A mode outside the range falls back to COLORONCOLOR instead of failing the call.
  q.mode = iMode >= BLACKONWHITE && iMode <= HALFTONE ? iMode : COLORONCOLOR;
  if (pca) q.adjustment = *pca;
  if (pptlHTOrg) q.halftoneOrigin = *pptlHTOrg;
  if (!zolp::RasterStretchBlt(q, zolp::RasterClipOf(pco))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}

BOOL WINAPI EngStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                          COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                          ULONG iMode) {
  // Source pixels under a 0 mask bit leave the destination alone.
  return EngStretchBltROP(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask, iMode,
                          nullptr, psoMask ? 0xAACC : 0xCCCC);
}
