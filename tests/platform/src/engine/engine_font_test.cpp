// The engine's fonts and strings from real font files, and EngTextOut into
// engine bitmaps.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "engine/eng_font.h"
#include "winbase.h"
#include "winddi.h"

namespace {

// Owns one font and the strings made from it. The strings go before the font they were built on. A
// constructor cannot stop a test, so a font that fails to load is only reported here, and tests
// that need it check again.
struct FontHolder {
  FONTOBJ* font = nullptr;
  std::vector<STROBJ*> strings;
  explicit FontHolder(const zolp::EngineFontSpec& spec) {
    std::string error;
    font = zolp::CreateEngineFont(spec, &error);
    EXPECT_NE(font, nullptr) << error;
  }
  ~FontHolder() {
    for (STROBJ* s : strings) zolp::DeleteEngineString(s);
    zolp::DeleteEngineFont(font);
  }
  // The result stays owned by the holder and must not be deleted by the test. With batch left at 0
  // the spec asks for no batch size of its own.
  STROBJ* String(const std::u16string& text, POINTL origin, ULONG batch = 0) {
    zolp::EngineStringSpec spec;
    spec.text = text;
    spec.origin = origin;
    spec.batch = batch;
    strings.push_back(zolp::CreateEngineString(font, spec));
    return strings.back();
  }
};

zolp::EngineFontSpec Spec(const std::u16string& family, double em = 40, double angle = 0) {
  zolp::EngineFontSpec spec;
  spec.family = family;
  spec.emPixels = em;
  spec.angle = angle;
  return spec;
}

// The name offsets count bytes from the start of the structure, so the step is made on a BYTE
// pointer. The name found there ends with a null.
std::u16string Name(const IFIMETRICS* ifi, PTRDIFF offset) {
  return std::u16string(reinterpret_cast<const char16_t*>(reinterpret_cast<const BYTE*>(ifi) + offset));
}

TEST(EngineFont, MetricsAndNamesFromTheFile) {
  FontHolder f(Spec(u"Courier New", 40));
  ASSERT_NE(f.font, nullptr);
  IFIMETRICS* ifi = FONTOBJ_pifi(f.font);
  ASSERT_NE(ifi, nullptr);
  EXPECT_EQ(Name(ifi, ifi->dpwszFamilyName), u"Courier New");
  EXPECT_EQ(Name(ifi, ifi->dpwszFaceName), u"Courier New");
  EXPECT_EQ(ifi->fwdUnitsPerEm, 2048);
  EXPECT_GT(ifi->fwdWinAscender, 1500);
  EXPECT_GT(ifi->fwdWinDescender, 300);
  EXPECT_EQ(ifi->fsType, 0);  // installable
  XFORML m{};
  EXPECT_EQ(XFORMOBJ_iGetXform(FONTOBJ_pxoGetXform(f.font), &m), ULONG(GX_SCALE));
  // The transform takes font units to pixels, so the 2048 units of the em must come out as the 40
  // pixels asked for.
  EXPECT_FLOAT_EQ(m.eM22 * 2048, 40);
  EXPECT_EQ(m.eM12, 0);
  std::string error;
  // An unknown family is an error with a message; no other font is put in its place.
  EXPECT_EQ(zolp::CreateEngineFont(Spec(u"No Such Family"), &error), nullptr);
  EXPECT_FALSE(error.empty());
  FONTOBJ foreign{};
  // A font object that the engine did not make gives no metrics.
  EXPECT_EQ(FONTOBJ_pifi(&foreign), nullptr);
}

TEST(EngineFont, FixedPitchStringsAndBatches) {
  FontHolder f(Spec(u"Courier New", 40));
  STROBJ* s = f.String(u"abcdefg", {100, 200}, 3);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->cGlyphs, 7u);
  EXPECT_EQ(s->flAccel, ULONG(SO_HORIZONTAL | SO_FLAG_DEFAULT_PLACEMENT));
  EXPECT_EQ(s->ulCharInc, 24u);  // 1233 / 2048 of 40 pixels
  std::vector<ULONG> batches;
  std::vector<LONG> xs;
  STROBJ_vEnumStart(s);
  BOOL more = TRUE;
  while (more) {
    ULONG n = 0;
    GLYPHPOS* gp = nullptr;
    // As with paths, FALSE marks the last batch, which still holds glyphs, so it is counted after
    // each call.
    more = STROBJ_bEnum(s, &n, &gp);
    batches.push_back(n);
    for (ULONG i = 0; i < n; ++i) xs.push_back(gp[i].ptl.x);
  }
  // Seven glyphs at three to a batch leave one for the last.
  EXPECT_EQ(batches, (std::vector<ULONG>{3, 3, 1}));
  // Each glyph stands a whole 24 pixels after the one before: 100, 124, 148 and on to 244.
  for (size_t i = 0; i < xs.size(); ++i) EXPECT_EQ(xs[i], LONG(100 + 24 * i));
  EXPECT_LE(s->rclBkGround.left, 100);
  // Rows grow downwards and the baseline is at 200, so the background must start more than 25
  // pixels above it and reach below it.
  EXPECT_LT(s->rclBkGround.top, 200 - 25);
  EXPECT_GT(s->rclBkGround.bottom, 200);
  EXPECT_GE(s->rclBkGround.right, 100 + 7 * 24);
}

TEST(EngineFont, GlyphBitsAndOutlines) {
  FontHolder f(Spec(u"Arial", 40));
  STROBJ* s = f.String(u"O ", {0, 0});
  HGLYPH o = s->pgp[0].hg, space = s->pgp[1].hg;
  GLYPHDATA* data = nullptr;
  ASSERT_EQ(FONTOBJ_cGetGlyphs(f.font, FO_GLYPHBITS, 1, &o, reinterpret_cast<PVOID*>(&data)), 1u);
  // This pointer is used again after later calls for the space and for the outline, so the test
  // relies on the font keeping its glyph data that long.
  const GLYPHBITS* gb = data->gdf.pgb;
  EXPECT_GT(gb->sizlBitmap.cx, 20);
  EXPECT_GT(gb->sizlBitmap.cy, 25);
  EXPECT_LT(gb->ptlOrigin.y, -25);  // above the baseline
  ASSERT_EQ(FONTOBJ_cGetGlyphs(f.font, FO_GLYPHBITS, 1, &space, reinterpret_cast<PVOID*>(&data)), 1u);
  // Either side may be zero for a glyph without ink, so the product is tested.
  EXPECT_EQ(data->gdf.pgb->sizlBitmap.cx * data->gdf.pgb->sizlBitmap.cy, 0);

  ASSERT_EQ(FONTOBJ_cGetGlyphs(f.font, FO_PATHOBJ, 1, &o, reinterpret_cast<PVOID*>(&data)), 1u);
  PATHOBJ* path = data->gdf.ppo;
  RECTFX b{};
  PATHOBJ_vGetBounds(path, &b);
  // Outline bounds are in 28.4 fixed point, hence the division by 16. The bitmap covers whole
  // pixels, so the two may differ a little.
  EXPECT_NEAR((b.xRight - b.xLeft) / 16.0, gb->sizlBitmap.cx, 2);
  EXPECT_NEAR(b.yTop / 16.0, gb->ptlOrigin.y, 2);
  // Two closed contours of curves (quadratics raised to cubics).
  int begins = 0, closes = 0;
  ULONG curves = 0;
  PATHOBJ_vEnumStart(path);
  PATHDATA pd{};
  BOOL more = TRUE;
  while (more) {
    more = PATHOBJ_bEnum(path, &pd);
    begins += (pd.flags & PD_BEGINSUBPATH) != 0;
    closes += (pd.flags & PD_CLOSEFIGURE) != 0;
    // A batch that begins a figure carries the starting point, which belongs to no curve. Without
    // it, curve points must come in threes and each line has one point.
    ULONG n = pd.count - ((pd.flags & PD_BEGINSUBPATH) ? 1 : 0);
    if (pd.flags & PD_BEZIERS) {
      EXPECT_EQ(n % 3, 0u);
    }
    curves += (pd.flags & PD_BEZIERS) ? n / 3 : n;
  }
  EXPECT_EQ(begins, 2);
  EXPECT_EQ(closes, 2);
  EXPECT_EQ(curves, path->cCurves);
  EXPECT_EQ(path->fl, ULONG(PO_BEZIERS));
}

// A job realizes its font anew on every page: a string of a font of the same
// face and size, at any angle, loads no glyph its strings loaded before.
TEST(EngineFont, StringsOfFontsOfOneSizeLoadTheirGlyphsOnce) {
  // No other test here uses Arial at 33 pixels, and the first string loads its letters before the
  // count is taken.
  FontHolder first(Spec(u"Arial", 33));
  ASSERT_NE(first.String(u"loaded once", {0, 0}), nullptr);
  const size_t loads = zolp::EngineGlyphLoadCount();
  FontHolder again(Spec(u"Arial", 33)), turned(Spec(u"Arial", 33, 90));
  EXPECT_NE(first.String(u"loaded once", {0, 100}), nullptr);
  // The same letters in another order: what counts is the glyph, not the string.
  EXPECT_NE(again.String(u"once loaded", {0, 0}), nullptr);
  EXPECT_NE(turned.String(u"loaded once", {0, 0}), nullptr);
  EXPECT_EQ(zolp::EngineGlyphLoadCount(), loads);
  // A measure loads every character, so the count does count.
  zolp::EngineTextExtent extent;
  ASSERT_TRUE(zolp::MeasureEngineText(first.font, u"once", &extent));
  // The four letters of "once" are counted again although the strings had loaded them, so the
  // equal counts above were not those of an idle counter.
  EXPECT_EQ(zolp::EngineGlyphLoadCount(), loads + 4);
}

TEST(EngineFont, RotatedFontRunsUpThePage) {
  FontHolder f(Spec(u"Arial", 40, 90));
  XFORML m{};
  EXPECT_EQ(XFORMOBJ_iGetXform(FONTOBJ_pxoGetXform(f.font), &m), ULONG(GX_GENERAL));
  // Rows grow downwards, so a negative eM12 makes the advance along the text climb the page. eM11
  // is the cosine of 90 degrees, which floating point brings only close to zero.
  EXPECT_LT(m.eM12, 0);
  EXPECT_NEAR(m.eM11, 0, 1e-6);
  STROBJ* s = f.String(u"ab", {100, 300});
  // The flags for straight text must both be clear, since these glyphs do not follow the font's
  // usual direction.
  EXPECT_EQ(s->flAccel & (SO_HORIZONTAL | SO_VERTICAL), 0u);
  EXPECT_EQ(s->pgp[1].ptl.x, 100);
  // The second glyph stands straight above the first, more than 15 pixels up, in the same column.
  EXPECT_LT(s->pgp[1].ptl.y, 300 - 15);
}

// Count of set pixels of a 1-bit bitmap inside and outside a rectangle.
std::pair<int, int> SetPixels(SURFOBJ* so, const RECTL& r) {
  int in = 0, out = 0;
  for (LONG y = 0; y < so->sizlBitmap.cy; ++y)
    for (LONG x = 0; x < so->sizlBitmap.cx; ++x) {
      const BYTE* row = static_cast<BYTE*>(so->pvScan0) + ptrdiff_t(y) * so->lDelta;
      // The leftmost pixel is the highest bit of its byte: pixel 10 is in byte 1 under the mask
      // 0x20.
      if (row[x / 8] & (0x80 >> (x & 7))) (x >= r.left && x < r.right && y >= r.top && y < r.bottom ? in : out)++;
    }
  return {in, out};
}

TEST(EngineFont, EngTextOutDrawsClippedGlyphs) {
  FontHolder f(Spec(u"Arial", 40));
  STROBJ* s = f.String(u"HH", {10, 50});
  // 120 pixels at one bit are 15 bytes, rounded up to 16 because rows end on a four-byte boundary.
  HBITMAP bitmap = EngCreateBitmap({120, 80}, 16, BMF_1BPP, BMF_TOPDOWN, nullptr);
  ASSERT_NE(bitmap, nullptr);
  SURFOBJ* so = EngLockSurface(reinterpret_cast<HSURF>(bitmap));
  ASSERT_NE(so, nullptr);
  // On a 1-bit surface the solid colour 1 sets the pixel, which is what SetPixels counts.
  BRUSHOBJ ink{1, nullptr, 0};
  ASSERT_TRUE(EngTextOut(so, s, f.font, nullptr, nullptr, nullptr, &ink, nullptr, nullptr, 0x0D0D));
  auto [in, out] = SetPixels(so, s->rclBkGround);
  EXPECT_GT(in, 200);
  // The background rectangle must enclose all the ink, so no set pixel may lie outside it.
  EXPECT_EQ(out, 0);
  // Clipped to the first glyph's half: nothing beyond the clip.
  std::memset(so->pvBits, 0, so->cjBits);
  // Filled by hand rather than made by the engine: for a plain rectangle the complexity and the
  // bounds are set and the rest stays zero.
  CLIPOBJ clip{};
  clip.iDComplexity = DC_RECT;
  // The right edge is where the second glyph starts, and 80 is the height of the bitmap, so only
  // columns are cut.
  clip.rclBounds = {0, 0, s->pgp[1].ptl.x, 80};
  ASSERT_TRUE(EngTextOut(so, s, f.font, &clip, nullptr, nullptr, &ink, nullptr, nullptr, 0x0D0D));
  auto [inClip, outClip] = SetPixels(so, clip.rclBounds);
  EXPECT_GT(inClip, 100);
  // Fewer pixels than without the clip show that it took something away.
  EXPECT_LT(inClip, in);
  EXPECT_EQ(outClip, 0);
  EngUnlockSurface(so);
  EngDeleteSurface(reinterpret_cast<HSURF>(bitmap));
}

}  // namespace
