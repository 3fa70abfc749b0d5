// The device pool: every allocation of a device record, freed at once with
// the record. Blocks come from the global heap and are not zero-filled.
#pragma once
#include <windows.h>

struct DevicePoolBlock;

struct DevicePool {
  DevicePoolBlock* head;  // null when empty
};

// A new, empty pool (an 8-byte global-heap block); null without memory.
DevicePool* CreateDevicePool();
// Frees every block of the pool, then the pool.
void DestroyDevicePool(DevicePool* pool);
// A payload of `size` bytes owned by the pool, or null.
void* DevicePoolAlloc(DevicePool* pool, SIZE_T size);
// Frees the block whose payload this is; a pointer the pool does not hold is
// ignored.
void DevicePoolFree(DevicePool* pool, void* payload);
