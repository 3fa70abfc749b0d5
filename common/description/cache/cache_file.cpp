// The cache file beside the data file: its name, its freshness by
// modification time, loading it through one open and one read of the whole
// file, deleting it, and writing it so that no reader ever sees half a file.
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>
#include <zolp_file_replace.h>
#include "description/cache/cache.h"
#include "description/compiler/compiler_private.h"
#include "description/compiler/description_compiler.h"
#include "settings/text/wide_text.h"

BOOL ReadLastWriteTime(const WCHAR* path, FILETIME* time) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  BOOL ok = GetFileTime(file, nullptr, nullptr, time) != 0;
  CloseHandle(file);
  return ok;
}

namespace {

// Blocks at least this large are read into large pages: a first load then
// pays one large page instead of a fault and a first touch for every small
// one, which on a virtual machine cost more than the whole large page.
constexpr size_t kLargeBlockBytes = 256 * 1024;

// The blocks that live in large pages, so that each goes back the way it came:
// made with the first such block, let go with the last (a library unloaded
// takes no table with it that nothing could reach).
std::mutex& LargeBlocksLock() {
  static std::mutex lock;
  return lock;
}
std::unordered_set<void*>* gLargeBlocks = nullptr;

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
        if (!gLargeBlocks) gLargeBlocks = new (std::nothrow) std::unordered_set<void*>();
        if (gLargeBlocks && gLargeBlocks->insert(block).second) {
          *spare = bytes - size;
          return static_cast<BYTE*>(block);
        }
        VirtualFree(block, 0, MEM_RELEASE);
      }
    }
  }
  return static_cast<BYTE*>(std::malloc(size));
}

// The whole of an open cache file read into memory of its own, its tail
// held against the block, checked and relocated there (so that a file
// changed while it is read cannot pass the check with one content and be
// used with another); null when unsound.
BYTE* ReadSoundBlock(HANDLE file) {
  DWORD high = 0;
  DWORD fileSize = GetFileSize(file, &high);
  if (fileSize == INVALID_FILE_SIZE || high != 0 || fileSize <= kDescriptionHeaderSize + sizeof(DescriptionCacheTail) ||
      fileSize >= kMaxBlockBytes)
    return nullptr;
  const DWORD size = fileSize - DWORD(sizeof(DescriptionCacheTail));
  size_t spare = 0;
  // The tail is read behind the block, into the same memory.
  BYTE* block = AllocateStoredBlock(fileSize, &spare);
  if (!block) return nullptr;
  spare += sizeof(DescriptionCacheTail);
  DWORD read = 0;
  bool whole = ReadFile(file, block, fileSize, &read, nullptr) && read == fileSize;
  DescriptionCacheTail tail{};
  if (whole) std::memcpy(&tail, block + size, sizeof tail);
  // A damaged byte that still forms a sound block must not change the model.
  bool intact = whole && tail.storedFormat == kStoredDescriptionFormat && tail.zero == 0 &&
                tail.checksum == StoredBlockChecksum(block, size);
  // The check's map goes in the spare bytes of the block's pages when it
  // fits there (behind the file's bytes, which the read cannot pass).
  BYTE* scratch = spare >= StoredBlockScratchBytes(size) ? block + size : nullptr;
  if (intact) std::memset(block + size, 0, sizeof tail);
  if (!intact || !RelocateSoundStoredBlock(block, size, scratch, scratch ? spare : 0)) {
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
    if (gLargeBlocks && gLargeBlocks->erase(block)) {
      VirtualFree(block, 0, MEM_RELEASE);
      if (gLargeBlocks->empty()) {
        delete gLargeBlocks;
        gLargeBlocks = nullptr;
      }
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

void WriteDescriptionCacheFile(const BYTE* block, const WCHAR* path, const FILETIME* dataTime) {
  WCHAR cacheName[kCacheFileNameChars];
  if (!block || !MakeDescriptionCacheFileName(cacheName, path)) return;
  uint32_t size = LoadRecord<uint32_t>(block + offsetof(DescriptionBlock, totalSize));
  std::vector<BYTE> file(size_t(size) + sizeof(DescriptionCacheTail));
  std::memcpy(file.data(), block, size);
  const DescriptionCacheTail tail{kStoredDescriptionFormat, 0, StoredBlockChecksum(block, size)};
  std::memcpy(file.data() + size, &tail, sizeof tail);
  // Written beside the cache file and renamed over it once whole; a link
  // planted under either name is replaced, never written through. A file
  // that holds these bytes already is left as it is, but made as new as the
  // data file it was compiled from: else a data file copied in again with
  // the same bytes would leave it stale, and every process would compile.
  ZolpReplaceFileContentFromW(cacheName, file.data(), DWORD(file.size()), dataTime);
}

uint64_t StoredBlockChecksum(const BYTE* bytes, uint64_t size) {
  // Each step is a bijection of the running value, so a changed word always
  // changes the result; a length is mixed in first.
  uint64_t h = 0x9E3779B97F4A7C15ull ^ size;
  auto mix = [&h](uint64_t word) {
    h = (h ^ word) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 29;
  };
  uint64_t at = 0;
  for (; at + 8 <= size; at += 8) mix(LoadRecord<uint64_t>(bytes + at));
  uint64_t last = 0;
  std::memcpy(&last, bytes + at, size_t(size - at));
  mix(last);
  return h;
}
