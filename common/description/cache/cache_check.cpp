// The checks a cache file passes before its block is relocated. The file is
// outside input: anything could have written it. Besides the structure
// (sizes, offsets, records, texts, list ends, counts), value data is held to
// what its readers take it for and the constraint code to what the compiler
// accepts, so that the evaluator only ever runs code the compiler could have
// made; all in one walk of the block.
#include <cstdlib>
#include <cstring>
#include "description/cache/cache.h"
#include "description/compiler/compiler_private.h"

namespace {

constexpr unsigned kCacheFileChecks = kStoredBlockCheckCode | kStoredBlockCheckValueData;

}  // namespace

BOOL IsStoredValueDataConsistent(const BYTE* block, uint64_t size) {
  return CheckStoredDescriptionBlock(block, size, kStoredBlockCheckValueData);
}

BOOL IsStoredConstraintCodeSound(const BYTE* block, uint64_t size) {
  return CheckStoredDescriptionBlock(block, size, kStoredBlockCheckCode);
}

namespace {

// Checked on a copy, so that a file changed while it is read cannot pass the
// check with one content and be relocated with another.
BYTE* CopyChecked(const BYTE* bytes, uint64_t size, bool relocate) {
  if (!bytes || size <= kDescriptionHeaderSize || size >= kMaxBlockBytes) return nullptr;
  if (LoadRecord<uint32_t>(bytes + offsetof(DescriptionBlock, totalSize)) != size) return nullptr;
  auto* block = static_cast<BYTE*>(std::malloc(size_t(size)));
  if (!block) return nullptr;
  std::memcpy(block, bytes, size_t(size));
  bool sound = relocate ? RelocateSoundStoredBlock(block, size) != 0
                        : CheckStoredDescriptionBlock(block, size, kCacheFileChecks) != 0;
  if (!sound) {
    std::free(block);
    return nullptr;
  }
  return block;
}

}  // namespace

BOOL RelocateSoundStoredBlock(BYTE* block, uint64_t size, BYTE* scratch, size_t scratchBytes) {
  return CheckAndRelocateStoredBlock(block, size, kCacheFileChecks, scratch, scratchBytes);
}

BYTE* CopySoundStoredBlock(const BYTE* bytes, uint64_t size) { return CopyChecked(bytes, size, false); }

BYTE* CopyRelocatedSoundBlock(const BYTE* bytes, uint64_t size) { return CopyChecked(bytes, size, true); }
