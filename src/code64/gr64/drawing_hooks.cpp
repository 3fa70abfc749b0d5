// The drawing hooks. Each checks its device record; the records they send
// come with the drawing work (banding, images, colour management; text,
// paths and brushes have their own files). Until then a drawing call succeeds
// without output while the stream is sound, and fails once a write has failed.
#include "device_record.h"
#include "hooks.h"

namespace {

// The common answer of a drawing hook: FALSE for a bad record or a failed
// stream, TRUE otherwise.
BOOL Drawn(SURFOBJ* surface) {
  Pdev* pdev = CheckSurfacePdev(surface);
  if (!pdev) return FALSE;
  if (pdev->suppressDrawing) return TRUE;
  return (pdev->stateFlags & kStateWriteFailed) ? FALSE : TRUE;
}

}  // namespace

GR_EXPORT BOOL WINAPI DrvStartBanding(SURFOBJ* surface, POINTL* origin) {
  Pdev* pdev = CheckSurfacePdev(surface);
  if (!pdev || !origin) return FALSE;
  pdev->bandX = pdev->bandY = 0;
  *origin = {0, 0};
  return TRUE;
}

GR_EXPORT BOOL WINAPI DrvNextBand(SURFOBJ* surface, POINTL* origin) {
  Pdev* pdev = CheckSurfacePdev(surface);
  if (!pdev || !origin) return FALSE;
  origin->x = -1;  // no further band
  return TRUE;
}

GR_EXPORT BOOL WINAPI DrvBitBlt(SURFOBJ* target, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*, POINTL*,
                                BRUSHOBJ*, POINTL*, ROP4) {
  return Drawn(target);
}

GR_EXPORT BOOL WINAPI DrvStretchBlt(SURFOBJ* target, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*,
                                    POINTL*, RECTL*, RECTL*, POINTL*, ULONG) {
  return Drawn(target);
}

GR_EXPORT BOOL WINAPI DrvStretchBltROP(SURFOBJ* target, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*,
                                       POINTL*, RECTL*, RECTL*, POINTL*, ULONG, BRUSHOBJ*, DWORD) {
  return Drawn(target);
}

GR_EXPORT BOOL WINAPI DrvCopyBits(SURFOBJ* target, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*) {
  return Drawn(target);
}

GR_EXPORT ULONG WINAPI DrvDitherColor(DHPDEV dhpdev, ULONG, ULONG, ULONG*) {
  CheckPdev(dhpdev);
  return DCR_HALFTONE;
}

GR_EXPORT HANDLE WINAPI DrvIcmCreateColorTransform(DHPDEV dhpdev, LOGCOLORSPACEW*, PVOID, ULONG, PVOID, ULONG, PVOID,
                                                   ULONG, DWORD) {
  CheckPdev(dhpdev);
  return nullptr;
}

GR_EXPORT BOOL WINAPI DrvIcmDeleteColorTransform(DHPDEV dhpdev, HANDLE) { return CheckPdev(dhpdev) ? TRUE : FALSE; }
