// The device record's one-entry cache of the clip last sent. Only `valid`
// is cleared at a page start: the kind in force carries over, so the first
// unclipped drawing of a page resets a clip the page before left.
#include <cstring>
#include "gr64/device/pdev.h"
#include "gr64/drawing/clipping.h"

ClipCacheEntry* CreateClipCache(Pdev* pdev) {
  auto* entry = static_cast<ClipCacheEntry*>(DevicePoolAlloc(pdev->pool, sizeof(ClipCacheEntry)));
  if (entry) *entry = ClipCacheEntry{};
  return entry;
}

void InvalidateClipCache(ClipCacheEntry* entry) {
  if (entry) entry->valid = 0;
}

void DestroyClipCache(Pdev* pdev, ClipCacheEntry* entry) {
  if (entry) DevicePoolFree(pdev->pool, entry);
}

BYTE* LookUpClipCache(const ClipCacheEntry* entry, DWORD clipId, DWORD kind, const LONG* bounds) {
  if (!entry || !entry->valid || entry->kind != kind) return nullptr;
  if (kind == kClipRectangle) return std::memcmp(entry->bounds, bounds, sizeof entry->bounds) == 0 ? entry->token : nullptr;
  if (kind == kClipPath) return entry->clipId == clipId ? entry->token : nullptr;
  return nullptr;
}

int StoreClipCache(ClipCacheEntry* entry, DWORD clipId, BYTE* token, DWORD kind, const LONG* bounds) {
  entry->valid = 1;
  entry->clipId = clipId;
  entry->token = token;
  entry->kind = kind;
  if (kind == kClipRectangle && bounds) std::memcpy(entry->bounds, bounds, sizeof entry->bounds);
  return 1;
}
