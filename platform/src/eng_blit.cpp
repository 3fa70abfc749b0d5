// The engine's blits on bitmaps: erase, copy with translation, and the ROP4
// blit of source, brush and mask.
#include "winbase.h"
#include "winddi.h"

BOOL WINAPI EngEraseSurface(SURFOBJ*, RECTL*, ULONG) {
  SetLastError(ERROR_NOT_SUPPORTED);
  return FALSE;
}

BOOL WINAPI EngCopyBits(SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*) {
  SetLastError(ERROR_NOT_SUPPORTED);
  return FALSE;
}

BOOL WINAPI EngBitBlt(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*, POINTL*, BRUSHOBJ*, POINTL*,
                      ROP4) {
  SetLastError(ERROR_NOT_SUPPORTED);
  return FALSE;
}
