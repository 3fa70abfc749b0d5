// Outline text: every glyph's outline, as the engine gives it, travels in a
// character record placed at the outline's top-left corner.
#include "gr64/device/device_pool.h"
#include "gr64/drawing/paths.h"
#include "gr64/text/text_output.h"
#include "gr64/text/text_records.h"

int WriteGlyphOutlines(Pdev* pdev, FONTOBJ* font, STROBJ* text, const TextMetrics*) {
  const bool fixedPitch = (text->flAccel & SO_FLAG_DEFAULT_PLACEMENT) && text->ulCharInc;
  const bool horizontal = (text->flAccel & SO_HORIZONTAL) != 0;
  bool ok = ForEachGlyph(text, [&](const GLYPHPOS& glyph, ULONG i, const GLYPHPOS& first, ULONG g) {
    GLYPHDATA* data = nullptr;
    HGLYPH hg = glyph.hg;
    if (FONTOBJ_cGetGlyphs(font, FO_PATHOBJ, 1, &hg, reinterpret_cast<PVOID*>(&data)) != 1 || !data || !data->gdf.ppo)
      return false;
    PATHOBJ* path = data->gdf.ppo;
    RECTFX b{};
    PATHOBJ_vGetBounds(path, &b);
    POINTL at = glyph.ptl;
    if (fixedPitch) {
      // Fixed pitch: from the batch's first position by whole increments,
      // counted within the batch so that later batches do not step twice.
      at = first.ptl;
      LONG step = LONG(g * text->ulCharInc);
      if (horizontal) at.x += step;
      else at.y += step;
    }
    LONG x = (b.xLeft >> 4) + at.x, y = (b.yTop >> 4) + at.y;
    RECTL box{x, y, x + ((b.xRight - b.xLeft) >> 4), y + ((b.yBottom - b.yTop) >> 4)};
    DWORD size = 0;
    BYTE* buffer = AllocatePathBuffer(pdev, path->cCurves, &size);
    if (!buffer) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return false;
    }
    BOOL closed = FALSE;
    DWORD bytes = WritePathData(pdev, path, &closed, buffer, -b.xLeft, -b.yTop);
    if (bytes) WriteGlyphOutlineRecord(&pdev->stream, &box, x, y, StringUnit(text, i), buffer, bytes);
    DevicePoolFree(pdev->pool, buffer);
    return true;
  });
  return ok ? 1 : 0;
}
