// Blocks whose address fits in 32 bits: the query interface hands some
// addresses back in a 32-bit answer.
#include "exclude/support/query_support.h"

namespace {

// The walk starts above the first 256 MB, where a process keeps its own
// image and early mappings, and steps by the allocation granularity.
constexpr uintptr_t kFirstAddress = 0x10000000;
constexpr uintptr_t kEndAddress = 0x100000000;
constexpr uintptr_t kStep = 0x10000;

}  // namespace

void* AllocateBelow4GB(size_t bytes) {
  if (bytes == 0 || bytes >= kEndAddress - kFirstAddress) return nullptr;
  for (uintptr_t at = kFirstAddress; at + bytes <= kEndAddress; at += kStep) {
    void* block = VirtualAlloc(reinterpret_cast<void*>(at), bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (block) return block;
    if (GetLastError() != ERROR_INVALID_ADDRESS) return nullptr;
  }
  return nullptr;
}

void FreeBelow4GB(void* block) {
  if (block) VirtualFree(block, 0, MEM_RELEASE);
}
