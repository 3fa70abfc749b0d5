// The one allocator pair of blocks handed out as Windows would.
#include "settings/library/global_memory.h"

void* AllocZeroed(SIZE_T bytes) { return GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, bytes); }

void FreeZeroed(void* block) {
  if (block) GlobalFree(block);
}
