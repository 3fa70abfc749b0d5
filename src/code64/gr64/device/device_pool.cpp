// The device pool: a singly linked list of global-heap blocks, each an
// 8-byte link followed by the payload.
#include "gr64/device/device_pool.h"

// Each new block goes to the head of the list and hands out the address just past its link. That
// address is the only identity a payload has: freeing one searches the list for it, while
// destroying the pool releases whatever is still linked.
struct DevicePoolBlock {
  DevicePoolBlock* next;
};
static_assert(sizeof(DevicePoolBlock) == 8 && sizeof(DevicePool) == 8);

DevicePool* CreateDevicePool() {
  auto* pool = static_cast<DevicePool*>(GlobalAlloc(GMEM_FIXED, sizeof(DevicePool)));
  if (pool) pool->head = nullptr;
  return pool;
}

void DestroyDevicePool(DevicePool* pool) {
  if (!pool) return;
  for (DevicePoolBlock* b = pool->head; b;) {
    DevicePoolBlock* next = b->next;
    GlobalFree(b);
    b = next;
  }
  GlobalFree(pool);
}

void* DevicePoolAlloc(DevicePool* pool, SIZE_T size) {
  if (!pool || size > SIZE_T(-1) - sizeof(DevicePoolBlock)) return nullptr;
  auto* block = static_cast<DevicePoolBlock*>(GlobalAlloc(GMEM_FIXED, sizeof(DevicePoolBlock) + size));
  if (!block) return nullptr;
  block->next = pool->head;
  pool->head = block;
  return block + 1;
}

void DevicePoolFree(DevicePool* pool, void* payload) {
  if (!pool || !payload) return;
  // Holding the address of the link lets one assignment unlink the first block and a later one
  // alike.
  for (DevicePoolBlock** link = &pool->head; *link; link = &(*link)->next) {
    if (*link + 1 == payload) {
      DevicePoolBlock* block = *link;
      *link = block->next;
      GlobalFree(block);
      return;
    }
  }
}
