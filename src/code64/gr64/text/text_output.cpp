// DrvTextOut: in raster mode the engine draws the text; in vector mode the
// hook selects clip and state, fills the opaque rectangle, measures the font
// and sends the string as printer-font text, glyph outlines or glyph bitmaps.
#include "gr64/text/text_output.h"
#include "gr64/device/device_record.h"
#include "gr64/device/hooks.h"
#include "gr64/drawing/clipping.h"
#include "gr64/drawing/drawing_state.h"
#include "gr64/stream/records.h"
#include "gr64/text/text_arithmetic.h"
#include "settings/library/entry_guard.h"

namespace {

// Draws one string, either by handing it back to the engine in raster mode or by writing stream
// records. The vector path keeps a fixed order: clip, opaque rectangle, text colours, metrics from
// the font's transform, font selection, glyphs, extra rectangles. Font selection fills the
// description whose kind picks the writer. A failed step ends the call with FALSE, and nothing
// here takes back records already written.
constexpr DWORD kOutputPrintMethodMerge = 5;

// R(e, v): e x v rounded half away from zero to whole pixels.
LONG Scaled(FLOAT e, LONG v) { return (ScaleByFloat(e, v * 10) + 5) / 10; }

// Only equal edges count as empty; reversed edges do not.
bool Empty(const RECTL* r) { return r->left == r->right || r->top == r->bottom; }

// The colours of a brush for text: a solid colour on a white background, or
// the two colours of a realized pattern.
void BrushColours(const DeviceBrush* brush, BRUSHOBJ* object, ColourState* state) {
  // 0xFFFFFFFF marks a brush that is not solid, so its colours come from the realized brush, or
  // are both white without one.
  if (object->iSolidColor != 0xFFFFFFFF) {
    state->backgroundMode = kBackgroundTransparent;
    state->foregroundColour = object->iSolidColor;
    state->backgroundColour = 0xFFFFFF;
  } else {
    state->backgroundMode = kBackgroundOpaque;
    state->foregroundColour = brush ? brush->foreground : 0xFFFFFF;
    state->backgroundColour = brush ? brush->background : 0xFFFFFF;
  }
  state->penColour = 0;
  state->hasPenColour = 0;
  SwapColourStateColours(state);
  state->colourKind = kColourKindText;
  state->hostIcm = (object->flColorType & BR_HOST_ICM) ? 1 : 0;
}

// Colours, background mode and ROP of a colour state; 0 when one failed.
int SelectTextState(Pdev* pdev, const ColourState* state, MIX mix) {
  // The first failure skips the later selections. Only the low byte of the mix, the foreground
  // mix, reaches the ROP.
  return SelectColours(pdev, state) && SelectBackgroundMode(pdev, BYTE(state->backgroundMode)) && SelectRop(pdev, MixToRop3(mix & 0xFF));
}

}  // namespace

// Widths follow the first matrix row and heights the second, each as a vector length, so rotated
// text keeps its size. With 1000 units per em, eM21 0.03 and eM22 0.04 give 30 and 40, hence an em
// height of 50.
void ComputeTextMetrics(const IFIMETRICS* ifi, const XFORML* m, TextMetrics* metrics) {
  const LONG u = ifi->fwdUnitsPerEm, a = ifi->fwdWinAscender, d = ifi->fwdWinDescender;
  metrics->emWidth = IntegerHypotenuse(Scaled(m->eM11, u), Scaled(m->eM12, u));
  metrics->emHeight = IntegerHypotenuse(Scaled(m->eM21, u), Scaled(m->eM22, u));
  metrics->ascent = IntegerHypotenuse(Scaled(m->eM21, a), Scaled(m->eM22, a));
  metrics->descent = IntegerHypotenuse(Scaled(m->eM21, d), Scaled(m->eM22, d));
  // Ascent 45 and descent 12 over an em height of 50 leave 7; a negative difference becomes 0.
  SHORT leading = SHORT(metrics->ascent + metrics->descent - metrics->emHeight);
  metrics->internalLeading = leading < 0 ? 0 : leading;
}

// The factor 5000 keeps the direction of small matrix entries through the truncation to integers;
// entries up to about 6.5 still fit a SHORT. The angle comes back with y down the page and is
// turned counter-clockwise into 0 to 359: -90 becomes 90, and 90 becomes 270.
SHORT TextEscapement(const XFORML* m) {
  SHORT x = SHORT(ScaleByFloat(m->eM11, 5000)), y = SHORT(ScaleByFloat(m->eM12, 5000));
  LONG a = DegreesFromVector(x, y);
  return SHORT(a <= 0 ? -a : 360 - a);
}

bool IsMirroredTransform(const XFORML* m) {
  LONG a = ScaleByFloat(m->eM11, 5000), d = ScaleByFloat(m->eM22, 5000);
  // A zero on either side means not mirrored, so a quarter turn does not count, nor does a half
  // turn, where both are negative.
  return a && d && ((a < 0) != (d < 0));
}

// The caller provides room for cGlyphs points; the check in the walk stops an enumeration that
// yields more.
ULONG CollectGlyphPositions(STROBJ* text, POINTL* out) {
  ULONG n = 0;
  if (text->pgp) {
    for (; n < text->cGlyphs; ++n) out[n] = text->pgp[n].ptl;
    return n;
  }
  ForEachGlyph(text, [&](const GLYPHPOS& gp, ULONG, const GLYPHPOS&, ULONG) {
    if (n >= text->cGlyphs) return false;
    out[n++] = gp.ptl;
    return true;
  });
  return n;
}

WORD StringUnit(const STROBJ* text, ULONG k) {
  return (text->pwszOrg && k < text->cGlyphs) ? WORD(text->pwszOrg[k]) : 0;
}

GR_EXPORT BOOL WINAPI DrvTextOut(SURFOBJ* surface, STROBJ* text, FONTOBJ* font, CLIPOBJ* clip, RECTL* extra,
                                 RECTL* opaque, BRUSHOBJ* foreground, BRUSHOBJ* opaqueBrush, POINTL* origin,
                                 MIX mix) {
  return GuardEntry<BOOL>(FALSE, [&]() -> BOOL {
    if (!surface || !text || !font) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    Pdev* pdev = CheckSurfacePdev(surface);
    if (!pdev) return FALSE;
    IFIMETRICS* ifi = FONTOBJ_pifi(font);
    if (!ifi) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    // Tested before the write-failure flag, so suppressed drawing reports success even after a
    // failed write.
    if (pdev->suppressDrawing) return TRUE;
    if (pdev->stateFlags & kStateWriteFailed) return FALSE;
    if (pdev->rasterMode) {
      POINTL zero{0, 0};
      return EngTextOut(surface, text, font, clip, extra, opaque, foreground, opaqueBrush, origin ? origin : &zero, mix);
    }
    if (SelectClip(pdev, clip) == kSelectClipFailed) return FALSE;

    // Filled before the text so that the glyphs land on top of it.
    if (opaqueBrush && opaque && !Empty(opaque)) {
      ColourState state{};
      MakeMixState(pdev, mix, &state, 0);
      DeviceBrush* brush = GetDrawingBrush(pdev, surface, opaqueBrush, origin);
      BrushColours(brush, opaqueBrush, &state);
      if (!SelectTextState(pdev, &state, mix) || !WriteRectangleRecord(&pdev->stream, opaque, opaque, kRectangleFill))
        return FALSE;
    }

    ColourState state{};
    MakeMixState(pdev, mix, &state, 0);
    DeviceBrush* brush = GetDrawingBrush(pdev, surface, foreground, origin);
    if (!SelectBrush(pdev, brush)) return FALSE;
    BrushColours(brush, foreground, &state);
    if (!SelectTextState(pdev, &state, mix)) return FALSE;

    XFORMOBJ* xo = FONTOBJ_pxoGetXform(font);
    if (!xo) return FALSE;
    XFORML xform{};
    if (XFORMOBJ_iGetXform(xo, &xform) == DDI_ERROR) return FALSE;
    TextMetrics metrics{};
    ComputeTextMetrics(ifi, &xform, &metrics);

    TextFontInfo info{};
    int ok;
    // Any one of the three job conditions overrides the bitmap setting and sends the text down the
    // outline and printer-font path.
    bool bitmaps = pdev->textAsBitmap && pdev->printMethod != kOutputPrintMethodMerge && !pdev->apiUse &&
                   !pdev->settingsBlobWanted;
    if (!bitmaps) {
      ok = SelectTextFontForOutlines(pdev, text, font, ifi, &xform, &metrics, &info);
      if (ok) ok = info.kind == kTextKindPrinterFont ? WriteDeviceFontText(pdev, font, text, &metrics, metrics.ascent, &info)
                                                     : WriteGlyphOutlines(pdev, font, text, &metrics);
    } else {
      ok = SelectTextFontForBitmaps(pdev, text, font, ifi, &xform, &metrics, &info);
      if (ok) ok = info.kind == kTextKindPrinterFont
                       ? WriteDeviceFontText(pdev, font, text, &metrics, metrics.ascent, &info)
                       : WriteGlyphBitmapText(pdev, font, text, metrics.ascent, &xform, &info);
    }
    if (!ok) return FALSE;

    // The list has no count: it must end with an empty rectangle, which stops the loop.
    if (extra)
      for (RECTL* r = extra; !Empty(r); ++r)
        if (!WriteRectangleRecord(&pdev->stream, r, r, kRectangleFill)) return FALSE;
    return TRUE;
  });
}
