// The device record's clip cache. The cached clip regions come with the
// clipping work; until then the cache is one empty entry.
#include "device_record.h"

struct ClipCacheEntry {
  ULONG clipId;
  ULONG spans;
};

ClipCacheEntry* CreateClipCache(Pdev* pdev) {
  auto* entry = static_cast<ClipCacheEntry*>(DevicePoolAlloc(pdev->pool, sizeof(ClipCacheEntry)));
  if (entry) *entry = ClipCacheEntry{};
  return entry;
}

void DestroyClipCache(Pdev* pdev) {
  if (pdev->clipCache) DevicePoolFree(pdev->pool, pdev->clipCache);
  pdev->clipCache = nullptr;
}

void InvalidateClipCache(Pdev* pdev) {
  if (pdev->clipCache) *pdev->clipCache = ClipCacheEntry{};
}
