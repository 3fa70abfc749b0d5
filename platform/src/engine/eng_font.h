// Realized fonts and positioned strings of the engine (internal): FONTOBJ
// and STROBJ made from real font files through FreeType, for the tests and
// zolphost to hand to a driver's DrvTextOut. Fonts are found by family
// through an alias table, so a test can present a family of its choosing
// (a Japanese resident face, "EUDC", a name of digits) backed by a font file
// of the machine.
#pragma once
#include <string>
#include <vector>
#include "winddi.h"

namespace zolp {

struct EngineFontSpec {
  std::u16string family;  // a family of the alias table
  double emPixels = 50;   // em height in device pixels
  double angle = 0;       // counter-clockwise degrees on the page
  bool mirrored = false;  // upside-down glyphs (eM22 < 0)
  FLONG simulations = 0;  // FO_SIM_BOLD, FO_SIM_ITALIC
  int fsType = -1;        // embedding bits; -1 keeps the file's
  std::u16string face;    // face name; empty gives the family
};

// A realized font, or null with a message (unknown family, unreadable file).
// Each font gets a fresh iUniq. Delete with DeleteEngineFont.
FONTOBJ* CreateEngineFont(const EngineFontSpec& spec, std::string* error);
void DeleteEngineFont(FONTOBJ* font);

struct EngineStringSpec {
  std::u16string text;        // the characters (glyph indices with glyphIndices)
  POINTL origin{};            // baseline start of the first glyph
  bool glyphIndices = false;  // SO_GLYPHINDEX_TEXTOUT: text holds glyph indices
  bool vertical = false;      // SO_VERTICAL: one em down per glyph
  bool positions = true;      // pgp filled; false leaves the positions to STROBJ_bEnum
  ULONG batch = 0;            // glyphs per STROBJ_bEnum batch; 0 all at once
};

// A positioned string in the font: glyph handles, positions, background
// rectangle, flAccel (SO_HORIZONTAL for unrotated text, and
// SO_FLAG_DEFAULT_PLACEMENT with ulCharInc for a fixed-pitch font). Delete
// with DeleteEngineString before its font.
STROBJ* CreateEngineString(FONTOBJ* font, const EngineStringSpec& spec);
void DeleteEngineString(STROBJ* text);

// Measures of a text as the font stands upright (whatever its angle): the
// sum of the advances and the font's ascent and descent, in pixels.
struct EngineTextExtent {
  LONG width = 0, ascent = 0, descent = 0;
};
bool MeasureEngineText(FONTOBJ* font, const std::u16string& text, EngineTextExtent* extent);
// The font's angle in counter-clockwise degrees (0 for an unknown font).
double EngineFontAngle(FONTOBJ* font);
// The A, B and C widths of a character, upright, in pixels.
bool GetEngineCharAbc(FONTOBJ* font, char16_t c, LONG* a, LONG* b, LONG* cWidth);

// The live fonts, for tests that look for leaks.
size_t LiveEngineFontCount();
// The glyphs FreeType has loaded for the engine's fonts in this process, for
// tests that look for loads a cache should have saved.
size_t EngineGlyphLoadCount();

// A family of the alias table, as font enumeration presents it.
struct EngineFontFamily {
  const char16_t* family;
  BYTE charset;
  BYTE pitchAndFamily;
};
// The families in the table's order, each once.
const std::vector<EngineFontFamily>& EngineFontFamilies();

}  // namespace zolp
