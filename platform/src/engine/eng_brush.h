// The engine's brush objects (internal): solid brushes, and pattern or hatch
// brushes the driver realizes once, on first use.
#pragma once
#include "raster/raster.h"
#include "winddi.h"

namespace zolp {

// A solid brush of the colour (a device colour of the surface's palette).
BRUSHOBJ* NewSolidBrush(ULONG colour, FLONG colorType = 0);
// A brush the driver realizes for the target surface: a hatch (0 to 5, with
// no pattern surface) or a pattern surface; the translation goes with it.
BRUSHOBJ* NewPatternBrush(SURFOBJ* target, ULONG hatch, HSURF pattern, XLATEOBJ* xlate, FLONG colorType = 0);
void DeleteBrush(BRUSHOBJ* brush);
// The brush in the target's pixel values for the engine's own drawing: its
// solid colour, or the hatch or pattern it was made from (translated with
// its XLATEOBJ) tiled from the origin. False for an unknown brush.
bool BrushRaster(BRUSHOBJ* brush, ULONG targetFormat, const POINTL* origin, RasterBrush& out);
// How often the driver was asked to realize the brush.
int BrushRealizeCount(BRUSHOBJ* brush);

}  // namespace zolp
