// The text records of the print stream: font, glyph font, character,
// string and the glyph records. Each encoder reserves its record, zero-fills
// it (no byte of the record is left unset) and returns it, or null when the
// stream could not reserve it.
#pragma once
#include <windows.h>
#include <cstddef>
#include "gr64/stream/output_stream.h"
#include "gr64/text/text_output.h"

#pragma pack(push, 1)
struct FontRecordHead {  // 0x50; the glyph font record 0x56 shares offsets 4 to 23
  BYTE opcode;
  BYTE zero;
  BYTE charset;
  BYTE pitchAndFamily;
  WORD flags;
  WORD weight;
  WORD escapement;
  WORD emWidth;
  WORD emHeight;
  WORD length;
  DWORD zero2;
  WORD internalLeading;
  WORD defaultChar;
};
struct CharacterRecord {  // 0x51
  BYTE opcode;
  BYTE zero;
  BYTE flags;  // 1: an outline follows
  BYTE zero2;
  DWORD length;
  LONG cell[4];
  LONG x, y;
  WORD character;
  WORD zero3;
};
struct StringRecordHead {  // 0x52; the glyph string record 0x55 has the same head
  BYTE opcode;
  BYTE zero;
  BYTE flags;
  BYTE zero2;
  DWORD length;
  LONG background[4];
  LONG x, y;
  WORD count;
  WORD zero3;
};
struct GlyphImageRecord {  // 0x53, 0x57
  BYTE opcode;
  BYTE zero;
  BYTE flags;
  BYTE zero2;
  DWORD length;
  LONG box[4];
  LONG x, y;
  DWORD dataOffset;
  LONG left, top;
  DWORD width, height;
  DWORD dataLength;
  DWORD zero3;
  WORD character;
  BYTE compression;
  BYTE zero4;
};
struct GlyphDefinitionRecord {  // 0x54
  BYTE opcode;
  BYTE zero;
  BYTE flags;
  BYTE zero2;
  DWORD length;
  DWORD dataLength;
  DWORD width, height;
  DWORD zero3;
  WORD character;
  BYTE compression;
  BYTE zero4;
};
#pragma pack(pop)
static_assert(sizeof(FontRecordHead) == 24 && offsetof(FontRecordHead, flags) == 4 &&
              offsetof(FontRecordHead, length) == 14 && offsetof(FontRecordHead, internalLeading) == 20);
static_assert(sizeof(CharacterRecord) == 36 && offsetof(CharacterRecord, cell) == 8 &&
              offsetof(CharacterRecord, x) == 24 && offsetof(CharacterRecord, character) == 32);
static_assert(sizeof(StringRecordHead) == 36 && offsetof(StringRecordHead, background) == 8 &&
              offsetof(StringRecordHead, count) == 32);
static_assert(sizeof(GlyphImageRecord) == 64 && offsetof(GlyphImageRecord, dataOffset) == 32 &&
              offsetof(GlyphImageRecord, dataLength) == 52 && offsetof(GlyphImageRecord, character) == 60 &&
              offsetof(GlyphImageRecord, compression) == 62);
static_assert(sizeof(GlyphDefinitionRecord) == 28 && offsetof(GlyphDefinitionRecord, dataLength) == 8 &&
              offsetof(GlyphDefinitionRecord, character) == 24 && offsetof(GlyphDefinitionRecord, compression) == 26);

// Glyph record flags.
constexpr BYTE kGlyphFlagIndices = 0x04;
constexpr BYTE kGlyphFlagCharacters = 0x08;
constexpr BYTE kGlyphFlagHeld = 0x40;
// Glyph data compression.
constexpr BYTE kGlyphRaw = 0;
constexpr BYTE kGlyphPacked = 2;

// A glyph's bitmap as a record carries it.
struct GlyphImage {
  RECTL box;           // bitmap rectangle on the page
  LONG cellX, cellY;   // the character cell's top-left corner
  LONG width, height;  // pixels, rows
  WORD character;
  const BYTE* data;  // null when the printer holds the glyph
  DWORD dataLength;
  BYTE compression;
};

// The font record flags word of a font description.
WORD FontRecordFlags(const TextFontInfo* info);
BYTE* WriteFontRecord(OutputStream* stream, const TextFontInfo* info);
BYTE* WriteGlyphFontRecord(OutputStream* stream, const TextFontInfo* info);
BYTE* WriteCharacterRecord(OutputStream* stream, const RECTL* cell, LONG x, LONG y, WORD character);
BYTE* WriteGlyphOutlineRecord(OutputStream* stream, const RECTL* box, LONG x, LONG y, WORD character,
                              const BYTE* outline, DWORD outlineBytes);
// c characters with a advances (a is 1 or c).
BYTE* WriteStringRecord(OutputStream* stream, const RECTL* background, LONG x, LONG y, const WORD* characters,
                        DWORD c, const SHORT* advances, DWORD a);
// opcode 0x53 (cached glyph) or 0x57 (glyph image).
BYTE* WriteGlyphImageRecord(OutputStream* stream, BYTE opcode, BYTE flags, const GlyphImage* glyph);
// Null without writing when there is no data.
BYTE* WriteGlyphDefinitionRecord(OutputStream* stream, BYTE flags, WORD character, LONG width, LONG height,
                                 const BYTE* data, DWORD dataLength, BYTE compression);
// c entries of dx, dy, character (6 bytes each, little-endian) already packed.
BYTE* WriteGlyphStringRecord(OutputStream* stream, BYTE flags, const RECTL* background, LONG x, LONG y,
                             const BYTE* entries, DWORD c);
