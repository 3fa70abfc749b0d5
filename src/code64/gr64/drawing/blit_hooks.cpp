// The bit-block hooks. In raster mode the engine draws into the band; in
// vector mode each call selects the drawing state and the clip, then sends a
// rectangle record (fills) or an image record (blits with a source).
#include "gr64/device/device_record.h"
#include "gr64/device/hooks.h"
#include "gr64/drawing/clipping.h"
#include "gr64/drawing/drawing_state.h"
#include "gr64/drawing/images.h"
#include "gr64/stream/records.h"
#include "settings/library/entry_guard.h"

namespace {

constexpr BYTE kBlitSourceCopyRop3 = 0xCC;
constexpr BYTE kBlackness = 0x00;
constexpr BYTE kWhiteness = 0xFF;
constexpr BYTE kDestination = 0xAA;  // the ROP3 that leaves the destination
constexpr DWORD kBlitWhite = 0xFFFFFF;

// The common entry of a drawing hook: the record, or null with `result` set
// to what the hook returns (FALSE for a bad record or a failed stream, TRUE
// while drawing is suppressed).
Pdev* DrawingPdev(SURFOBJ* surface, BOOL* result) {
  Pdev* pdev = CheckSurfacePdev(surface);
  *result = FALSE;
  if (!pdev) return nullptr;
  if (pdev->suppressDrawing) {
    *result = TRUE;
    return nullptr;
  }
  return (pdev->stateFlags & kStateWriteFailed) ? nullptr : pdev;
}

DWORD HostIcmOf(const BRUSHOBJ* brush) { return brush && (brush->flColorType & BR_HOST_ICM) ? 1 : 0; }

// BLACKNESS and WHITENESS fill with a solid brush of their own.
DeviceBrush* SolidFillBrush(Pdev* pdev, DWORD colour) {
  DeviceBrush* b = &pdev->solidBrush;
  b->type = kBrushSolid;
  b->originX = b->originY = 0;
  b->background = kBlitWhite;
  b->hostIcm = 0;
  b->foreground = colour;
  return b;
}

// A fill of the target rectangle with the brush (no source).
BOOL FillRectangle(Pdev* pdev, SURFOBJ* target, CLIPOBJ* clip, RECTL* rect, BRUSHOBJ* brush, POINTL* origin,
                   ROP4 rop4) {
  BYTE rop3 = BYTE(rop4);
  DeviceBrush* b = rop3 == kBlackness   ? SolidFillBrush(pdev, 0)
                   : rop3 == kWhiteness ? SolidFillBrush(pdev, kBlitWhite)
                                        : GetDrawingBrush(pdev, target, brush, origin);
  if (!SelectBrush(pdev, b)) return FALSE;
  MIX mix = Rop4ToMix(rop4);
  ColourState colours{};
  MakeMixState(pdev, mix, &colours, 0);
  colours.foregroundColour = b->foreground;
  colours.backgroundColour = b->background;
  colours.colourKind = kColourKindFill;
  SwapColourStateColours(&colours);
  colours.hostIcm = HostIcmOf(brush);
  if (!SelectColours(pdev, &colours) || !SelectBackgroundMode(pdev, BYTE(colours.backgroundMode))) return FALSE;
  if (!SelectRop(pdev, MixToRop3(mix & 0xFF))) return FALSE;
  // Through a clip too complex to send, the fill goes out as spans.
  if (pdev->complexityLimit && clip && clip->iDComplexity == DC_COMPLEX) {
    PATHOBJ* outline = CLIPOBJ_ppoGetPath(clip);
    if (outline && !IsPathSimpleEnough(pdev, outline)) {
      BOOL ok = SelectClip(pdev, nullptr) != kSelectClipFailed;
      if (ok) WriteClipSpans(&pdev->stream, clip, rect);
      EngDeletePath(outline);
      return ok;
    }
    if (outline) EngDeletePath(outline);
  }
  if (SelectClip(pdev, clip) == kSelectClipFailed) return FALSE;
  return WriteRectangleRecord(&pdev->stream, rect, rect, kRectangleFill) ? TRUE : FALSE;
}

// The state of an image blit: the brush (when there is one) and its colours,
// the background mode from the background ROP3, the ROP and the clip. A
// stretch with a ROP sends the background mode first and the ROP after the
// colours.
BOOL SelectBlitState(Pdev* pdev, SURFOBJ* target, SURFOBJ* mask, CLIPOBJ* clip, BRUSHOBJ* brush, POINTL* origin,
                     ROP4 rop4, bool stretching) {
  ColourState colours{};
  colours.mix = R2_NOP;
  colours.foregroundColour = colours.backgroundColour = kBlitWhite;
  colours.backgroundMode = BYTE(rop4 >> 8) == kDestination ? kBackgroundTransparent : kBackgroundOpaque;
  BYTE rop3 = rop4 == kMaskedSourceClear && !mask ? kBlitSourceCopyRop3 : BYTE(rop4);
  if (stretching && !SelectBackgroundMode(pdev, BYTE(colours.backgroundMode))) return FALSE;
  if (brush) {
    if (DeviceBrush* b = GetDrawingBrush(pdev, target, brush, origin)) {
      if (!SelectBrush(pdev, b)) return FALSE;
      colours.foregroundColour = b->foreground;
      colours.backgroundColour = b->background;
    }
  }
  if (!stretching && (!SelectBackgroundMode(pdev, BYTE(colours.backgroundMode)) || !SelectRop(pdev, rop3)))
    return FALSE;
  SwapColourStateColours(&colours);
  colours.colourKind = kColourKindBlit;
  colours.hostIcm = HostIcmOf(brush);
  if (!SelectColours(pdev, &colours)) return FALSE;
  if (stretching && !SelectRop(pdev, rop3)) return FALSE;
  return SelectClip(pdev, clip) != kSelectClipFailed;
}

bool IsBitmap(const SURFOBJ* s) { return s && s->iType == STYPE_BITMAP; }

bool MonochromeDocument(const Pdev* pdev) { return pdev->colourProcess == 1 && pdev->colour == DMCOLOR_MONOCHROME; }

// The colour adjustment of halftoned stretches without one of the caller's.
COLORADJUSTMENT DefaultColourAdjustment() {
  COLORADJUSTMENT ca{};
  ca.caSize = sizeof(COLORADJUSTMENT);
  ca.caRedGamma = ca.caGreenGamma = ca.caBlueGamma = 10000;
  ca.caReferenceWhite = 10000;
  return ca;
}

}  // namespace

GR_EXPORT BOOL WINAPI DrvBitBlt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
                                RECTL* targetRect, POINTL* sourcePoint, POINTL* maskPoint, BRUSHOBJ* brush,
                                POINTL* brushOrigin, ROP4 rop4) {
  return GuardEntry<BOOL>(FALSE, [&]() -> BOOL {
    BOOL result;
    Pdev* pdev = DrawingPdev(target, &result);
    if (!pdev) return result;
    if (pdev->rasterMode)
      return EngBitBlt(target, source, mask, clip, xlate, targetRect, sourcePoint, maskPoint, brush, brushOrigin, rop4);
    if (!targetRect) return FALSE;
    BYTE rop3 = BYTE(rop4);
    if (!source || rop3 == kBlackness || rop3 == kWhiteness)
      return FillRectangle(pdev, target, clip, targetRect, brush, brushOrigin, rop4);
    if (!SelectBlitState(pdev, target, mask, clip, brush, brushOrigin, rop4, false)) return FALSE;
    return SendBlitImage(pdev, xlate, source, targetRect, sourcePoint, mask, maskPoint, rop4);
  });
}

GR_EXPORT BOOL WINAPI DrvStretchBlt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
                                    COLORADJUSTMENT* adjustment, POINTL* halftoneOrigin, RECTL* targetRect,
                                    RECTL* sourceRect, POINTL* maskPoint, ULONG mode) {
  return GuardEntry<BOOL>(FALSE, [&]() -> BOOL {
    BOOL result;
    Pdev* pdev = DrawingPdev(target, &result);
    if (!pdev) return result;
    if (pdev->rasterMode) {
      if (MonochromeDocument(pdev)) mode = HALFTONE;
      return EngStretchBlt(target, source, mask, clip, xlate, adjustment, halftoneOrigin, targetRect, sourceRect,
                           maskPoint, mode);
    }
    if (!IsBitmap(source) || !targetRect || !sourceRect) return FALSE;
    if (pdev->halftoneStretch && MonochromeDocument(pdev)) {
      COLORADJUSTMENT ca = DefaultColourAdjustment();
      return EngStretchBlt(target, source, mask, clip, xlate, adjustment ? adjustment : &ca, halftoneOrigin,
                           targetRect, sourceRect, maskPoint, HALFTONE);
    }
    if (SelectClip(pdev, clip) == kSelectClipFailed) return FALSE;
    if (!SelectRop(pdev, RopCodeToRop3(SRCCOPY))) return FALSE;
    return SendStretchedImage(pdev, xlate, source, adjustment, halftoneOrigin, targetRect, sourceRect, mask, maskPoint,
                              mask ? kMaskedSourceClear : kCopyRop4);
  });
}

GR_EXPORT BOOL WINAPI DrvStretchBltROP(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip,
                                       XLATEOBJ* xlate, COLORADJUSTMENT* adjustment, POINTL* halftoneOrigin,
                                       RECTL* targetRect, RECTL* sourceRect, POINTL* maskPoint, ULONG,
                                       BRUSHOBJ* brush, DWORD rop4) {
  return GuardEntry<BOOL>(FALSE, [&]() -> BOOL {
    BOOL result;
    Pdev* pdev = DrawingPdev(target, &result);
    if (!pdev) return result;
    if (!IsBitmap(source) || !targetRect || !sourceRect) return FALSE;
    if (!SelectBlitState(pdev, target, mask, clip, brush, halftoneOrigin, rop4, true)) return FALSE;
    return SendStretchedImage(pdev, xlate, source, adjustment, halftoneOrigin, targetRect, sourceRect, mask, maskPoint,
                              rop4);
  });
}

GR_EXPORT BOOL WINAPI DrvCopyBits(SURFOBJ* target, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* xlate,
                                  RECTL* targetRect, POINTL* sourcePoint) {
  return GuardEntry<BOOL>(FALSE, [&]() -> BOOL {
    // Copying from the page itself: the page's contents are not kept, so the
    // copy is white.
    if (source && !IsBitmap(source)) {
      if (!CheckSurfacePdev(source)) return FALSE;
      return EngEraseSurface(target, targetRect, 0xFFFFFFFF);
    }
    BOOL result;
    Pdev* pdev = DrawingPdev(target, &result);
    if (!pdev) return result;
    if (target->iType != STYPE_DEVICE || !source || !targetRect) return FALSE;
    if (!SelectRop(pdev, kBlitSourceCopyRop3)) return FALSE;
    if (SelectClip(pdev, clip) == kSelectClipFailed) return FALSE;
    return SendCopiedImage(pdev, xlate, source, sourcePoint, targetRect);
  });
}
