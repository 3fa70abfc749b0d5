// Device fonts: the library offers none to the engine, so no tables exist;
// the font hooks answer as a driver without device fonts.
#include "gr64/device/device_record.h"
#include "gr64/device/hooks.h"
#include "settings/library/entry_guard.h"

namespace {

// The kerning-pair list of every face: empty, one zeroed pair ending it.
const FD_KERNINGPAIR kNoKerningPairs[1] = {};

}  // namespace

void FreeDeviceFontTables(Pdev* pdev) {
  if (pdev->deviceFontTables) DevicePoolFree(pdev->pool, pdev->deviceFontTables);
  pdev->deviceFontTables = nullptr;
}

// Glyphs come to the driver by handle; this answer needs no device record.
GR_EXPORT ULONG WINAPI DrvGetGlyphMode(DHPDEV, FONTOBJ*) { return 1; }

GR_EXPORT IFIMETRICS* WINAPI DrvQueryFont(DHPDEV dhpdev, ULONG_PTR, ULONG, ULONG_PTR* id) {
  return GuardEntry<IFIMETRICS*>(nullptr, [&]() -> IFIMETRICS* {
    if (!CheckPdev(dhpdev)) return nullptr;
    if (id) *id = 0;
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  });
}

GR_EXPORT LONG WINAPI DrvQueryFontData(DHPDEV dhpdev, FONTOBJ*, ULONG, HGLYPH, GLYPHDATA*, PVOID, ULONG) {
  return GuardEntry<LONG>(LONG(FD_ERROR), [&]() -> LONG {
    if (CheckPdev(dhpdev)) SetLastError(ERROR_INVALID_PARAMETER);
    return LONG(FD_ERROR);
  });
}

GR_EXPORT PVOID WINAPI DrvQueryFontTree(DHPDEV dhpdev, ULONG_PTR, ULONG, ULONG mode, ULONG_PTR* id) {
  return GuardEntry<PVOID>(nullptr, [&]() -> PVOID {
    if (!CheckPdev(dhpdev)) return nullptr;
    if (id) *id = 0;
    if (mode == QFT_KERNPAIRS) return const_cast<FD_KERNINGPAIR*>(kNoKerningPairs);
    if (mode != QFT_GLYPHSET) SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  });
}

GR_EXPORT BOOL WINAPI DrvQueryAdvanceWidths(DHPDEV dhpdev, FONTOBJ* font, ULONG mode, HGLYPH*, PVOID, ULONG count) {
  return GuardEntry<BOOL>(FALSE, [&]() -> BOOL {
    Pdev* pdev = reinterpret_cast<Pdev*>(dhpdev);
    if (!IsValidPdev(pdev)) return FALSE;
    if (mode != QAW_GETWIDTHS && mode != QAW_GETEASYWIDTHS) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    if (count == 0) return TRUE;
    // Only faces of the device-font tables have widths here, and there are none.
    if (!font || font->iFace < 1 || font->iFace > pdev->deviceFontCount) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    return FALSE;
  });
}
