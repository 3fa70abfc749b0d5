// Glyph bitmap text: glyphs the engine renders travel as bitmaps, each one
// once per page and font through the glyph cache. Unrotated horizontal text
// defines its new glyphs ahead and places the string with one glyph string
// record; other text sends one glyph record per glyph.
#include <climits>
#include <cstring>
#include "gr64/device/device_pool.h"
#include "gr64/device/device_record.h"
#include "gr64/stream/stream_bytes.h"
#include "gr64/text/glyph_cache.h"
#include "gr64/text/glyph_packing.h"
#include "gr64/text/text_arithmetic.h"
#include "gr64/text/text_output.h"
#include "gr64/text/text_records.h"

namespace {

// Tells the reader of a record whether its 16-bit codes are glyph indices or characters; one
// answer holds for the whole string.
BYTE GlyphFlags(const STROBJ* text) {
  return (text->flAccel & SO_GLYPHINDEX_TEXTOUT) ? kGlyphFlagIndices : kGlyphFlagCharacters;
}

// Asks the engine for one glyph at a time. Null means there is no bitmap to draw, and the callers
// skip such a glyph instead of failing the string.
GLYPHBITS* GlyphBitsOf(FONTOBJ* font, HGLYPH hg) {
  GLYPHDATA* data = nullptr;
  if (FONTOBJ_cGetGlyphs(font, FO_GLYPHBITS, 1, &hg, reinterpret_cast<PVOID*>(&data)) != 1 || !data) return nullptr;
  return data->gdf.pgb;
}

// A glyph's rows as a record carries them: packed when that is smaller,
// else raw. The buffer comes from the device pool and goes back with
// FreeGlyphData.
struct GlyphData {
  // Null for an empty glyph, which has no rows to send.
  BYTE* buffer = nullptr;
  DWORD length = 0;
  BYTE compression = kGlyphRaw;
};

// Rows are padded to whole bytes: 10 by 12 pixels take 2 * 12 = 24 bytes. A glyph without width or
// height, such as a blank, gives 0.
DWORD RawLength(const GLYPHBITS* gb) {
  if (gb->sizlBitmap.cx <= 0 || gb->sizlBitmap.cy <= 0) return 0;
  return DWORD((gb->sizlBitmap.cx + 7) / 8) * DWORD(gb->sizlBitmap.cy);
}

// False when the buffer could not be had.
bool MakeGlyphData(Pdev* pdev, const GLYPHBITS* gb, GlyphData* out) {
  *out = GlyphData{};
  const DWORD raw = RawLength(gb);
  // An empty glyph is a success without a buffer, so that false keeps the single meaning of no
  // memory.
  if (!raw) return true;
  const DWORD space = (raw + 3) & ~DWORD(3);
  out->buffer = static_cast<BYTE*>(DevicePoolAlloc(pdev->pool, space));
  if (!out->buffer) return false;
  std::memset(out->buffer, 0, space);
  const DWORD bytesPerRow = DWORD((gb->sizlBitmap.cx + 7) / 8);
  // A result of 0 selects the raw copy below. The buffer holds at least the raw length, so the
  // same allocation serves both forms.
  DWORD packed = CompressGlyphBitmap(pdev, gb->aj, out->buffer, space, DWORD(gb->sizlBitmap.cy), bytesPerRow);
  if (packed) {
    out->length = packed;
    out->compression = kGlyphPacked;
  } else {
    std::memcpy(out->buffer, gb->aj, raw);
    out->length = raw;
    out->compression = kGlyphRaw;
  }
  return true;
}

// Clearing the pointer makes a second call harmless, and an empty glyph's null buffer is accepted
// too.
void FreeGlyphData(Pdev* pdev, GlyphData* data) {
  if (data->buffer) DevicePoolFree(pdev->pool, data->buffer);
  data->buffer = nullptr;
}

bool GlyphBitmapFitsShort(LONG v) { return v >= SHRT_MIN && v <= SHRT_MAX; }

}  // namespace

// Chooses between one record for the string and one per glyph. EUDC fonts and mirrored transforms
// bypass the cache altogether; rotated or vertical text still uses it but needs each glyph placed
// by itself.
int WriteGlyphBitmapText(Pdev* pdev, FONTOBJ* font, STROBJ* text, LONG ascent, const XFORML* xform,
                         const TextFontInfo* info) {
  auto eudc = [](const BYTE* name) { return std::strcmp(reinterpret_cast<const char*>(name), "EUDC") == 0; };
  const int cacheUsable = !eudc(info->familyName) && !eudc(info->faceName) && !IsMirroredTransform(xform);
  if (!cacheUsable || info->escapement != 0 || (text->flAccel & SO_VERTICAL))
    return WriteGlyphImages(pdev, font, text, ascent, cacheUsable, info);
  return WriteCachedGlyphString(pdev, font, text, ascent, info);
}

// Returns 0 only when a glyph's buffer cannot be had even after the cache is emptied; records
// written before that stay in the stream.
int WriteGlyphImages(Pdev* pdev, FONTOBJ* font, STROBJ* text, LONG ascent, int useCache, const TextFontInfo* info) {
  BYTE flags = GlyphFlags(text);
  // The offset from the baseline point to the cell corner, turned by the escapement. The factors
  // are scaled by 16384, hence the shift by 14. Unrotated, with an ascent of 40, dx is 0 and dy is
  // 40, so a baseline at y 100 gives a cell top of 60.
  const LONG dx = (ascent * SineQ14(info->escapement)) >> 14;
  const LONG dy = (ascent * CosineQ14(info->escapement)) >> 14;
  const BYTE opcode = useCache ? 0x53 : 0x57;
  bool ok = ForEachGlyph(text, [&](const GLYPHPOS& glyph, ULONG k, const GLYPHPOS&, ULONG) {
    const GLYPHBITS* gb = GlyphBitsOf(font, glyph.hg);
    if (!gb) return true;  // left out
    const POINTL p = glyph.ptl;
    GlyphImage image{};
    // Right and bottom are exclusive. A point (100, 200) with bitmap origin (2, -10) and size 8 by
    // 10 gives the box 102, 190, 110, 200.
    image.box = {p.x + gb->ptlOrigin.x, p.y + gb->ptlOrigin.y, p.x + gb->ptlOrigin.x + gb->sizlBitmap.cx,
                 p.y + gb->ptlOrigin.y + gb->sizlBitmap.cy};
    image.cellX = p.x - dx;
    image.cellY = p.y - dy;
    image.width = gb->sizlBitmap.cx;
    image.height = gb->sizlBitmap.cy;
    image.character = StringUnit(text, k);
    const WORD generation = pdev->glyphCacheGeneration;
    const DWORD bucket = GlyphCacheHash(pdev, font->iUniq, generation, image.character);
    if (useCache && FindGlyphCacheEntry(pdev, bucket, font->iUniq, generation, image.character, info->mode)) {
      flags |= kGlyphFlagHeld;
      WriteGlyphImageRecord(&pdev->stream, opcode, flags, &image);
      return true;
    }
    GlyphData data;
    // Without a buffer the cache is emptied and the glyph tried once more before the string is
    // given up.
    if (!MakeGlyphData(pdev, gb, &data)) {
      ClearGlyphCache(pdev);
      if (!MakeGlyphData(pdev, gb, &data)) return false;
    }
    image.data = data.buffer;
    image.dataLength = data.length;
    image.compression = data.compression;
    BYTE* written = WriteGlyphImageRecord(&pdev->stream, opcode, flags, &image);
    FreeGlyphData(pdev, &data);
    // The printer holds the glyph only once its record went out.
    const WORD now = pdev->glyphCacheGeneration;
    // The generation is read again because the cache may have been emptied since the lookup; key
    // and bucket must both come from the current value. If the entry cannot be added, the cache is
    // emptied and the text goes on, as this glyph's record is already out.
    if (useCache && written &&
        !AddGlyphCacheEntry(pdev, GlyphCacheHash(pdev, font->iUniq, now, image.character), font->iUniq, now,
                            image.character, info->mode))
      ClearGlyphCache(pdev);
    return true;
  });
  return ok ? 1 : 0;
}

// Defines the string's glyphs that the cache lacks, without placing any. One failure stops the
// pass and returns 0; the caller then drops the cache and sends the string without it.
int DownloadGlyphBitmaps(Pdev* pdev, FONTOBJ* font, STROBJ* text, const TextFontInfo* info) {
  const BYTE flags = GlyphFlags(text);
  bool ok = ForEachGlyph(text, [&](const GLYPHPOS& glyph, ULONG k, const GLYPHPOS&, ULONG) {
    const GLYPHBITS* gb = GlyphBitsOf(font, glyph.hg);
    if (!gb) return true;  // left out
    const WORD character = StringUnit(text, k);
    const WORD generation = pdev->glyphCacheGeneration;
    const DWORD bucket = GlyphCacheHash(pdev, font->iUniq, generation, character);
    if (FindGlyphCacheEntry(pdev, bucket, font->iUniq, generation, character, info->mode)) return true;
    // An empty glyph needs no definition record, yet it is entered in the cache below like the
    // others, so its next use ends at the lookup.
    if (RawLength(gb)) {
      GlyphData data;
      if (!MakeGlyphData(pdev, gb, &data)) return false;
      BYTE* written = WriteGlyphDefinitionRecord(&pdev->stream, flags, character, gb->sizlBitmap.cx,
                                                 gb->sizlBitmap.cy, data.buffer, data.length, data.compression);
      FreeGlyphData(pdev, &data);
      // A glyph whose definition did not go out is not held by the printer.
      if (!written) return false;
    }
    return AddGlyphCacheEntry(pdev, bucket, font->iUniq, generation, character, info->mode) != nullptr;
  });
  return ok ? 1 : 0;
}

// The definitions must go out before the string record, which carries only codes and steps, not
// bitmaps.
int WriteCachedGlyphString(Pdev* pdev, FONTOBJ* font, STROBJ* text, LONG ascent, const TextFontInfo* info) {
  if (!DownloadGlyphBitmaps(pdev, font, text, info)) {
    ClearGlyphCache(pdev);
    return WriteGlyphImages(pdev, font, text, ascent, 0, info);
  }
  const BYTE flags = GlyphFlags(text);
  const ULONG n = text->cGlyphs;
  // Six bytes per glyph, rounded up to a multiple of 4: three glyphs take 18, so 20. Each entry is
  // an x step, a y step and the code, 16 bits each.
  const DWORD space = (6 * n + 3) & ~DWORD(3);
  BYTE* entries = static_cast<BYTE*>(DevicePoolAlloc(pdev->pool, space ? space : 4));
  if (!entries) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  std::memset(entries, 0, space ? space : 4);
  const bool fixedPitch = (text->flAccel & SO_FLAG_DEFAULT_PLACEMENT) && text->ulCharInc;
  const bool horizontal = (text->flAccel & SO_HORIZONTAL) != 0;
  // The background corner serves as the start until the first glyph supplies its own, and remains
  // the start if that glyph has no bitmap.
  POINTL start{text->rclBkGround.left, text->rclBkGround.top}, previous = start;
  bool steps = true;  // every step fits its 16-bit field
  ForEachGlyph(text, [&](const GLYPHPOS& glyph, ULONG k, const GLYPHPOS& first, ULONG g) {
    // The array has room for n entries, so the walk stops if the engine delivers more.
    if (k >= n) return false;
    BYTE* entry = entries + 6 * k;
    // The code is stored before the bitmap is looked up, so a glyph without one still fills its
    // place with a zero step.
    PutU16(entry + 4, StringUnit(text, k));
    const GLYPHBITS* gb = GlyphBitsOf(font, glyph.hg);
    if (!gb) return true;  // entry (0, 0)
    POINTL p = glyph.ptl;
    if (fixedPitch && k > 0) {
      // Fixed pitch: counted within the batch, as the outlines are.
      p = first.ptl;
      // With an increment of 20, the glyph with g = 3 lies 60 units past the first position of its
      // batch.
      LONG step = LONG(g * text->ulCharInc);
      if (horizontal) p.x += step;
      else p.y += step;
    }
    POINTL corner{p.x + gb->ptlOrigin.x, p.y + gb->ptlOrigin.y};
    if (k == 0) {
      start = corner;
    } else {
      // Steps run between bitmap corners, not baseline points: from (102, 190) to (115, 188) is
      // 13, -2, and the -2 is stored as FE FF.
      LONG sx = corner.x - previous.x, sy = corner.y - previous.y;
      if (!GlyphBitmapFitsShort(sx) || !GlyphBitmapFitsShort(sy)) steps = false;
      PutU16(entry, WORD(SHORT(sx)));
      PutU16(entry + 2, WORD(SHORT(sy)));
    }
    // Moves on only for a glyph with a bitmap, so the step after a skipped one spans the gap from
    // the last corner used.
    previous = corner;
    return true;
  });
  int ok = 1;
  if (!steps) {
    // A step the record cannot carry: the glyphs, all held now, are placed
    // one record each.
    ok = WriteGlyphImages(pdev, font, text, ascent, 1, info);
  } else if (!WriteGlyphStringRecord(&pdev->stream, flags, &text->rclBkGround, start.x, start.y, entries, n)) {
    ok = 0;
  }
  DevicePoolFree(pdev->pool, entries);
  return ok;
}
