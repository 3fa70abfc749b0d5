// The cache file beside the data file: its name, its freshness by
// modification time, loading it through one open and one read of the whole
// file, deleting it, and writing it so that no reader ever sees half a file.
#include <zolp_file_replace.h>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_set>
#include "description/cache.h"
#include "description/compiler_private.h"
#include "description/description_compiler.h"

namespace {

size_t WideLength(const WCHAR* text) {
  size_t n = 0;
  while (text[n]) ++n;
  return n;
}

// The last-write time of an existing file opened for shared reading.
bool ReadLastWriteTime(const WCHAR* path, FILETIME* time) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = GetFileTime(file, nullptr, nullptr, time) != 0;
  CloseHandle(file);
  return ok;
}

// Blocks at least this large are read into large pages: a first load then
// pays one large page instead of a fault and a first touch for every small
// one, which on a virtual machine cost more than the whole large page.
constexpr size_t kLargeBlockBytes = 256 * 1024;

// The blocks that live in large pages, so that each goes back the way it came.
std::mutex& LargeBlocksLock() {
  static std::mutex lock;
  return lock;
}
std::unordered_set<void*>& LargeBlocks() {
  static auto* blocks = new std::unordered_set<void*>();  // used until the process ends
  return *blocks;
}

// Memory for a block of `size` read from a file; *spare gets the zero-filled
// bytes after it that the block's pages hold anyway (none for a plain
// allocation).
BYTE* AllocateStoredBlock(size_t size, size_t* spare) {
  *spare = 0;
  if (size >= kLargeBlockBytes) {
    if (SIZE_T large = GetLargePageMinimum()) {
      SIZE_T bytes = (size + large - 1) / large * large;
      if (void* block = VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE | MEM_LARGE_PAGES, PAGE_READWRITE)) {
        std::lock_guard<std::mutex> guard(LargeBlocksLock());
        if (LargeBlocks().insert(block).second) {
          *spare = bytes - size;
          return static_cast<BYTE*>(block);
        }
        VirtualFree(block, 0, MEM_RELEASE);
      }
    }
  }
  return static_cast<BYTE*>(std::malloc(size));
}

// The whole of an open cache file read into memory of its own, checked and
// relocated there (so that a file changed while it is read cannot pass the
// check with one content and be used with another); null when unsound.
BYTE* ReadSoundBlock(HANDLE file) {
  DWORD high = 0;
  DWORD size = GetFileSize(file, &high);
  if (size == INVALID_FILE_SIZE || high != 0 || size <= kDescriptionHeaderSize || size >= kMaxBlockBytes)
    return nullptr;
  size_t spare = 0;
  BYTE* block = AllocateStoredBlock(size, &spare);
  if (!block) return nullptr;
  // The check's map goes in the spare bytes of the block's pages when it
  // fits there (behind the file's bytes, which the read cannot pass).
  BYTE* scratch = spare >= StoredBlockScratchBytes(size) ? block + size : nullptr;
  DWORD read = 0;
  if (!ReadFile(file, block, size, &read, nullptr) || read != size ||
      !RelocateSoundStoredBlock(block, size, scratch, scratch ? spare : 0)) {
    FreeDescriptionBlock(block);
    return nullptr;
  }
  return block;
}

}  // namespace

void FreeDescriptionBlock(void* block) {
  if (!block) return;
  {
    std::lock_guard<std::mutex> guard(LargeBlocksLock());
    if (LargeBlocks().erase(block)) {
      VirtualFree(block, 0, MEM_RELEASE);
      return;
    }
  }
  std::free(block);
}

BOOL MakeDescriptionCacheFileName(WCHAR out[kCacheFileNameChars], const WCHAR* path) {
  if (!out || !path) return FALSE;
  size_t n = WideLength(path);
  size_t dot = n;
  for (size_t i = n; i-- > 0;)
    if (path[i] == u'.') {
      dot = i;
      break;
    }
  // Up to and with the dot, then "BCS" and the terminator.
  if (dot + 1 + 3 + 1 > size_t(kCacheFileNameChars)) return FALSE;
  std::memcpy(out, path, dot * sizeof(WCHAR));
  out[dot] = u'.';
  std::memcpy(out + dot + 1, u"BCS", 4 * sizeof(WCHAR));
  return TRUE;
}

BYTE* LoadDescriptionCacheFile(const WCHAR* path) {
  WCHAR cacheName[kCacheFileNameChars];
  if (!MakeDescriptionCacheFileName(cacheName, path)) return nullptr;
  FILETIME dataTime{}, cacheTime{};
  if (!ReadLastWriteTime(path, &dataTime)) return nullptr;
  // The cache file is opened once: its time and its bytes come from one file.
  HANDLE cache = CreateFileW(cacheName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                             nullptr);
  if (cache == INVALID_HANDLE_VALUE) return nullptr;
  // Older than the data file: stale. Equal times count as fresh.
  bool fresh = GetFileTime(cache, nullptr, nullptr, &cacheTime) && CompareFileTime(&cacheTime, &dataTime) >= 0;
  BYTE* block = fresh ? ReadSoundBlock(cache) : nullptr;
  CloseHandle(cache);
  return block;
}

void DeleteDescriptionCacheFile(const WCHAR* path) {
  WCHAR cacheName[kCacheFileNameChars];
  if (MakeDescriptionCacheFileName(cacheName, path)) DeleteFileW(cacheName);
}

void WriteDescriptionCacheFile(const BYTE* block, const WCHAR* path) {
  WCHAR cacheName[kCacheFileNameChars];
  if (!block || !MakeDescriptionCacheFileName(cacheName, path)) return;
  uint32_t size = LoadRecord<uint32_t>(block + offsetof(DescriptionBlock, totalSize));
  // Written beside the cache file and renamed over it once whole; a link
  // planted under either name is replaced, never written through.
  ZolpReplaceFileContentW(cacheName, block, size);
}
