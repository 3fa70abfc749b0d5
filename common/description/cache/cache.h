// The compiled-description cache: a settings context gets its option model
// from the process list of loaded blocks, else from the cache file beside
// the printer's data file (extension "BCS"), else from the compiler, which
// then writes the cache file for the next process.
#pragma once
#include <windows.h>
#include <cstddef>
#include <cstdint>
#include "description/block/description_block.h"

struct SettingsContext;

// Wide characters of the cache-file name buffer.
constexpr int kCacheFileNameChars = 264;
// Characters of the process-list key, taken this many before the path's end.
constexpr int kCacheKeyChars = 8;
constexpr int kCacheKeyBackChars = 12;

// One loaded block of the process list.
struct DescriptionCacheEntry {
  DescriptionCacheEntry* next;
  uint16_t useMark;  // 1 from the entry's making on
  DescriptionBlock* block;
  // The 8 characters before the last 4 of the data-file path (the file's
  // 8.3 base name), or the whole path when it is shorter than 12.
  WCHAR key[kCacheKeyBackChars];
  uint16_t wholePathKey;
};

// The context's option model (relocated, owned by the process list), or null
// when the printer has no data file or it cannot be compiled. Runs under the
// settings mutex (unless the context skips it) and the list's own lock.
DescriptionBlock* GetDescriptionBlock(SettingsContext* ctx);
// Frees every listed block and entry; at process detach.
void FreeDescriptionCache();

// Inner steps. The list ones expect the caller to hold the list's lock.
DescriptionBlock* LookupDescriptionCache(const WCHAR* path);
// 1 when listed; 0 without memory (the caller still owns the block).
int AddDescriptionCacheEntry(DescriptionBlock* block, const WCHAR* path);
// The cache file's path: the text after the path's last "." replaced by
// "BCS" (or ".BCS" appended); FALSE when it does not fit the buffer.
BOOL MakeDescriptionCacheFileName(WCHAR out[kCacheFileNameChars], const WCHAR* path);
// The block of a fresh, sound cache file of the data file, checked and
// relocated, a new allocation (FreeDescriptionBlock); null for a missing,
// stale or unsound file.
BYTE* LoadDescriptionCacheFile(const WCHAR* path);
// Frees a description block: one read from a cache file, or one compiled
// (a plain allocation).
void FreeDescriptionBlock(void* block);
void DeleteDescriptionCacheFile(const WCHAR* path);
// Writes a stored block to the cache file of the data file: into a new file
// of its own in the same folder, then renamed over the cache file. The block
// is followed by its tail: the block format and the block's checksum.
// dataTime (read, may be null): the data file's last-write time, read before
// the block was compiled from it; a cache file that holds the block already
// is not written, but is given that time when it is older.
void WriteDescriptionCacheFile(const BYTE* block, const WCHAR* path, const FILETIME* dataTime = nullptr);
// The last-write time of an existing file, opened for shared reading.
BOOL ReadLastWriteTime(const WCHAR* path, FILETIME* time);
// What follows the stored block in a cache file. A file whose tail does not
// name this format or whose block does not give the checksum is rebuilt.
struct DescriptionCacheTail {
  uint32_t storedFormat;  // kStoredDescriptionFormat
  uint32_t zero;
  uint64_t checksum;  // StoredBlockChecksum of the block's bytes
};
static_assert(sizeof(DescriptionCacheTail) == 16 && offsetof(DescriptionCacheTail, checksum) == 8);
// A checksum of stored bytes that any change of a run of bytes changes.
uint64_t StoredBlockChecksum(const BYTE* bytes, uint64_t size);
// Compiles the data file into a relocated block; writes the cache file when
// allowed and the block carries the expected version (any version without a
// context). Null when the compile fails.
DescriptionBlock* CompileDescription(SettingsContext* ctx, const WCHAR* path, BOOL writeAllowed);

// A copy of bytes that hold a sound stored block (sizes, offsets, lists,
// texts, counts and constraint code checked), or null. Not relocated.
BYTE* CopySoundStoredBlock(const BYTE* bytes, uint64_t size);
// The same copy relocated by the walk that checks it, or null.
BYTE* CopyRelocatedSoundBlock(const BYTE* bytes, uint64_t size);
// Checks a block in memory of its own (read from outside, never a view that
// could change under the walk) and relocates it in the same walk; FALSE when
// it is unsound, and then of no further use. scratch: as for
// CheckAndRelocateStoredBlock.
BOOL RelocateSoundStoredBlock(BYTE* block, uint64_t size, BYTE* scratch = nullptr, size_t scratchBytes = 0);
// A sound block whose every node reads its value data as what the layout
// stored there: a plain node's by its own type, a node that shares it by the
// sharing node's type.
BOOL IsStoredValueDataConsistent(const BYTE* block, uint64_t size);
// A sound block whose constraint code (of its sets, alerts, rules and
// templates) validates: whole cells, an end cell, operands for every operator.
BOOL IsStoredConstraintCodeSound(const BYTE* block, uint64_t size);
