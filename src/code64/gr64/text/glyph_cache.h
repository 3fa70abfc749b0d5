// The per-device glyph cache: which glyphs the printer already holds, by
// font key, cache generation, glyph and mode, in 1024 hash buckets.
#pragma once
#include <windows.h>

struct Pdev;

struct GlyphCacheEntry {
  DWORD fontKey;
  WORD generation;
  WORD glyph;
  GlyphCacheEntry* next;  // the next entry of the bucket
  BYTE mode;              // 2 character codes, 3 glyph indices
};

DWORD GlyphCacheHash(const Pdev* pdev, DWORD fontKey, WORD generation, WORD glyph);
// The new entry (from the device pool), or null for a bad bucket or without memory.
GlyphCacheEntry* AddGlyphCacheEntry(Pdev* pdev, DWORD bucket, DWORD fontKey, WORD generation, WORD glyph, BYTE mode);
int FindGlyphCacheEntry(const Pdev* pdev, DWORD bucket, DWORD fontKey, WORD generation, WORD glyph, BYTE mode);
// Frees every entry and moves the generation on, so no older entry matches.
int ClearGlyphCache(Pdev* pdev);
