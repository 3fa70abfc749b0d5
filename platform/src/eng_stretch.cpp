// The engine's stretches on bitmaps.
#include "winbase.h"
#include "winddi.h"

// Both stretch calls refuse: they set ERROR_NOT_SUPPORTED as the last error and return FALSE,
// reading none of their arguments and drawing nothing.
BOOL WINAPI EngStretchBlt(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*, POINTL*, RECTL*, RECTL*,
                          POINTL*, ULONG) {
  SetLastError(ERROR_NOT_SUPPORTED);
  return FALSE;
}

BOOL WINAPI EngStretchBltROP(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*, POINTL*, RECTL*,
                             RECTL*, POINTL*, ULONG, BRUSHOBJ*, DWORD) {
  SetLastError(ERROR_NOT_SUPPORTED);
  return FALSE;
}
