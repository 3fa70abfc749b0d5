// A page played through a driver: once on a plain surface, or once per band
// on a banding surface, each pass translated to the band's page position and
// clipped to it, until the driver's last DrvNextBand.
#include <algorithm>
#include "driver_host.h"
#include "eng_objects.h"
#include "eng_region.h"
#include "winbase.h"

namespace zolp {

namespace {

typedef BOOL (*BandProc)(SURFOBJ*, POINTL*);

BandProc BandHook(const DeviceContextHost& dc, ULONG index) {
  return dc.driver ? reinterpret_cast<BandProc>(reinterpret_cast<void (*)()>(dc.driver->hooks[index])) : nullptr;
}

// Ends the pass state whatever way the page leaves.
struct BandPass {
  DeviceContextHost& dc;
  ~BandPass() {
    dc.inBand = false;
    dc.bandOrigin = {0, 0};
  }
};

}  // namespace

RECTL HostBandRect(const DeviceContextHost& dc) {
  SURFOBJ* so = dc.surface ? EngLockSurface(dc.surface) : nullptr;
  if (!so) return {0, 0, 0, 0};
  return {0, 0, so->sizlBitmap.cx, so->sizlBitmap.cy};
}

CLIPOBJ* HostClip(const DeviceContextHost& dc, const std::vector<RECTL>& clip) {
  if (!dc.inBand) return clip.empty() ? EngCreateClip() : NewClip(RegionFromRectangles(clip));
  const RECTL band = HostBandRect(dc);
  if (clip.empty()) return NewRectangleClip(band);
  std::vector<RECTL> moved;
  for (RECTL r : clip) {
    r.left -= dc.bandOrigin.x, r.right -= dc.bandOrigin.x;
    r.top -= dc.bandOrigin.y, r.bottom -= dc.bandOrigin.y;
    moved.push_back(r);
  }
  return NewClip(IntersectRegions(RegionFromRectangles(moved), RegionFromRectangles({band})));
}

BOOL HostPrintPage(DeviceContextHost& dc, const std::function<bool(DeviceContextHost&)>& draw) {
  if (!HostStartPage(dc)) return FALSE;
  auto startBanding = BandHook(dc, INDEX_DrvStartBanding), nextBand = BandHook(dc, INDEX_DrvNextBand);
  if (!HostSurfaceIsBanding(dc) || !startBanding || !nextBand) {
    if (!draw(dc)) return FALSE;
    return HostSendPage(dc);
  }
  SURFOBJ* surface = HostSurface(dc);
  const LONG bandHeight = surface ? surface->sizlBitmap.cy : 0;
  if (bandHeight <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A driver that never ends the page stops after the bands the page can hold.
  const LONG pageHeight = std::max<LONG>(LONG(dc.gdiInfo.ulVertRes), bandHeight);
  const LONG maxBands = pageHeight / bandHeight + 2;
  BandPass pass{dc};
  POINTL origin{0, 0};
  if (!startBanding(surface, &origin)) return FALSE;
  for (LONG band = 0; band < maxBands; ++band) {
    dc.inBand = true;
    dc.bandOrigin = origin;
    bool drawn = draw(dc);
    dc.inBand = false;
    if (!drawn) return FALSE;
    // The driver's last band sends the page; its answer is the page's.
    if (!nextBand(surface, &origin)) return FALSE;
    if (origin.x == -1) return TRUE;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

}  // namespace zolp
