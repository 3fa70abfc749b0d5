// Fresh anonymous memory faults its pages in one at a time on first touch,
// which a virtual machine makes dear; populating a large range in one call
// costs about half as much. A hint only: memory the kernel will not populate
// (an older kernel, a mapped view) is left to fault as before.
#pragma once
#include <cstddef>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace zolp {

// Below this the call costs more than the faults it saves.
constexpr size_t kPopulateWorthIt = 64 * 1024;

// Populates the whole pages inside [memory, memory + bytes) for writing.
inline void PopulatePages(void* memory, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  if (bytes < kPopulateWorthIt) return;
  static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
  uintptr_t begin = (uintptr_t(memory) + page - 1) & ~(page - 1);
  uintptr_t end = (uintptr_t(memory) + bytes) & ~(page - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
  (void)memory;
  (void)bytes;
#endif
}

}  // namespace zolp
