// The device record's glyph cache: which glyphs the printer holds on the
// current page, by font, cache generation, character and string mode.
#pragma once
#include "pdev.h"

struct GlyphCacheEntry {
  DWORD fontKey;
  WORD generation;
  WORD glyph;
  GlyphCacheEntry* next;
  BYTE mode;
};

// The bucket of a key: (font key + generation + glyph) & 0x3FF.
DWORD GlyphCacheHash(Pdev* pdev, DWORD fontKey, WORD generation, WORD glyph);
// A new entry linked into the bucket (as its head when empty, else behind
// the head), or null without memory or for a bucket out of range.
GlyphCacheEntry* AddGlyphCacheEntry(Pdev* pdev, DWORD bucket, DWORD fontKey, WORD generation, WORD glyph, BYTE mode);
// 1 when the bucket holds the key, else 0.
int FindGlyphCacheEntry(Pdev* pdev, DWORD bucket, DWORD fontKey, WORD generation, WORD glyph, BYTE mode);
