// Pages of the process's address space, reserved and committed in one call.
// Each live region is recorded with its size, so a release needs only the
// address and a foreign address is refused.
#include <sys/mman.h>
#include <cerrno>
#include <mutex>
#include <unordered_map>
#include "winbase.h"
#include "winfile.h"
#include "winmem.h"

namespace {

constexpr uintptr_t kGranularity = 0x10000;
constexpr uintptr_t kPageBytes = 0x1000;

std::mutex g_lock;
std::unordered_map<uintptr_t, size_t>& Regions() {
  static auto* regions = new std::unordered_map<uintptr_t, size_t>();
  return *regions;
}

}  // namespace

LPVOID WINAPI VirtualAlloc(LPVOID lpAddress, SIZE_T dwSize, DWORD flAllocationType, DWORD flProtect) {
  if (dwSize == 0 || (flAllocationType & (MEM_COMMIT | MEM_RESERVE)) != (MEM_COMMIT | MEM_RESERVE) ||
      flProtect != PAGE_READWRITE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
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
  std::lock_guard<std::mutex> hold(g_lock);
  Regions()[reinterpret_cast<uintptr_t>(region)] = bytes;
  return region;
}

BOOL WINAPI VirtualFree(LPVOID lpAddress, SIZE_T dwSize, DWORD dwFreeType) {
  if (!lpAddress || dwSize != 0 || dwFreeType != MEM_RELEASE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  size_t bytes = 0;
  {
    std::lock_guard<std::mutex> hold(g_lock);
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
