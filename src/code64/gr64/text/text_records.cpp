// Encoders of the text records. Every reservation is zero-filled first, so
// padding and the bytes a record leaves unused are zero.
#include "gr64/text/text_records.h"
#include <cstring>
#include "gr64/stream/block_format.h"
#include "gr64/stream/stream_bytes.h"

namespace {

// Turns font descriptions, characters, strings and glyph images into records of the output stream.
// Each writer works out the padded length first, reserves that many zeroed bytes, fills the head
// field by field and copies any variable data behind it. The result points into the reserved
// record, so a caller can still set head bytes, as the two font writers do after the shared helper
// returns. Null means that no record was made.
void PutRect(BYTE* at, const RECTL* r) {
  const LONG v[] = {r->left, r->top, r->right, r->bottom};
  for (int i = 0; i < 4; ++i) PutU32(at + 4 * i, DWORD(v[i]));
}

// The 16-bit units of a name field before its first zero unit.
DWORD NameUnits(const BYTE* name) {
  // Bytes are taken in pairs from the start, and only a pair of two zeros ends the name. "Arial"
  // in single bytes counts as 3 units, the last being "l" and a zero. A field without such a pair
  // stops the count at its end.
  DWORD k = 0;
  while (k < kTextNameBytes / 2 && (name[2 * k] || name[2 * k + 1])) ++k;
  return k;
}

// The font fields shared by the font and glyph font records, at offsets 4 to 23.
void PutFontFields(BYTE* r, const TextFontInfo* info, WORD length) {
  PutU16(r + offsetof(FontRecordHead, flags), FontRecordFlags(info));
  PutU16(r + offsetof(FontRecordHead, weight), info->weight);
  PutU16(r + offsetof(FontRecordHead, escapement), WORD(info->escapement));
  PutU16(r + offsetof(FontRecordHead, emWidth), info->emWidth);
  PutU16(r + offsetof(FontRecordHead, emHeight), info->emHeight);
  // This length is 16 bits wide. A full 260-byte name behind the 32-byte head still fits easily.
  PutU16(r + offsetof(FontRecordHead, length), length);
  PutU16(r + offsetof(FontRecordHead, internalLeading), info->internalLeading);
  PutU16(r + offsetof(FontRecordHead, defaultChar), info->defaultChar);
}

// A record of fixed head `headBytes` and the face name after it, its one
// terminating zero byte inside the length.
BYTE* WriteNamedFontRecord(OutputStream* stream, BYTE opcode, DWORD headBytes, const TextFontInfo* info) {
  DWORD k = NameUnits(info->faceName);
  // Adding 4 before rounding down leaves at least one zero byte after the name. With a head of 24,
  // 3 units give 34, cut to 32, so 2 zero bytes follow; 4 units give 36, so 4 follow.
  DWORD length = (2 * k + headBytes + 4) & ~DWORD(3);
  BYTE* r = ReserveZeroedRecord(stream, opcode, length);
  if (!r) return nullptr;
  PutFontFields(r, info, WORD(length));
  std::memcpy(r + headBytes, info->faceName, 2 * k);
  return r;
}

// The head shared by the string and glyph string records.
BYTE* ReserveStringHead(OutputStream* stream, BYTE opcode, BYTE flags, DWORD length, const RECTL* background, LONG x,
                        LONG y, DWORD count) {
  BYTE* r = ReserveZeroedRecord(stream, opcode, length);
  if (!r) return nullptr;
  r[offsetof(StringRecordHead, flags)] = flags;
  PutU32(r + offsetof(StringRecordHead, length), length);
  PutRect(r + offsetof(StringRecordHead, background), background);
  PutU32(r + offsetof(StringRecordHead, x), DWORD(x));
  PutU32(r + offsetof(StringRecordHead, y), DWORD(y));
  // The count field holds 16 bits, so callers must stay within 65535 characters or entries.
  PutU16(r + offsetof(StringRecordHead, count), WORD(count));
  return r;
}

}  // namespace

// The kind shows in three bits: a printer font sets 0x0008, bitmaps set 0x2000, and outlines set
// both 0x0200 and 0x2000. Bold text from the font selection also has boldAgain set, so a bold
// printer font with character codes gives 0x0002 + 0x0020 + 0x0008 = 0x002A.
WORD FontRecordFlags(const TextFontInfo* info) {
  WORD flags = 0;
  if (info->italic) flags |= 0x0001;
  if (info->bold) flags |= 0x0002;
  if (info->kind == kTextKindPrinterFont) flags |= 0x0008;
  if (info->mode == kTextModeGlyphIndices) flags |= 0x0010;
  if (info->boldAgain) flags |= 0x0020;
  if (info->vertical) flags |= 0x0080;
  if (info->kind == kTextKindOutlines) flags |= 0x0200;
  if (info->kind != kTextKindPrinterFont) flags |= 0x2000;
  return flags;
}

BYTE* WriteFontRecord(OutputStream* stream, const TextFontInfo* info) {
  BYTE* r = WriteNamedFontRecord(stream, kRecordFont, 24, info);
  if (r) {
    r[offsetof(FontRecordHead, charset)] = info->charset;
    r[offsetof(FontRecordHead, pitchAndFamily)] = info->pitchAndFamily;
  }
  return r;
}

BYTE* WriteGlyphFontRecord(OutputStream* stream, const TextFontInfo* info) {
  // Bytes 24 to 31 stay zero: which key the printer expects there is not
  // known, and nothing it reads may be left to chance.
  BYTE* r = WriteNamedFontRecord(stream, kRecordGlyphFont, 32, info);
  if (r) {
    r[1] = info->charset;
    r[2] = info->pitchAndFamily;
  }
  return r;
}

BYTE* WriteCharacterRecord(OutputStream* stream, const RECTL* cell, LONG x, LONG y, WORD character) {
  // A plain character is the same record with no outline: the flag byte is 0 and the length is the
  // fixed part alone.
  return WriteGlyphOutlineRecord(stream, cell, x, y, character, nullptr, 0);
}

BYTE* WriteGlyphOutlineRecord(OutputStream* stream, const RECTL* box, LONG x, LONG y, WORD character,
                              const BYTE* outline, DWORD outlineBytes) {
  DWORD length = sizeof(CharacterRecord) + RoundUp4(outlineBytes);
  BYTE* r = ReserveZeroedRecord(stream, kRecordCharacter, length);
  if (!r) return nullptr;
  // The flag follows the pointer and not the byte count, so a caller with an empty outline should
  // not pass a buffer; the outline text writer skips the record when it has no bytes.
  r[offsetof(CharacterRecord, flags)] = outline ? 1 : 0;
  PutU32(r + offsetof(CharacterRecord, length), length);
  PutRect(r + offsetof(CharacterRecord, cell), box);
  PutU32(r + offsetof(CharacterRecord, x), DWORD(x));
  PutU32(r + offsetof(CharacterRecord, y), DWORD(y));
  PutU16(r + offsetof(CharacterRecord, character), character);
  // Copies the unpadded size: an outline of 10 bytes takes 12 in the record, and the last 2 stay
  // zero from the reservation.
  if (outline && outlineBytes) std::memcpy(r + sizeof(CharacterRecord), outline, outlineBytes);
  return r;
}

BYTE* WriteStringRecord(OutputStream* stream, const RECTL* background, LONG x, LONG y, const WORD* characters,
                        DWORD c, const SHORT* advances, DWORD a) {
  // Advances and characters take two bytes each and are padded together: 3 characters with 3
  // advances need 12 bytes, 3 characters alone need 6, padded to 8.
  DWORD length = sizeof(StringRecordHead) + RoundUp4(2 * a + 2 * c);
  // The head stores only c, so 0x80 is what marks a record with one advance for each character.
  BYTE* r = ReserveStringHead(stream, kRecordString, a == c ? 0x80 : 0, length, background, x, y, c);
  if (!r) return nullptr;
  BYTE* at = r + sizeof(StringRecordHead);
  // Advances come first, and the characters follow directly, with no padding between the two
  // arrays.
  for (DWORD i = 0; i < a; ++i, at += 2) PutU16(at, WORD(advances[i]));
  for (DWORD i = 0; i < c; ++i, at += 2) PutU16(at, characters[i]);
  return r;
}

BYTE* WriteGlyphImageRecord(OutputStream* stream, BYTE opcode, BYTE flags, const GlyphImage* glyph) {
  // A missing bitmap counts as length 0 whatever the glyph says, so that length, offset,
  // compression and copy below agree.
  DWORD dataLength = glyph->data ? glyph->dataLength : 0;
  DWORD length = sizeof(GlyphImageRecord) + RoundUp4(dataLength);
  BYTE* r = ReserveZeroedRecord(stream, opcode, length);
  if (!r) return nullptr;
  r[offsetof(GlyphImageRecord, flags)] = flags;
  PutU32(r + offsetof(GlyphImageRecord, length), length);
  PutRect(r + offsetof(GlyphImageRecord, box), &glyph->box);
  PutU32(r + offsetof(GlyphImageRecord, x), DWORD(glyph->cellX));
  PutU32(r + offsetof(GlyphImageRecord, y), DWORD(glyph->cellY));
  // Counted from the start of the record; 0 says that there is no image data.
  PutU32(r + offsetof(GlyphImageRecord, dataOffset), dataLength ? DWORD(sizeof(GlyphImageRecord)) : 0);
  // The box corner is stored a second time here, while x and y above carry the cell position,
  // which can differ from it.
  PutU32(r + offsetof(GlyphImageRecord, left), DWORD(glyph->box.left));
  PutU32(r + offsetof(GlyphImageRecord, top), DWORD(glyph->box.top));
  PutU32(r + offsetof(GlyphImageRecord, width), DWORD(glyph->width));
  PutU32(r + offsetof(GlyphImageRecord, height), DWORD(glyph->height));
  PutU32(r + offsetof(GlyphImageRecord, dataLength), dataLength);
  PutU16(r + offsetof(GlyphImageRecord, character), glyph->character);
  r[offsetof(GlyphImageRecord, compression)] = dataLength ? glyph->compression : kGlyphRaw;
  if (dataLength) std::memcpy(r + sizeof(GlyphImageRecord), glyph->data, dataLength);
  return r;
}

BYTE* WriteGlyphDefinitionRecord(OutputStream* stream, BYTE flags, WORD character, LONG width, LONG height,
                                 const BYTE* data, DWORD dataLength, BYTE compression) {
  // Unlike an image record, a definition without data is refused before anything is reserved, so
  // null here does not have to mean that the stream had no room.
  if (!data || !dataLength) return nullptr;
  DWORD length = sizeof(GlyphDefinitionRecord) + RoundUp4(dataLength);
  BYTE* r = ReserveZeroedRecord(stream, kRecordGlyphDefinition, length);
  if (!r) return nullptr;
  r[offsetof(GlyphDefinitionRecord, flags)] = flags;
  PutU32(r + offsetof(GlyphDefinitionRecord, length), length);
  PutU32(r + offsetof(GlyphDefinitionRecord, dataLength), dataLength);
  PutU32(r + offsetof(GlyphDefinitionRecord, width), DWORD(width));
  PutU32(r + offsetof(GlyphDefinitionRecord, height), DWORD(height));
  PutU16(r + offsetof(GlyphDefinitionRecord, character), character);
  r[offsetof(GlyphDefinitionRecord, compression)] = compression;
  std::memcpy(r + sizeof(GlyphDefinitionRecord), data, dataLength);
  return r;
}

BYTE* WriteGlyphStringRecord(OutputStream* stream, BYTE flags, const RECTL* background, LONG x, LONG y,
                             const BYTE* entries, DWORD c) {
  // Each entry is 6 bytes, so 5 entries take 30, padded to 32.
  DWORD length = sizeof(StringRecordHead) + RoundUp4(6 * c);
  BYTE* r = ReserveStringHead(stream, kRecordGlyphString, flags, length, background, x, y, c);
  if (!r) return nullptr;
  // The entries are copied as they are: the caller has already laid them out in record byte order,
  // and must supply all 6 x c bytes.
  std::memcpy(r + sizeof(StringRecordHead), entries, 6 * c);
  return r;
}
