// Text output: the font description a DrvTextOut call builds, its metrics,
// and the writers of the three text forms (printer fonts, glyph outlines,
// glyph bitmaps).
#pragma once
#include <windows.h>
#include <winddi.h>
#include "gr64/device/pdev.h"

// TextFontInfo kind.
constexpr BYTE kTextKindPrinterFont = 2;
constexpr BYTE kTextKindOutlines = 4;
constexpr BYTE kTextKindBitmaps = 5;
// TextFontInfo mode: what the strings of the font carry.
constexpr BYTE kTextModeCharacters = 2;
constexpr BYTE kTextModeGlyphIndices = 3;
// Bytes of a name field, and the UTF-16 units converted into it.
constexpr DWORD kTextNameBytes = 260;
constexpr DWORD kTextNameUnits = 128;

struct TextFontInfo {
  BYTE italic;
  BYTE bold;
  BYTE kind;
  BYTE vertical;
  BYTE reserved;
  BYTE charset;
  BYTE pitchAndFamily;
  BYTE boldAgain;
  WORD weight;
  SHORT escapement;  // degrees 0 to 359, counter-clockwise
  WORD emHeight;
  WORD emWidth;
  BYTE familyName[kTextNameBytes];  // device text, zero-terminated
  BYTE faceName[kTextNameBytes];
  WORD internalLeading;
  WORD defaultChar;
  BYTE mode;
};

// Device pixels, from the font transform and the IFIMETRICS.
struct TextMetrics {
  LONG emWidth;
  LONG emHeight;
  LONG ascent;
  LONG descent;
  LONG internalLeading;
};

// Metrics and escapement of a transform (text_output.cpp).
void ComputeTextMetrics(const IFIMETRICS* ifi, const XFORML* xform, TextMetrics* metrics);
SHORT TextEscapement(const XFORML* xform);
// True when the transform mirrors the glyphs (eM11 and eM22 of opposite signs).
bool IsMirroredTransform(const XFORML* xform);

// Font selection and the last-font rule (text_font_selection.cpp); 1, or 0
// when the font record could not be reserved.
int SelectTextFontForOutlines(Pdev* pdev, STROBJ* text, FONTOBJ* font, IFIMETRICS* ifi, const XFORML* xform,
                              const TextMetrics* metrics, TextFontInfo* info);
int SelectTextFontForBitmaps(Pdev* pdev, STROBJ* text, FONTOBJ* font, IFIMETRICS* ifi, const XFORML* xform,
                             const TextMetrics* metrics, TextFontInfo* info);

// Printer-font text (device_font_text.cpp). `positions` may be null: they
// then come from the string.
int WriteDeviceFontText(Pdev* pdev, FONTOBJ* font, STROBJ* text, const TextMetrics* metrics, LONG ascent,
                        const TextFontInfo* info);
int WriteCharacterRecords(Pdev* pdev, STROBJ* text, const TextMetrics* metrics, LONG ascent,
                          const TextFontInfo* info, const POINTL* positions);
// Glyph outlines (glyph_outline_text.cpp).
int WriteGlyphOutlines(Pdev* pdev, FONTOBJ* font, STROBJ* text, const TextMetrics* metrics);
// Glyph bitmaps (glyph_bitmap_text.cpp).
int WriteGlyphBitmapText(Pdev* pdev, FONTOBJ* font, STROBJ* text, LONG ascent, const XFORML* xform,
                         const TextFontInfo* info);
int WriteGlyphImages(Pdev* pdev, FONTOBJ* font, STROBJ* text, LONG ascent, int useCache, const TextFontInfo* info);
int DownloadGlyphBitmaps(Pdev* pdev, FONTOBJ* font, STROBJ* text, const TextFontInfo* info);
int WriteCachedGlyphString(Pdev* pdev, FONTOBJ* font, STROBJ* text, LONG ascent, const TextFontInfo* info);

// Calls visit(glyph, k, first, g) for every glyph of the string in order, by
// the engine's enumeration: k counts the glyphs of the whole string, `first`
// is the first glyph of the current batch and g the glyph's place in it. A false from visit stops the walk
// and is the result.
template <typename Visit>
bool ForEachGlyph(STROBJ* text, Visit visit) {
  ULONG k = 0;
  STROBJ_vEnumStart(text);
  BOOL more = TRUE;
  while (more) {
    ULONG count = 0;
    GLYPHPOS* gp = nullptr;
    more = STROBJ_bEnum(text, &count, &gp);
    if (!count || !gp) break;
    for (ULONG g = 0; g < count; ++g, ++k)
      if (!visit(gp[g], k, gp[0], g)) return false;
  }
  return true;
}

// Every glyph position of the string in order, from pgp or the enumeration:
// cGlyphs entries into `out`. The number collected.
ULONG CollectGlyphPositions(STROBJ* text, POINTL* out);
// The character of glyph k: the string's code unit (a glyph index for a
// glyph-index string), 0 past its end.
WORD StringUnit(const STROBJ* text, ULONG k);
