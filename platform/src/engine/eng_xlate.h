// The engine's colour translation objects (internal): made by the host for
// a drawing call from the colours of the source and of the target, and read
// by the raster library as a pixel translation.
#pragma once
#include "raster/raster.h"
#include "winddi.h"

namespace zolp {

// A translation object from source to target values; flags are added to
// flXlate (XO_HOST_ICM). Null without memory.
XLATEOBJ* NewXlate(const ColourDescription& source, ULONG sourceFormat, const ColourDescription& target,
                   ULONG targetFormat, FLONG flags = 0);
// The same from two engine palettes (a null palette: the format's default).
XLATEOBJ* NewXlateFromPalettes(HPALETTE source, ULONG sourceFormat, HPALETTE target, ULONG targetFormat);
void DeleteXlate(XLATEOBJ* xlate);
// The translation an XLATEOBJ stands for; a foreign object counts by its
// flags and table; null: identity.
PixelTranslation TranslationOf(XLATEOBJ* xlate);
// The colours of an engine palette (false for an unknown handle). Indexed
// entries are stored as palette entries are (red in the low byte) and come
// back as 0x00RRGGBB.
bool PaletteColours(HPALETTE palette, ColourDescription& out);

}  // namespace zolp
