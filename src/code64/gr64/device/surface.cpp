// The drawing surface: a banding bitmap in raster mode, a device surface in
// vector mode.
#include "gr64/device/device_record.h"
#include "gr64/device/hooks.h"
#include "gr64/device/surface_rules.h"
#include "settings/library/entry_guard.h"

// The width must be at least 1, since 0 makes rowBytes 0 and the division fails; DrvEnableSurface
// returns before calling with 0. A width of 4960 gives 620 bytes a row, 495 rows, then 15 + 1
// blocks of 32: 512 rows.
int32_t BandHeightFor(int32_t bandWidth, int32_t pageHeight) {
  int32_t rowBytes = ((bandWidth + 31) / 32) * 4;
  int32_t height = ((307200 / rowBytes) / 32 + 1) * 32;
  // A short page takes its own height, which need not be a multiple of 32.
  return height > pageHeight ? pageHeight : height;
}

LONG ScanLineBytes(LONG width, ULONG format) {
  // A width of 100 gives 16 bytes at 1 bit and 300 at 24.
  LONG bits = format == BMF_1BPP ? 1 : 24;
  return ((width * bits + 31) / 32) * 4;
}

GR_EXPORT HSURF WINAPI DrvEnableSurface(DHPDEV dhpdev) {
  return GuardEntry<HSURF>(nullptr, [&]() -> HSURF {
    Pdev* pdev = CheckPdev(dhpdev);
    if (!pdev) return nullptr;
    HSURF surface = nullptr;
    FLONG hooks;
    if (pdev->rasterMode) {
      if (pdev->bandWidth == 0 || pdev->pageHeight == 0) return nullptr;
      ULONG format = pdev->colourProcess == 1 && pdev->colour == DMCOLOR_MONOCHROME ? BMF_1BPP : BMF_24BPP;
      SIZEL size{pdev->bandWidth, BandHeightFor(pdev->bandWidth, pdev->pageHeight)};
      surface = reinterpret_cast<HSURF>(
          EngCreateBitmap(size, ScanLineBytes(size.cx, format), format, BMF_TOPDOWN, nullptr));
      if (surface) EngMarkBandingSurface(surface);
      hooks = HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_TEXTOUT;
    } else {
      // DrvStretchBlt tests the same three conditions before it halftones through EngStretchBlt.
      ULONG format = pdev->halftoneStretch && pdev->colourProcess == 1 && pdev->colour == DMCOLOR_MONOCHROME
                         ? BMF_1BPP
                         : BMF_24BPP;
      SIZEL size{pdev->printableWidthDots, pdev->printableLengthDots};
      surface = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(pdev), size, format);
      hooks = HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_TEXTOUT | HOOK_STROKEPATH | HOOK_FILLPATH | HOOK_STROKEANDFILLPATH |
              HOOK_COPYBITS;
      // Without this hook the engine does not call DrvStretchBltROP.
      if (pdev->noStretchBltRop == 0) hooks |= HOOK_STRETCHBLTROP;
    }
    if (!surface) return nullptr;
    // The hooks take effect only through this association; on failure pdev->surface stays unset,
    // so DrvDisableSurface cannot delete this surface again.
    if (!EngAssociateSurface(surface, pdev->engineDevice, hooks)) {
      EngDeleteSurface(surface);
      return nullptr;
    }
    pdev->surface = surface;
    return surface;
  });
}

GR_EXPORT VOID WINAPI DrvDisableSurface(DHPDEV dhpdev) {
  GuardEntry([&] {
    auto* pdev = reinterpret_cast<Pdev*>(dhpdev);
    if (!IsValidPdev(pdev)) return;
    if (pdev->surface) EngDeleteSurface(pdev->surface);
    // Cleared so that a repeated call deletes nothing.
    pdev->surface = nullptr;
  });
}
