// Colour translation objects.
#include "winbase.h"
#include "winddi.h"

// Answers each colour translation query with a fixed value, 0xFFFFFFFF, null or 0, whatever the
// arguments.
ULONG WINAPI XLATEOBJ_iXlate(XLATEOBJ*, ULONG) { return 0xFFFFFFFF; }
ULONG* WINAPI XLATEOBJ_piVector(XLATEOBJ*) { return nullptr; }
ULONG WINAPI XLATEOBJ_cGetPalette(XLATEOBJ*, ULONG, ULONG, ULONG*) { return 0; }
HANDLE WINAPI XLATEOBJ_hGetColorTransform(XLATEOBJ*) { return nullptr; }
