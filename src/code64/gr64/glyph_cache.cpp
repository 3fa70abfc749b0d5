// The per-device glyph cache. Glyphs are cached with the glyph bitmap text;
// until then clearing the cache only moves its generation on.
#include "device_record.h"

void ClearGlyphCache(Pdev* pdev) {
  for (void*& bucket : pdev->glyphCache) bucket = nullptr;
  ++pdev->glyphCacheGeneration;
}
