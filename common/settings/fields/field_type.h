// FieldTypeWord: bits 0-15 size in bytes, 24-29 data kind, 30-31 block.
#pragma once
#include <cstdint>

enum FieldKind : uint32_t {
  K_S8 = 1,
  K_S16 = 2,
  K_I32 = 3,  // read and written as the same 32 bits as K_U32
  K_U8 = 4,
  K_U16 = 5,
  K_U32 = 6,
  K_PTEXT = 7,    // protected text of 229 bytes
  K_WTEXT8 = 8,   // wide text, read and written as K_WTEXT; no row has it
  K_TEXT = 10,    // 8-bit text, size includes the terminator
  K_WTEXT = 11,   // wide text, size in bytes
  K_TEXT13 = 13,  // text kinds no row has: set from resource strings as text,
  K_TEXT14 = 14,  // read and written as neither 8-bit nor wide text
  K_TEXT15 = 15,
};
// Bit n (0 to 31) of the little-endian unit of the field's size.
#define K_BIT(n) (16u + (n))

// The kinds that hold text, whatever its width.
constexpr bool FieldKindIsText(uint32_t kind) {
  switch (kind) {
    case K_PTEXT:
    case K_WTEXT8:
    case K_TEXT:
    case K_WTEXT:
    case K_TEXT13:
    case K_TEXT14:
    case K_TEXT15: return true;
    default: return false;
  }
}

// A type word from its block (1 to 3), kind and size in bytes.
#define FT(block, kind, size) ((uint32_t(block) << 30) | (uint32_t(kind) << 24) | uint32_t(size))

constexpr uint32_t FieldTypeSize(uint32_t type) { return type & 0xFFFF; }
constexpr uint32_t FieldTypeKind(uint32_t type) { return (type >> 24) & 0x3F; }
constexpr uint32_t FieldTypeBlock(uint32_t type) { return type >> 30; }
constexpr bool FieldKindIsBit(uint32_t kind) { return kind >= K_BIT(0) && kind <= K_BIT(31); }
constexpr bool FieldTypeIsBit(uint32_t type) { return FieldKindIsBit(FieldTypeKind(type)); }

// What a field of type `type` can hold, written to `low` and `high`: a number
// past them is stored cut to the field's width (40000 in a signed 16-bit
// field reads back as -25536).
constexpr void StoredFieldRange(uint32_t type, int64_t* low, int64_t* high) {
  *low = 0;
  if (FieldTypeIsBit(type)) {
    *high = 1;
    return;
  }
  switch (FieldTypeKind(type)) {
    case K_S8:
      *low = -128;
      *high = 127;
      return;
    case K_U8: *high = 255; return;
    case K_S16:
      *low = -32768;
      *high = 32767;
      return;
    case K_U16: *high = 65535; return;
    // 32 bits are written signed or unsigned by their kind; either reads back.
    default:
      *low = -2147483648LL;
      *high = 4294967295LL;
      return;
  }
}

// Membership groups of the descriptor's membership word (2 bits each).
constexpr uint32_t G_CHANGED = 0x1;
constexpr uint32_t G_PRESET = 0x4;
constexpr uint32_t G_QUALITY = 0x10;
constexpr uint32_t G_WATERMARK = 0x40;

static_assert(FT(1, K_WTEXT, 64) == 0x4B000040u);
static_assert(FT(3, K_PTEXT, 229) == 0xC70000E5u);
static_assert(FT(2, K_BIT(7), 1) == 0x97000001u);
