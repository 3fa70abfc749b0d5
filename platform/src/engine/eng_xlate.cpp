// Colour translation objects: the engine's records over a pixel translation,
// with the table of an indexed source in pulXlate.
#include "eng_xlate.h"
#include <atomic>
#include <new>
#include "eng_objects.h"
#include "winbase.h"

namespace zolp {

namespace {

// Builds translation objects that drivers read as XLATEOBJs and the raster library as
// PixelTranslations. NewXlate works out the translation, adds a lookup table for sources of up to
// 8 bits and records the object in a live set, where the readers find it again. An object not in
// that set is served from its own flags and table where it has them.
struct EngineXlate {
  XLATEOBJ xo{};
  PixelTranslation translation;
  ColourDescription source, target;
  std::vector<ULONG> table;
};

LiveObjects<EngineXlate>& Xlates() {
  static auto* s = new LiveObjects<EngineXlate>();
  return *s;
}

EngineXlate* Find(XLATEOBJ* xlate) { return xlate ? Xlates().Find(xlate) : nullptr; }

// Entries of a palette in the caller's form: 0x00RRGGBB for RGB formats,
// the stored values for indexed ones, the masks for bitfields.
ULONG CopyPalette(const ColourDescription& d, ULONG count, ULONG* out) {
  std::vector<ULONG> values;
  // Other modes leave the list empty, so the result is 0.
  if (d.mode == PAL_INDEXED) values = d.entries;
  else if (d.mode == PAL_BITFIELDS) values.assign(d.masks, d.masks + 3);
  // A null buffer asks for the full number of entries, whatever count says.
  if (!out) return ULONG(values.size());
  ULONG n = count < values.size() ? count : ULONG(values.size());
  for (ULONG i = 0; i < n; ++i) out[i] = values[i];
  return n;
}

}  // namespace

XLATEOBJ* NewXlate(const ColourDescription& source, ULONG sourceFormat, const ColourDescription& target,
                   ULONG targetFormat, FLONG flags) {
  auto* x = new (std::nothrow) EngineXlate();
  if (!x) return nullptr;
  try {
    x->translation = PixelTranslation::Between(source, sourceFormat, target, targetFormat);
    x->source = source;
    x->target = target;
    ULONG bits = RasterFormatBits(sourceFormat);
    // One entry for each possible pixel value: a 4-bit source gets 16. Wider sources get no table
    // and are translated value by value.
    if (bits && bits <= 8)
      for (ULONG i = 0; i < (1u << bits); ++i) x->table.push_back(x->translation(i));
  } catch (...) {
    // The object is not in the live set yet, so a plain delete is enough.
    delete x;
    return nullptr;
  }
  XLATEOBJ& xo = x->xo;
  xo.flXlate = flags | (x->translation.IsIdentity() ? XO_TRIVIAL : 0) | (x->table.empty() ? 0 : XO_TABLE) |
               (RasterFormatBits(targetFormat) == 1 ? XO_TO_MONO : 0);
  xo.iSrcType = USHORT(source.mode);
  xo.iDstType = USHORT(target.mode);
  xo.cEntries = ULONG(x->table.size());
  // Points into the record's own vector, which must not grow after this or the pointer would
  // dangle.
  xo.pulXlate = x->table.empty() ? nullptr : x->table.data();
  static std::atomic<ULONG> uniq{0};
  ULONG id = ++uniq;
  // When the counter wraps to 0 the next value is taken, so iUniq is never 0.
  xo.iUniq = id ? id : ++uniq;
  return &Xlates().Add(x)->xo;
}

XLATEOBJ* NewXlateFromPalettes(HPALETTE source, ULONG sourceFormat, HPALETTE target, ULONG targetFormat) {
  ColourDescription s = ColourDescription::ForFormat(sourceFormat), t = ColourDescription::ForFormat(targetFormat);
  if (source && !PaletteColours(source, s)) return nullptr;
  if (target && !PaletteColours(target, t)) return nullptr;
  return NewXlate(s, sourceFormat, t, targetFormat);
}

void DeleteXlate(XLATEOBJ* xlate) { Xlates().Delete(xlate); }

PixelTranslation TranslationOf(XLATEOBJ* xlate) {
  if (!xlate) return PixelTranslation::Identity();
  if (EngineXlate* x = Find(xlate)) return x->translation;
  // A foreign object's table is copied, so the translation does not depend on the object
  // afterwards.
  if ((xlate->flXlate & XO_TABLE) && xlate->pulXlate && xlate->cEntries)
    return PixelTranslation::Table(std::vector<ULONG>(xlate->pulXlate, xlate->pulXlate + xlate->cEntries));
  return PixelTranslation::Identity();
}

}  // namespace zolp

ULONG WINAPI XLATEOBJ_iXlate(XLATEOBJ* pxlo, ULONG iColor) {
  if (!pxlo) return iColor;
  // The table answers without a lookup in the live set, for foreign objects too. An index past its
  // end gives 0, not the colour passed in.
  if ((pxlo->flXlate & XO_TABLE) && pxlo->pulXlate) return iColor < pxlo->cEntries ? pxlo->pulXlate[iColor] : 0;
  zolp::EngineXlate* x = zolp::Find(pxlo);
  // A foreign object without a table can only pass colours through, and only if marked trivial;
  // otherwise the result is 0xFFFFFFFF.
  if (!x) return (pxlo->flXlate & XO_TRIVIAL) ? iColor : 0xFFFFFFFF;
  return x->translation(iColor);
}

ULONG* WINAPI XLATEOBJ_piVector(XLATEOBJ* pxlo) {
  return pxlo && (pxlo->flXlate & XO_TABLE) ? pxlo->pulXlate : nullptr;
}

ULONG WINAPI XLATEOBJ_cGetPalette(XLATEOBJ* pxlo, ULONG iPal, ULONG cPal, ULONG* pPal) {
  zolp::EngineXlate* x = zolp::Find(pxlo);
  if (!x) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  switch (iPal) {
    case XO_SRCPALETTE:
    case XO_SRCBITFIELDS: return zolp::CopyPalette(x->source, cPal, pPal);
    case XO_DESTPALETTE:
    case XO_DESTDCPALETTE:
    case XO_DESTBITFIELDS: return zolp::CopyPalette(x->target, cPal, pPal);
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
  }
}

HANDLE WINAPI XLATEOBJ_hGetColorTransform(XLATEOBJ*) { return nullptr; }
