// Device fonts: the library offers none to the engine, so no tables exist;
// the font hooks answer as a driver without device fonts.
#include "device_record.h"
#include "hooks.h"

void FreeDeviceFontTables(Pdev* pdev) {
  if (pdev->deviceFontTables) DevicePoolFree(pdev->pool, pdev->deviceFontTables);
  pdev->deviceFontTables = nullptr;
}

GR_EXPORT ULONG WINAPI DrvGetGlyphMode(DHPDEV dhpdev, FONTOBJ*) {
  if (!CheckPdev(dhpdev)) return FO_HGLYPHS;
  return FO_GLYPHBITS;
}

GR_EXPORT IFIMETRICS* WINAPI DrvQueryFont(DHPDEV dhpdev, ULONG_PTR, ULONG, ULONG_PTR* id) {
  if (!CheckPdev(dhpdev)) return nullptr;
  if (id) *id = 0;
  return nullptr;
}

GR_EXPORT LONG WINAPI DrvQueryFontData(DHPDEV dhpdev, FONTOBJ*, ULONG, HGLYPH, GLYPHDATA*, PVOID, ULONG) {
  CheckPdev(dhpdev);
  return LONG(FD_ERROR);
}

GR_EXPORT PVOID WINAPI DrvQueryFontTree(DHPDEV dhpdev, ULONG_PTR, ULONG, ULONG, ULONG_PTR* id) {
  if (!CheckPdev(dhpdev)) return nullptr;
  if (id) *id = 0;
  return nullptr;
}

GR_EXPORT BOOL WINAPI DrvQueryAdvanceWidths(DHPDEV dhpdev, FONTOBJ*, ULONG, HGLYPH*, PVOID, ULONG) {
  CheckPdev(dhpdev);
  return FALSE;
}
