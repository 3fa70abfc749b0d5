// Global, local and process-heap blocks. Every live block is recorded, so a
// stale or foreign handle is refused instead of freeing memory it does not
// own. Global and local memory are one heap, as on 32- and 64-bit Windows.
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>
#include "fresh_pages.h"
#include "winbase.h"
#include "winmem.h"

namespace zolp {

namespace {

enum class Kind { Global,
                  Heap };

struct Block {
  void* data = nullptr;
  SIZE_T size = 0;      // the size the caller asked for
  SIZE_T capacity = 0;  // bytes allocated (at least 1)
  bool moveable = false;
  UINT locks = 0;
  Kind kind = Kind::Global;
};

std::mutex g_block_table_lock;
// Keyed by the block's handle: its address for fixed and heap blocks, a
// token address of its own for moveable blocks.
std::unordered_map<uintptr_t, Block>& Blocks() {
  static auto* blocks = new std::unordered_map<uintptr_t, Block>();
  return *blocks;
}

int g_processHeap;  // its address is the process heap's handle

Block* Find(const void* handle, Kind kind) {
  auto it = Blocks().find(reinterpret_cast<uintptr_t>(handle));
  if (it == Blocks().end() || it->second.kind != kind) return nullptr;
  return &it->second;
}

// Records a block under its handle; false, with the last error set, when the
// record itself cannot be allocated.
bool Record(uintptr_t handle, const Block& block) {
  try {
    Blocks()[handle] = block;
    return true;
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
}

// A large zeroed block is about to be written: its fresh pages come in at
// once rather than a fault at a time.
void* Allocate(SIZE_T size, bool zero) {
  SIZE_T capacity = size ? size : 1;
  if (!zero) return std::malloc(capacity);
  void* data = std::calloc(1, capacity);
  if (data) PopulatePages(data, capacity);
  return data;
}

void* NewBlock(Kind kind, SIZE_T size, bool moveable, bool zero) {
  void* data = Allocate(size, zero);
  if (!data) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  void* handle = data;
  if (moveable) {
    handle = std::malloc(1);
    if (!handle) {
      std::free(data);
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
  }
  std::lock_guard<std::mutex> guard(g_block_table_lock);
  Block b;
  b.data = data;
  b.size = size;
  b.capacity = size ? size : 1;
  b.moveable = moveable;
  b.kind = kind;
  // Recording the block may itself run out of memory: the caller, C code,
  // gets the failure answer, not an exception, and nothing is kept.
  if (!Record(reinterpret_cast<uintptr_t>(handle), b)) {
    std::free(data);
    if (moveable) std::free(handle);
    return nullptr;
  }
  return handle;
}

bool FreeBlock(const void* handle, Kind kind) {
  std::lock_guard<std::mutex> guard(g_block_table_lock);
  Block* b = Find(handle, kind);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  std::free(b->data);
  if (b->moveable) std::free(const_cast<void*>(handle));
  Blocks().erase(reinterpret_cast<uintptr_t>(handle));
  return true;
}

// Resizes a block. A block may move only when mayMove; otherwise it can
// only shrink or grow within what was allocated. Returns the new handle.
void* ResizeBlock(void* handle, Kind kind, SIZE_T size, bool mayMove, bool zero) {
  std::lock_guard<std::mutex> guard(g_block_table_lock);
  Block* b = Find(handle, kind);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  SIZE_T old = b->size;
  if (size <= b->capacity) {
    if (zero && size > old) std::memset(static_cast<char*>(b->data) + old, 0, size - old);
    b->size = size;
    return handle;
  }
  if (!mayMove && !b->moveable) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  void* data = std::malloc(size);
  if (!data) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::memcpy(data, b->data, old);
  if (zero) std::memset(static_cast<char*>(data) + old, 0, size - old);
  Block moved = *b;
  moved.data = data;
  moved.size = moved.capacity = size;
  if (moved.moveable) {
    std::free(b->data);
    *b = moved;
    return handle;
  }
  // The new address is recorded before the old block goes, so a failure
  // leaves the caller's block as it was.
  void* previous = b->data;
  if (!Record(reinterpret_cast<uintptr_t>(data), moved)) {
    std::free(data);
    return nullptr;
  }
  std::free(previous);
  Blocks().erase(reinterpret_cast<uintptr_t>(handle));
  return data;
}

}  // namespace

}  // namespace zolp

using zolp::Kind;

HGLOBAL WINAPI GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
  return zolp::NewBlock(Kind::Global, dwBytes, (uFlags & GMEM_MOVEABLE) != 0, (uFlags & GMEM_ZEROINIT) != 0);
}

HGLOBAL WINAPI GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags) {
  if (uFlags & GMEM_MODIFY) {
    // Turning fixed blocks into moveable ones and back is not offered.
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return zolp::ResizeBlock(hMem, Kind::Global, dwBytes, (uFlags & GMEM_MOVEABLE) != 0, (uFlags & GMEM_ZEROINIT) != 0);
}

HGLOBAL WINAPI GlobalFree(HGLOBAL hMem) {
  if (!hMem) return nullptr;
  return zolp::FreeBlock(hMem, Kind::Global) ? nullptr : hMem;
}

LPVOID WINAPI GlobalLock(HGLOBAL hMem) {
  std::lock_guard<std::mutex> guard(zolp::g_block_table_lock);
  zolp::Block* b = zolp::Find(hMem, Kind::Global);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (b->moveable) ++b->locks;
  return b->data;
}

BOOL WINAPI GlobalUnlock(HGLOBAL hMem) {
  std::lock_guard<std::mutex> guard(zolp::g_block_table_lock);
  zolp::Block* b = zolp::Find(hMem, Kind::Global);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!b->moveable) return TRUE;
  if (b->locks == 0) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  if (--b->locks == 0) {
    SetLastError(NO_ERROR);
    return FALSE;
  }
  return TRUE;
}

SIZE_T WINAPI GlobalSize(HGLOBAL hMem) {
  std::lock_guard<std::mutex> guard(zolp::g_block_table_lock);
  zolp::Block* b = zolp::Find(hMem, Kind::Global);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return b->size;
}

HLOCAL WINAPI LocalAlloc(UINT uFlags, SIZE_T uBytes) { return GlobalAlloc(uFlags, uBytes); }
HLOCAL WINAPI LocalReAlloc(HLOCAL hMem, SIZE_T uBytes, UINT uFlags) { return GlobalReAlloc(hMem, uBytes, uFlags); }
HLOCAL WINAPI LocalFree(HLOCAL hMem) { return GlobalFree(hMem); }
LPVOID WINAPI LocalLock(HLOCAL hMem) { return GlobalLock(hMem); }
BOOL WINAPI LocalUnlock(HLOCAL hMem) { return GlobalUnlock(hMem); }
SIZE_T WINAPI LocalSize(HLOCAL hMem) { return GlobalSize(hMem); }

HANDLE WINAPI GetProcessHeap(void) { return &zolp::g_processHeap; }

namespace {
bool IsProcessHeap(HANDLE hHeap) {
  if (hHeap == &zolp::g_processHeap) return true;
  SetLastError(ERROR_INVALID_HANDLE);
  return false;
}
}  // namespace

LPVOID WINAPI HeapAlloc(HANDLE hHeap, DWORD dwFlags, SIZE_T dwBytes) {
  if (!IsProcessHeap(hHeap)) return nullptr;
  return zolp::NewBlock(Kind::Heap, dwBytes, false, (dwFlags & HEAP_ZERO_MEMORY) != 0);
}

LPVOID WINAPI HeapReAlloc(HANDLE hHeap, DWORD dwFlags, LPVOID lpMem, SIZE_T dwBytes) {
  if (!IsProcessHeap(hHeap)) return nullptr;
  return zolp::ResizeBlock(lpMem, Kind::Heap, dwBytes, (dwFlags & HEAP_REALLOC_IN_PLACE_ONLY) == 0,
                           (dwFlags & HEAP_ZERO_MEMORY) != 0);
}

BOOL WINAPI HeapFree(HANDLE hHeap, DWORD, LPVOID lpMem) {
  if (!IsProcessHeap(hHeap)) return FALSE;
  if (!lpMem) return TRUE;
  return zolp::FreeBlock(lpMem, Kind::Heap);
}

SIZE_T WINAPI HeapSize(HANDLE hHeap, DWORD, LPCVOID lpMem) {
  if (!IsProcessHeap(hHeap)) return SIZE_T(-1);
  std::lock_guard<std::mutex> guard(zolp::g_block_table_lock);
  zolp::Block* b = zolp::Find(lpMem, Kind::Heap);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return SIZE_T(-1);
  }
  return b->size;
}
