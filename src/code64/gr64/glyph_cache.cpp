// The per-device glyph cache: chained buckets of pool entries. A clear frees
// every entry and moves the generation on, so nothing cached before it can
// match again.
#include "glyph_cache.h"
#include "device_record.h"

// Keeps a hash table of cached glyphs as chains of pool entries that hang off the device record's
// bucket array. The hash gives a bucket from 0 to 1023, which the find and add functions take
// along with the full key. The mode is not hashed, so entries that differ only in mode share a
// bucket and are told apart by comparison. Adding does not look for a duplicate.
DWORD GlyphCacheHash(Pdev*, DWORD fontKey, WORD generation, WORD glyph) {
  return (fontKey + generation + glyph) & 0x3FF;
}

GlyphCacheEntry* AddGlyphCacheEntry(Pdev* pdev, DWORD bucket, DWORD fontKey, WORD generation, WORD glyph, BYTE mode) {
  if (bucket >= DWORD(kGlyphCacheBuckets)) return nullptr;
  auto* e = static_cast<GlyphCacheEntry*>(DevicePoolAlloc(pdev->pool, sizeof(GlyphCacheEntry)));
  if (!e) return nullptr;
  *e = GlyphCacheEntry{fontKey, generation, glyph, nullptr, mode};
  auto* head = static_cast<GlyphCacheEntry*>(pdev->glyphCache[bucket]);
  if (!head) {
    pdev->glyphCache[bucket] = e;
  } else {
    // A chain A, B becomes A, C, B, so the bucket's own pointer stays as it is.
    e->next = head->next;
    head->next = e;
  }
  return e;
}

int FindGlyphCacheEntry(Pdev* pdev, DWORD bucket, DWORD fontKey, WORD generation, WORD glyph, BYTE mode) {
  if (bucket >= DWORD(kGlyphCacheBuckets)) return 0;
  for (auto* e = static_cast<GlyphCacheEntry*>(pdev->glyphCache[bucket]); e; e = e->next)
    if (e->fontKey == fontKey && e->generation == generation && e->glyph == glyph && e->mode == mode) return 1;
  return 0;
}

void ClearGlyphCache(Pdev* pdev) {
  for (void*& bucket : pdev->glyphCache) {
    auto* e = static_cast<GlyphCacheEntry*>(bucket);
    while (e) {
      // Read before the free, because the entry belongs to the pool afterwards.
      GlyphCacheEntry* next = e->next;
      DevicePoolFree(pdev->pool, e);
      e = next;
    }
    bucket = nullptr;
  }
  ++pdev->glyphCacheGeneration;
}
