// The context caches. Every slot access happens under the cache's lock; a
// context is destroyed only after the lock is left. Tick counts wrap after
// 49.7 days, so ages are unsigned differences from now.
#include "session/context_cache.h"
#include <winspool.h>
#include "persistence/system/process_locks.h"
#include "session/contexts.h"
#include "settings/fields/field_access.h"
#include "settings/library/global_memory.h"
#include "settings/text/wide_text.h"

namespace {

struct CacheSlot {
  SettingsContext* ctx;
  DWORD tick;
};

constexpr int kSlotsPerCache = 2;
CacheSlot gCaches[2][kSlotsPerCache];

int CacheOfKind(DWORD kind) { return kind == kKindDeviceCapabilities ? 0 : 1; }

// Lock 1 guards cache 1 (index 0), lock 2 cache 2 (index 1).
class CacheLockScope {
 public:
  explicit CacheLockScope(int cache) : lock_(cache + 1) { EnterContextCacheLock(lock_); }
  ~CacheLockScope() { LeaveContextCacheLock(lock_); }
  CacheLockScope(const CacheLockScope&) = delete;
  CacheLockScope& operator=(const CacheLockScope&) = delete;

 private:
  int lock_;
};

}  // namespace

SettingsContext* FindCachedContext(HANDLE printer, DWORD openFlags, DWORD kind, DWORD subKind,
                                   const PRINTER_INFO_2W* printerInfo) {
  PurgeContextCache(0);
  // A context parked with other flags than 0 is taken only when the opener says so.
  if (openFlags != 0 && !(openFlags & kOpenReuseAnyFlags)) return nullptr;
  WCHAR* copied = nullptr;
  const WCHAR* name = printerInfo ? printerInfo->pPrinterName : nullptr;
  if (!name) name = copied = CopyPrinterName(printer);
  if (!name) return nullptr;
  SettingsContext* found = nullptr;
  int cache = CacheOfKind(kind);
  {
    CacheLockScope lock(cache);
    for (CacheSlot& slot : gCaches[cache]) {
      SettingsContext* ctx = slot.ctx;
      if (!ctx || !ctx->workArea) continue;
      if (!(openFlags & kOpenReuseByName) && ctx->printer != printer) continue;
      if (ctx->workArea->kind != kind) continue;
      if (!WideEquals(ctx->workArea->printerName, name)) continue;
      if (kind == kKindDocumentProperties && subKind == 2 && ctx->workArea->docPropertiesMode != 2) continue;
      found = ctx;
      slot = {};
      break;
    }
  }
  FreeZeroed(copied);
  return found;
}

int ParkContext(SettingsContext* ctx, int how, SettingsContext** evicted) {
  *evicted = nullptr;
  // Pass-through job-binding modes and bare contexts are never kept.
  if (!ctx || !ctx->record || !ctx->workArea) return 0;
  if (GetOptionValue(ctx, kField_zdmLiaset) & 1) return 0;
  int cache = how == kDestroyParkCapabilities ? 0 : 1;
  CacheLockScope lock(cache);
  DWORD now = GetTickCount();
  CacheSlot* target = nullptr;
  for (CacheSlot& slot : gCaches[cache]) {
    if (!slot.ctx) {
      target = &slot;
      break;
    }
  }
  if (!target) {
    // Both taken: the context parked earliest (the oldest by age; the first on a tie) goes.
    DWORD ticks[kSlotsPerCache];
    for (int i = 0; i < kSlotsPerCache; ++i) ticks[i] = gCaches[cache][i].tick;
    target = &gCaches[cache][ChooseEvictedSlot(ticks, kSlotsPerCache, now)];
    *evicted = target->ctx;
  }
  *target = {ctx, now};
  return 1;
}

int ChooseEvictedSlot(const DWORD* parkedTicks, int count, DWORD now) {
  int oldest = 0;
  for (int i = 1; i < count; ++i)
    if (ContextCacheAge(now, parkedTicks[i]) > ContextCacheAge(now, parkedTicks[oldest])) oldest = i;
  return oldest;
}

int PurgeContextCache(int force) {
  DWORD now = GetTickCount();
  SettingsContext* taken[2 * kSlotsPerCache] = {};
  int count = 0;
  for (int cache = 0; cache < 2; ++cache) {
    CacheLockScope lock(cache);
    for (CacheSlot& slot : gCaches[cache]) {
      if (slot.ctx && (force || ContextCacheAge(now, slot.tick) > kContextCacheLifetimeMs)) {
        taken[count++] = slot.ctx;
        slot = {};
      }
    }
  }
  for (int i = 0; i < count; ++i) DestroySettingsContext(taken[i], kDestroyNow);
  return count;
}

void ResetContextCaches() {
  for (auto& cache : gCaches)
    for (CacheSlot& slot : cache) slot = {};
}
