// FieldTypeWord: bits 0-15 size in bytes, 24-29 data kind, 30-31 block.
#pragma once
#include <cstdint>

enum FieldKind : uint32_t {
  K_S8 = 1,
  K_S16 = 2,
  K_I32 = 3,    // read and written as the same 32 bits as K_U32
  K_U8 = 4,
  K_U16 = 5,
  K_U32 = 6,
  K_PTEXT = 7,  // protected text of 229 bytes
  K_TEXT = 10,  // 8-bit text, size includes the terminator
  K_WTEXT = 11, // wide text, size in bytes
};
// Bit n (0 to 31) of the little-endian unit of the field's size.
#define K_BIT(n) (16u + (n))

// A type word from its block (1 to 3), kind and size in bytes.
#define FT(block, kind, size) ((uint32_t(block) << 30) | (uint32_t(kind) << 24) | uint32_t(size))

constexpr uint32_t FieldTypeSize(uint32_t type) { return type & 0xFFFF; }
constexpr uint32_t FieldTypeKind(uint32_t type) { return (type >> 24) & 0x3F; }
constexpr uint32_t FieldTypeBlock(uint32_t type) { return type >> 30; }
constexpr bool FieldTypeIsBit(uint32_t type) { return FieldTypeKind(type) >= 16 && FieldTypeKind(type) <= 47; }

// Membership groups of the descriptor's membership word (2 bits each).
constexpr uint32_t G_CHANGED = 0x1;
constexpr uint32_t G_PRESET = 0x4;
constexpr uint32_t G_QUALITY = 0x10;
constexpr uint32_t G_WATERMARK = 0x40;

static_assert(FT(1, K_WTEXT, 64) == 0x4B000040u);
static_assert(FT(3, K_PTEXT, 229) == 0xC70000E5u);
static_assert(FT(2, K_BIT(7), 1) == 0x97000001u);
