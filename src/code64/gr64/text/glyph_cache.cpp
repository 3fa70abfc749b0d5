// The per-device glyph cache.
#include "gr64/text/glyph_cache.h"
#include "gr64/device/pdev.h"

// Glyphs are kept in singly linked lists, one per bucket, with entries from the device pool. The
// caller hashes a key and passes the bucket to find or add; clearing frees the lists and moves the
// generation on. The mask needs a power-of-two bucket count: with 1024, a sum of 1030 lands in
// bucket 6.
DWORD GlyphCacheHash(const Pdev*, DWORD fontKey, WORD generation, WORD glyph) {
  return (fontKey + generation + glyph) & (kGlyphCacheBuckets - 1);
}

// No search for an equal entry is made here, so a caller avoiding duplicates looks first.
GlyphCacheEntry* AddGlyphCacheEntry(Pdev* pdev, DWORD bucket, DWORD fontKey, WORD generation, WORD glyph, BYTE mode) {
  if (bucket >= DWORD(kGlyphCacheBuckets)) return nullptr;
  auto* e = static_cast<GlyphCacheEntry*>(DevicePoolAlloc(pdev->pool, sizeof(GlyphCacheEntry)));
  if (!e) return nullptr;
  *e = GlyphCacheEntry{fontKey, generation, glyph, nullptr, mode};
  GlyphCacheEntry*& head = pdev->glyphCache[bucket];
  if (!head) {
    head = e;
  } else {
    // Behind the head, in front of the older entries.
    e->next = head->next;
    head->next = e;
  }
  return e;
}

int FindGlyphCacheEntry(const Pdev* pdev, DWORD bucket, DWORD fontKey, WORD generation, WORD glyph, BYTE mode) {
  if (bucket >= DWORD(kGlyphCacheBuckets)) return 0;
  for (const GlyphCacheEntry* e = pdev->glyphCache[bucket]; e; e = e->next)
    if (e->fontKey == fontKey && e->generation == generation && e->glyph == glyph && e->mode == mode) return 1;
  return 0;
}

int ClearGlyphCache(Pdev* pdev) {
  for (GlyphCacheEntry*& bucket : pdev->glyphCache) {
    for (GlyphCacheEntry* e = bucket; e;) {
      // Read before the free, which ends the entry's life.
      GlyphCacheEntry* next = e->next;
      DevicePoolFree(pdev->pool, e);
      e = next;
    }
    bucket = nullptr;
  }
  ++pdev->glyphCacheGeneration;
  return 1;
}
