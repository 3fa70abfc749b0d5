// The process list of loaded description blocks and the road of a context to
// its block: the list, the cache file, the compiler.
#include "description/cache/cache.h"
#include <cstdlib>
#include <cstring>
#include <mutex>
#include "description/compiler/description_compiler.h"
#include "settings/context/context.h"
#include "settings/library/common_services.h"
#include "settings/text/wide_text.h"

namespace {

struct DescriptionCacheList {
  uint32_t count;
  DescriptionCacheEntry* first;
  DescriptionCacheEntry* last;
};

DescriptionCacheList gCacheList;
// Null until the first entry is added.
DescriptionCacheList* gCacheListInUse = nullptr;

// The list is shared by every thread of the process (compiles run under the
// same lock, though each has its own parse context). The settings mutex serializes processes, but a context opened
// without it (flag 0x100) must still not meet another thread in them.
std::mutex& CacheListLock() {
  static std::mutex lock;
  return lock;
}

// The list key of a data-file path. A path too short to have 8 characters
// before its last 4 is keyed by all of it, so that its block is listed (and
// freed at the end) like any other instead of being compiled at every open.
void MakeKey(const WCHAR* path, WCHAR key[kCacheKeyBackChars], uint16_t* wholePath) {
  std::memset(key, 0, kCacheKeyBackChars * sizeof(WCHAR));
  size_t n = WideLength(path);
  if (n >= size_t(kCacheKeyBackChars)) {
    std::memcpy(key, path + n - kCacheKeyBackChars, kCacheKeyChars * sizeof(WCHAR));
    *wholePath = 0;
  } else {
    std::memcpy(key, path, n * sizeof(WCHAR));
    *wholePath = 1;
  }
}

bool SameKey(const DescriptionCacheEntry* entry, const WCHAR key[kCacheKeyBackChars], uint16_t wholePath) {
  return entry->wholePathKey == wholePath && std::memcmp(entry->key, key, sizeof(entry->key)) == 0;
}

// Version texts compared without regard to case (at most 16 units each).
bool SameVersion(const WCHAR* a, const WCHAR* b) {
  for (int i = 0; i < 16; ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    if (a[i] == 0) return true;
  }
  return true;
}

// The version this build accepts: slot 57 of the model information.
const WCHAR* ExpectedVersion(const SettingsContext* ctx) {
  const ModelInfo* model = ctx && ctx->modelInfo ? ctx->modelInfo : GetSettingsCatalogue()->modelInfo;
  return model->descriptionVersion ? model->descriptionVersion : u"";
}

// The version text at the head of a block, copied out (the block may be a
// stored one that is read byte by byte).
void BlockVersion(const BYTE* block, WCHAR out[16]) {
  std::memcpy(out, block, 16 * sizeof(WCHAR));
  out[15] = 0;
}

}  // namespace

DescriptionBlock* LookupDescriptionCache(const WCHAR* path) {
  if (!path || !gCacheListInUse) return nullptr;
  WCHAR key[kCacheKeyBackChars];
  uint16_t whole = 0;
  MakeKey(path, key, &whole);
  for (DescriptionCacheEntry* e = gCacheList.first; e; e = e->next)
    if (SameKey(e, key, whole)) return e->block;
  return nullptr;
}

int AddDescriptionCacheEntry(DescriptionBlock* block, const WCHAR* path) {
  if (!block || !path) return 0;
  auto* entry = static_cast<DescriptionCacheEntry*>(std::calloc(1, sizeof(DescriptionCacheEntry)));
  if (!entry) return 0;
  entry->useMark = 1;
  entry->block = block;
  MakeKey(path, entry->key, &entry->wholePathKey);
  if (gCacheList.last) gCacheList.last->next = entry;
  else gCacheList.first = entry;
  gCacheList.last = entry;
  gCacheList.count++;
  gCacheListInUse = &gCacheList;
  return 1;
}

void FreeDescriptionCache() {
  std::lock_guard<std::mutex> guard(CacheListLock());
  for (DescriptionCacheEntry* e = gCacheList.first; e;) {
    DescriptionCacheEntry* next = e->next;
    FreeDescriptionBlock(e->block);
    std::free(e);
    e = next;
  }
  gCacheList = {};
  gCacheListInUse = nullptr;
}

DescriptionBlock* CompileDescription(SettingsContext* ctx, const WCHAR* path, BOOL writeAllowed) {
  // Read before the compile reads the file: a data file changed meanwhile
  // is newer than the cache file this time vouches for.
  FILETIME dataTime{};
  const BOOL timed = ReadLastWriteTime(path, &dataTime);
  ParseContext* parsed = CompileDescriptionFile(path);
  if (!parsed) return nullptr;
  BYTE* block = LayOutDescriptionBlock(parsed);
  if (!block) return nullptr;
  WCHAR version[16];
  BlockVersion(block, version);
  if (writeAllowed && (!ctx || SameVersion(version, ExpectedVersion(ctx))))
    WriteDescriptionCacheFile(block, path, timed ? &dataTime : nullptr);
  RelocateDescriptionBlock(block);
  return reinterpret_cast<DescriptionBlock*>(block);
}

DescriptionBlock* GetDescriptionBlock(SettingsContext* ctx) {
  if (!ctx) return nullptr;
  GetCommonServices().lockSettingsMutex(ctx);
  DescriptionBlock* result = nullptr;
  {
    std::lock_guard<std::mutex> guard(CacheListLock());
    WCHAR* path = GetDriverDataFilePath(ctx->secondHandle);
    if (path) result = LookupDescriptionCache(path);
    if (path && !result) {
      BOOL writeAllowed = TRUE;
      if (BYTE* stored = LoadDescriptionCacheFile(path)) {  // relocated
        WCHAR dataVersion[16] = {};
        ProbeDescriptionFileVersion(path, dataVersion);
        dataVersion[15] = 0;
        if (!SameVersion(dataVersion, ExpectedVersion(ctx))) writeAllowed = FALSE;
        WCHAR cacheVersion[16];
        BlockVersion(stored, cacheVersion);
        if (writeAllowed && SameVersion(cacheVersion, dataVersion)) {
          result = reinterpret_cast<DescriptionBlock*>(stored);
        } else {
          FreeDescriptionBlock(stored);
          DeleteDescriptionCacheFile(path);
        }
      }
      if (!result) result = CompileDescription(ctx, path, writeAllowed);
      // A block that cannot be listed would never be freed: without the
      // memory for its entry the context goes without.
      if (result && !AddDescriptionCacheEntry(result, path)) {
        FreeDescriptionBlock(result);
        result = nullptr;
      }
    }
    std::free(path);
  }
  GetCommonServices().unlockSettingsMutex(ctx);
  return result;
}
