// The engine's blits on bitmaps: erase, copy with translation, and the ROP4
// blit of source, brush and mask, handed to the raster library.
#include "eng_brush.h"
#include "eng_region.h"
#include "eng_xlate.h"
#include "raster/raster.h"
#include "winbase.h"

namespace zolp {

namespace {

// The bitmap view of a target surface; a device surface or a bad one fails
// with the last error set.
bool TargetView(SURFOBJ* so, RasterBitmap& out) {
  if (RasterFromSurface(so, out)) return true;
  // A null surface or a bitmap the raster library refuses gives ERROR_INVALID_PARAMETER; only a
  // non-null surface of another type gives ERROR_NOT_SUPPORTED.
  SetLastError(so && so->iType != STYPE_BITMAP ? ERROR_NOT_SUPPORTED : ERROR_INVALID_PARAMETER);
  return false;
}

}  // namespace

}  // namespace zolp

BOOL WINAPI EngEraseSurface(SURFOBJ* pso, RECTL* prcl, ULONG iColor) {
  zolp::RasterBitmap target;
  if (!zolp::TargetView(pso, target)) return FALSE;
  // Clamps a copy, so the caller's rectangle keeps its values; on a 640-wide target, left -5 and
  // right 900 become 0 and 640.
  RECTL r = prcl ? *prcl : target.Bounds();
  r.left = r.left < 0 ? 0 : r.left;
  r.top = r.top < 0 ? 0 : r.top;
  r.right = r.right > target.width ? target.width : r.right;
  r.bottom = r.bottom > target.height ? target.height : r.bottom;
  zolp::RasterFill(target, r, iColor);
  return TRUE;
}

BOOL WINAPI EngCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                        POINTL* pptlSrc) {
  // Both ROP bytes are 0xCC, plain source copy, so EngBitBlt needs neither mask nor brush here.
  return EngBitBlt(psoDest, psoSrc, nullptr, pco, pxlo, prclDest, pptlSrc, nullptr, nullptr, nullptr, 0xCCCC);
}

BOOL WINAPI EngBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                      RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush,
                      ROP4 rop4) {
  zolp::BlitRequest q;
  if (!zolp::TargetView(psoTrg, q.target)) return FALSE;
  if (!prclTrg) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const BYTE fore = BYTE(rop4), back = BYTE(rop4 >> 8);
  // The low byte applies where the mask is set, the high byte elsewhere: 0xAACC gives fore 0xCC
  // and back 0xAA. Equal bytes make the mask irrelevant, and without a mask surface only fore
  // decides which inputs are needed.
  const bool masked = psoMask && fore != back;
  q.targetRect = *prclTrg;
  q.rop4 = rop4 & 0xFFFF;
  // The request stores pointers to these locals, so they must stay in scope until RasterBitBlt
  // returns.
  zolp::RasterBitmap source, mask;
  zolp::PixelTranslation xlate;
  zolp::RasterBrush brush;
  // A source is demanded only when a ROP in use reads it; a pattern fill such as 0xF0F0 may pass a
  // null psoSrc and pptlSrc.
  if (zolp::Rop3UsesSource(fore) || (masked && zolp::Rop3UsesSource(back))) {
    if (!zolp::RasterFromSurface(psoSrc, source) || !pptlSrc) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    xlate = zolp::TranslationOf(pxlo);
    q.source = &source;
    q.sourcePoint = *pptlSrc;
    q.translation = &xlate;
  }
  if (masked) {
    if (!zolp::RasterFromSurface(psoMask, mask)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    q.mask = &mask;
    if (pptlMask) q.maskPoint = *pptlMask;
  }
  if (zolp::Rop3UsesPattern(fore) || (masked && zolp::Rop3UsesPattern(back))) {
    // The brush is built in the target's pixel format, so q.target must already be filled in.
    if (!zolp::BrushRaster(pbo, q.target.format, pptlBrush, brush)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    q.brush = &brush;
  }
  if (!zolp::RasterBitBlt(q, zolp::RasterClipOf(pco))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}
