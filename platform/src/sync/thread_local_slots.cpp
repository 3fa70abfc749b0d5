// Thread-local slots. Every slot carries a generation, odd while the index is
// allocated; a thread's value counts only under the generation it was set in,
// so a freed and reallocated index reads null everywhere without visiting the
// other threads.
#include <array>
#include <atomic>
#include <mutex>
#include <vector>
#include "winbase.h"

namespace {

// Implements the Win32 thread-local storage calls over one process-wide array of generation
// counters and a growable vector of values per thread. TlsAlloc and TlsFree step the counters
// under a mutex. TlsGetValue and TlsSetValue read them atomically without that mutex and otherwise
// touch just the calling thread's vector.
constexpr DWORD kSlotCount = TLS_MINIMUM_AVAILABLE + 1024;

std::array<std::atomic<uint32_t>, kSlotCount> g_generation{};
std::mutex g_allocation;

struct ThreadValue {
  uint32_t generation = 0;
  void* value = nullptr;
};
thread_local std::vector<ThreadValue> t_values;

bool IsAllocated(DWORD index, uint32_t* generation) {
  if (index >= kSlotCount) return false;
  *generation = g_generation[index].load(std::memory_order_acquire);
  return (*generation & 1u) != 0;
}

}  // namespace

DWORD WINAPI TlsAlloc(void) {
  std::lock_guard<std::mutex> lock(g_allocation);
  for (DWORD i = 0; i < kSlotCount; ++i) {
    uint32_t generation = g_generation[i].load(std::memory_order_relaxed);
    if (generation & 1u) continue;
    // Even becomes odd: a fresh slot goes from 0 to 1, and one freed at 2 comes back as 3, so a
    // value stored under 1 no longer matches.
    g_generation[i].store(generation + 1, std::memory_order_release);
    return i;
  }
  SetLastError(ERROR_NO_MORE_ITEMS);
  return TLS_OUT_OF_INDEXES;
}

BOOL WINAPI TlsFree(DWORD dwTlsIndex) {
  std::lock_guard<std::mutex> lock(g_allocation);
  uint32_t generation;
  if (!IsAllocated(dwTlsIndex, &generation)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  g_generation[dwTlsIndex].store(generation + 1, std::memory_order_release);
  return TRUE;
}

LPVOID WINAPI TlsGetValue(DWORD dwTlsIndex) {
  uint32_t generation;
  if (!IsAllocated(dwTlsIndex, &generation)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A stored null also returns null, so success clears the last error to set it apart from a bad
  // index.
  SetLastError(ERROR_SUCCESS);
  if (dwTlsIndex >= t_values.size()) return nullptr;
  const ThreadValue& slot = t_values[dwTlsIndex];
  return slot.generation == generation ? slot.value : nullptr;
}

BOOL WINAPI TlsSetValue(DWORD dwTlsIndex, LPVOID lpTlsValue) {
  uint32_t generation;
  if (!IsAllocated(dwTlsIndex, &generation)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Entries added by the resize carry generation 0, which is even and so never equals an allocated
  // index's generation.
  if (dwTlsIndex >= t_values.size()) t_values.resize(dwTlsIndex + 1);
  t_values[dwTlsIndex] = {generation, lpTlsValue};
  return TRUE;
}
