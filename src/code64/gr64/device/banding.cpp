// Banding in raster mode: the engine draws the page into a band bitmap one
// band at a time; each finished band goes to the printer as one image record
// and the band moves down the page until it has covered the printable length.
#include <cstring>
#include "gr64/device/device_record.h"
#include "gr64/device/hooks.h"
#include "gr64/drawing/clipping.h"
#include "gr64/drawing/drawing_state.h"
#include "gr64/drawing/images.h"
#include "settings/library/entry_guard.h"

namespace {

constexpr BYTE kBandCopyRop3 = 0xCC;
constexpr BYTE kWhiteBits = 0xFF;  // white at one bit and at 24 bits a pixel

void ClearBand(SURFOBJ* band) {
  if (band->pvBits) std::memset(band->pvBits, kWhiteBits, band->cjBits);
}

}  // namespace

GR_EXPORT BOOL WINAPI DrvStartBanding(SURFOBJ* surface, POINTL* origin) {
  return GuardEntry<BOOL>(FALSE, [&]() -> BOOL {
    Pdev* pdev = CheckSurfacePdev(surface);
    if (!pdev || !origin) return FALSE;
    // With EMF spooling the engine may not start the page itself.
    if (pdev->emfSpool && !pdev->pageStarted) {
      if (!DrvStartPage(surface)) return FALSE;
      pdev->pageStarted = 0;
    }
    pdev->bandX = pdev->bandY = 0;
    *origin = {0, 0};
    pdev->bandCount = 0;
    if (SelectClip(pdev, nullptr) == kSelectClipFailed) return FALSE;
    if (!SelectRop(pdev, kBandCopyRop3)) return FALSE;
    ClearBand(surface);
    return TRUE;
  });
}

GR_EXPORT BOOL WINAPI DrvNextBand(SURFOBJ* surface, POINTL* origin) {
  return GuardEntry<BOOL>(FALSE, [&]() -> BOOL {
    Pdev* pdev = CheckSurfacePdev(surface);
    if (!pdev || !origin) return FALSE;
    ++pdev->bandCount;
    RECTL page{pdev->bandX, pdev->bandY, pdev->bandX + surface->sizlBitmap.cx, pdev->bandY + surface->sizlBitmap.cy};
    POINTL next = page.bottom >= pdev->pageHeight ? POINTL{-1, -1} : POINTL{pdev->bandX, page.bottom};
    // A band that cannot be written leaves the stream failed; the next page
    // call reports it.
    POINTL from{pdev->bandX, pdev->bandY};
    SendCopiedImage(pdev, nullptr, surface, &from, &page);
    ClearBand(surface);
    pdev->bandX = next.x;
    pdev->bandY = next.y;
    *origin = next;
    if (next.x == -1 && next.y == -1) return DrvSendPage(surface);
    return TRUE;
  });
}
