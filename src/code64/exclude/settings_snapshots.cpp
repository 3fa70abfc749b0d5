// Copies of parts of the settings record, and fields read out of a stored
// settings image through the block positions the image carries.
#include <cstring>
#include "query_support.h"
#include "settings/field_access.h"
#include "settings/private_header.h"
#include "settings/record_sizes.h"

namespace {

// Returns null for a null source as well as for a failed allocation. The caller owns the copy and
// gives it up to PutBack, which frees it.
BYTE* CopyOf(const BYTE* from, size_t bytes) {
  if (!from) return nullptr;
  auto* copy = static_cast<BYTE*>(AllocZeroed(bytes));
  if (copy) std::memcpy(copy, from, bytes);
  return copy;
}

// Frees the copy whether or not it is written back, so each snapshot is ended by exactly one call
// and its pointer is dead afterwards. A null copy makes the call do nothing.
void PutBack(BYTE* to, BYTE* copy, size_t bytes, int restore) {
  if (!copy) return;
  if (restore && to) std::memcpy(to, copy, bytes);
  FreeZeroed(copy);
}

BYTE* DevmodeOf(SettingsContext* ctx) { return ctx && ctx->record ? ctx->record->bytes : nullptr; }

}  // namespace

BYTE* SnapshotDevmode(SettingsContext* ctx) { return CopyOf(DevmodeOf(ctx), GetDevmodeSize()); }

void RestoreDevmodeSnapshot(SettingsContext* ctx, BYTE* copy, int restore) {
  PutBack(DevmodeOf(ctx), copy, GetDevmodeSize(), restore);
}

BYTE* SnapshotBlockC(SettingsContext* ctx) { return ctx ? CopyOf(GetBlockC(ctx), GetBlockCSize()) : nullptr; }

void RestoreBlockCSnapshot(SettingsContext* ctx, BYTE* copy, int restore) {
  PutBack(ctx ? GetBlockC(ctx) : nullptr, copy, GetBlockCSize(), restore);
}

// The header holds three 16-bit block positions, hence the 6 bytes asked for; block 2 has its
// position 2 bytes after the first. The field's offset counts from its block, so position 200 and
// offset 40 give byte 240, and a 4-byte field there needs an image of at least 244 bytes.
const BYTE* GetFieldPointerInDevmodeImage(const FieldEntry* entry, const BYTE* image, size_t imageBytes) {
  if (!entry || !image || imageBytes < kHeaderBlockPositionsAt + 6) return nullptr;
  uint32_t block = FieldTypeBlock(uint32_t(entry->type));
  if (block < 1 || block > 3) return nullptr;
  uint16_t position;
  std::memcpy(&position, image + kHeaderBlockPositionsAt + 2 * (block - 1), 2);
  size_t at = size_t(position) + size_t(entry->offset);
  if (at + FieldTypeSize(uint32_t(entry->type)) > imageBytes) return nullptr;
  return image + at;
}

uint64_t ReadFieldFromDevmodeImage(const FieldEntry* entry, const BYTE* image, size_t imageBytes) {
  const BYTE* p = GetFieldPointerInDevmodeImage(entry, image, imageBytes);
  // A field that can't be located reads as 0, the same as a stored zero.
  if (!p) return 0;
  uint32_t type = uint32_t(entry->type);
  uint32_t kind = FieldTypeKind(type);
  uint32_t size = FieldTypeSize(type);
  // Bit kinds of wider units are brought to the byte that holds the bit.
  if (kind >= 24 && kind <= 47) {
    // Kind 35, for example, gives byte (35 - 16) / 8 = 2 and becomes kind 19, which the default
    // case reads as bit 3 of that byte.
    uint32_t byte = (kind - 16) / 8;
    if (byte >= size) return 0;
    p += byte;
    kind -= 8 * byte;
  }
  switch (kind) {
    // The 8-bit and 16-bit signed kinds are sign-extended to 64 bits, while both 32-bit kinds are
    // zero-extended: a stored -1 comes back as all ones from K_S16 but as 0xFFFFFFFF from K_I32.
    case K_S8: return uint64_t(int64_t(int8_t(p[0])));
    case K_S16: { int16_t v; std::memcpy(&v, p, 2); return uint64_t(int64_t(v)); }
    case K_I32:
    case K_U32: { uint32_t v; std::memcpy(&v, p, 4); return v; }
    case K_U8: return p[0];
    case K_U16: { uint16_t v; std::memcpy(&v, p, 2); return v; }
    default:
      if (kind >= 16 && kind <= 23) return (p[0] >> (kind - 16)) & 1;
      // The address points into the caller's image, so it is good only as long as that image is.
      return reinterpret_cast<uint64_t>(p);  // texts: their address
  }
}
