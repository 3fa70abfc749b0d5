// Pages of the process's address space, reserved and committed in one call.
// Each live region is recorded with its size, so a release needs only the
// address and a foreign address is refused.
#include <cerrno>
#include <mutex>
#include <sys/mman.h>
#include <unordered_map>
#include "process/allocation_granularity.h"
#include "winbase.h"
#include "winfile.h"
#include "winmem.h"

namespace {

constexpr uintptr_t kGranularity = uintptr_t(zolp::kAllocationGranularity);
constexpr uintptr_t kPageBytes = 0x1000;
constexpr uintptr_t kLargePageBytes = 0x200000;

std::mutex g_reservedRegionsLock;
std::unordered_map<uintptr_t, size_t>& Regions() {
  static auto* regions = new std::unordered_map<uintptr_t, size_t>();
  return *regions;
}

void Record(void* region, size_t bytes) {
  std::lock_guard<std::mutex> hold(g_reservedRegionsLock);
  Regions()[reinterpret_cast<uintptr_t>(region)] = bytes;
}

// Large pages: a region aligned to the large page, which the kernel backs
// with large pages where it can (transparent large pages, asked for by
// advice). Where it cannot, the region still works with small pages.
LPVOID AllocateLargePages(SIZE_T bytes) {
  void* span = mmap(nullptr, bytes + kLargePageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (span == MAP_FAILED) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto begin = reinterpret_cast<uintptr_t>(span);
  uintptr_t aligned = (begin + kLargePageBytes - 1) & ~(kLargePageBytes - 1);
  if (aligned > begin) munmap(span, aligned - begin);
  uintptr_t end = begin + bytes + kLargePageBytes;
  if (end > aligned + bytes) munmap(reinterpret_cast<void*>(aligned + bytes), end - (aligned + bytes));
  auto* region = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
  madvise(region, bytes, MADV_HUGEPAGE);
#endif
  Record(region, bytes);
  return region;
}

}  // namespace

SIZE_T WINAPI GetLargePageMinimum(void) { return kLargePageBytes; }

LPVOID WINAPI VirtualAlloc(LPVOID lpAddress, SIZE_T dwSize, DWORD flAllocationType, DWORD flProtect) {
  if (dwSize == 0 || (flAllocationType & (MEM_COMMIT | MEM_RESERVE)) != (MEM_COMMIT | MEM_RESERVE) ||
      flProtect != PAGE_READWRITE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (flAllocationType & MEM_LARGE_PAGES) {
    if (lpAddress || dwSize % kLargePageBytes != 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    return AllocateLargePages(dwSize);
  }
  const size_t bytes = (dwSize + kPageBytes - 1) & ~(kPageBytes - 1);
  const uintptr_t wanted = reinterpret_cast<uintptr_t>(lpAddress) & ~(kGranularity - 1);
  int flags = MAP_PRIVATE | MAP_ANONYMOUS;
  if (wanted) flags |= MAP_FIXED_NOREPLACE;
  void* region = mmap(reinterpret_cast<void*>(wanted), bytes, PROT_READ | PROT_WRITE, flags, -1, 0);
  if (region == MAP_FAILED) {
    SetLastError(errno == ENOMEM ? ERROR_NOT_ENOUGH_MEMORY : ERROR_INVALID_ADDRESS);
    return nullptr;
  }
  // A kernel without the no-replace flag takes the address as a hint only.
  if (wanted && reinterpret_cast<uintptr_t>(region) != wanted) {
    munmap(region, bytes);
    SetLastError(ERROR_INVALID_ADDRESS);
    return nullptr;
  }
  Record(region, bytes);
  return region;
}

BOOL WINAPI VirtualFree(LPVOID lpAddress, SIZE_T dwSize, DWORD dwFreeType) {
  if (!lpAddress || dwSize != 0 || dwFreeType != MEM_RELEASE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  size_t bytes = 0;
  {
    std::lock_guard<std::mutex> hold(g_reservedRegionsLock);
    auto found = Regions().find(reinterpret_cast<uintptr_t>(lpAddress));
    if (found == Regions().end()) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return FALSE;
    }
    bytes = found->second;
    Regions().erase(found);
  }
  munmap(lpAddress, bytes);
  return TRUE;
}
