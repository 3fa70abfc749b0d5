// The two context caches: released contexts parked for 500 ms, two slots per
// cache (cache 1 device capabilities, cache 2 every other kind).
#pragma once
#include "settings/context/context.h"

// A parked context older than this is destroyed by the next purge.
constexpr DWORD kContextCacheLifetimeMs = 500;

// Takes a parked context of the same printer, flags, kind and name out of its
// cache, or none. Purges the caches first.
SettingsContext* FindCachedContext(HANDLE printer, DWORD openFlags, DWORD kind, DWORD subKind,
                                   const struct _PRINTER_INFO_2W* printerInfo);
// Parks a context (how 4: cache 1, how 0: cache 2). 0 when it may not be
// parked; else 1, with the context it pushed out (to be destroyed by the
// caller outside the cache lock) in `evicted`.
int ParkContext(SettingsContext* ctx, int how, SettingsContext** evicted);

// How long a context parked at tick `parked` has been parked at tick `now`;
// right across the wrap of the 32-bit tick count.
inline DWORD ContextCacheAge(DWORD now, DWORD parked) { return now - parked; }
// The slot a new context replaces when every slot is taken: the one parked
// earliest, the first on a tie.
int ChooseEvictedSlot(const DWORD* parkedTicks, int count, DWORD now);
