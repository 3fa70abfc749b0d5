// The engine's raster operations on bitmaps: the ROP4 of source, pattern
// and mask, format conversion through colour translation objects, stretches
// (colour on colour, mirrored, folded, halftoned) and clipping.
#include <gtest/gtest.h>
#include <vector>
#include "engine/eng_brush.h"
#include "engine/eng_owners.h"
#include "engine/eng_region.h"
#include "engine/eng_xlate.h"
#include "raster/raster.h"
#include "winbase.h"
#include "winddi.h"

namespace {

// An engine bitmap that is deleted with the test.
struct Bitmap {
  HSURF handle = nullptr;
  SURFOBJ* so = nullptr;
  Bitmap(LONG w, LONG h, ULONG format, bool topDown = true) {
    LONG stride = LONG(zolp::RasterStride(format, w));
    handle = reinterpret_cast<HSURF>(EngCreateBitmap({w, h}, stride, format, topDown ? BMF_TOPDOWN : 0, nullptr));
    so = EngLockSurface(handle);
  }
  ~Bitmap() { EngDeleteSurface(handle); }
  zolp::RasterBitmap View() const {
    zolp::RasterBitmap b;
    zolp::RasterFromSurface(so, b);
    return b;
  }
  ULONG At(LONG x, LONG y) const { return zolp::RasterGetPixel(View(), x, y); }
  void Set(LONG x, LONG y, ULONG v) { zolp::RasterPutPixel(View(), x, y, v); }
  void Fill(ULONG v) { EXPECT_TRUE(EngEraseSurface(so, nullptr, v)); }
};

struct XlateDeleter {
  void operator()(XLATEOBJ* x) const { zolp::DeleteXlate(x); }
};
using Xlate = std::unique_ptr<XLATEOBJ, XlateDeleter>;

zolp::ColourDescription Indexed(std::vector<ULONG> colours) {
  zolp::ColourDescription d;
  d.mode = PAL_INDEXED;
  d.entries = std::move(colours);
  return d;
}

TEST(EngineRaster, EveryRop3OfSourceBrushAndDestination) {
  // With source 0xCC, pattern 0xF0 and destination 0xAA every ROP3 yields its
  // own code: the table of bits is the operation.
  const BYTE rops[] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x5A, 0x66, 0x88, 0x96, 0xAA,
                       0xB8, 0xBB, 0xC0, 0xCC, 0xE2, 0xEE, 0xF0, 0xFB, 0xFF, 0x1B, 0x6E};
  Bitmap source(4, 2, BMF_8BPP), target(4, 2, BMF_8BPP);
  source.Fill(0xCC);
  zolp::BrushOwner brush(zolp::NewSolidBrush(0xF0));
  for (BYTE rop : rops) {
    target.Fill(0xAA);
    RECTL r{1, 0, 3, 2};
    POINTL at{0, 0};
    ASSERT_TRUE(EngBitBlt(target.so, source.so, nullptr, nullptr, nullptr, &r, &at, nullptr, brush.get(), &at,
                          ROP4(rop) * 0x101))
        << int(rop);
    EXPECT_EQ(target.At(1, 1), rop) << std::hex << int(rop);
    EXPECT_EQ(target.At(0, 0), 0xAAu) << "outside the rectangle";
  }
  // Without a source or a brush the operations that need them are refused.
  RECTL r{0, 0, 2, 2};
  for (ROP4 rop : {0xCCCC, 0xF0F0})
    EXPECT_FALSE(EngBitBlt(target.so, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, nullptr, nullptr, rop));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST(EngineRaster, MaskChoosesForegroundOrBackgroundRop) {
  Bitmap source(8, 8, BMF_24BPP), target(8, 8, BMF_24BPP), mask(8, 8, BMF_1BPP);
  source.Fill(0x112233);
  target.Fill(0xFFFFFF);
  for (LONG y = 0; y < 8; ++y)
    for (LONG x = 0; x < 8; ++x) mask.Set(x, y, (x + y) & 1);
  RECTL r{0, 0, 8, 8};
  POINTL at{0, 0}, maskAt{1, 0};
  // 0xAACC: source where the mask is 1, destination kept where it is 0; the
  // mask is read from its own point on.
  ASSERT_TRUE(EngBitBlt(target.so, source.so, mask.so, nullptr, nullptr, &r, &at, &maskAt, nullptr, nullptr, 0xAACC));
  EXPECT_EQ(target.At(0, 0), 0x112233u);
  EXPECT_EQ(target.At(1, 0), 0xFFFFFFu);
  // 0xCCAA the other way round; a mask too small for the rectangle limits it.
  target.Fill(0xFFFFFF);
  Bitmap small(4, 4, BMF_1BPP);
  small.Fill(0);
  ASSERT_TRUE(EngBitBlt(target.so, source.so, small.so, nullptr, nullptr, &r, &at, &at, nullptr, nullptr, 0xCCAA));
  EXPECT_EQ(target.At(3, 3), 0x112233u);
  EXPECT_EQ(target.At(4, 4), 0xFFFFFFu);
}

TEST(EngineRaster, PatternAndHatchBrushesTileFromTheOrigin) {
  Bitmap target(16, 16, BMF_24BPP), pattern(2, 2, BMF_8BPP);
  target.Fill(0);
  XLATEOBJ* none = nullptr;
  // A hatch: the lines take index 1 of the brush's translation, the ground 0.
  Xlate hatchColours(zolp::NewXlate(zolp::ColourDescription::ForFormat(BMF_1BPP), BMF_1BPP,
                                    zolp::ColourDescription::ForFormat(BMF_24BPP), BMF_24BPP));
  zolp::BrushOwner hatch(zolp::NewPatternBrush(target.so, HS_HORIZONTAL, nullptr, hatchColours.get()));
  RECTL r{0, 0, 16, 16};
  POINTL origin{0, 2};
  ASSERT_TRUE(EngBitBlt(target.so, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, hatch.get(), &origin,
                        0xF0F0));
  for (LONG y = 0; y < 16; ++y) EXPECT_EQ(target.At(5, y), (y % 8 == 6) ? 0xFFFFFFu : 0u) << y;
  // A pattern surface, with the 8-bit grey ramp as its colours.
  pattern.Set(0, 0, 0), pattern.Set(1, 0, 255), pattern.Set(0, 1, 255), pattern.Set(1, 1, 0);
  Xlate grey(zolp::NewXlate(zolp::ColourDescription::ForFormat(BMF_8BPP), BMF_8BPP,
                            zolp::ColourDescription::ForFormat(BMF_24BPP), BMF_24BPP));
  zolp::BrushOwner checks(zolp::NewPatternBrush(target.so, 0, pattern.handle, grey.get()));
  origin = {1, 0};
  ASSERT_TRUE(EngBitBlt(target.so, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, checks.get(), &origin,
                        0xF0F0));
  EXPECT_EQ(target.At(1, 0), 0u);
  EXPECT_EQ(target.At(2, 0), 0xFFFFFFu);
  EXPECT_EQ(target.At(1, 1), 0xFFFFFFu);
  // A brush the engine did not make, with no solid colour, is refused.
  BRUSHOBJ foreign{0xFFFFFFFF, nullptr, 0};
  EXPECT_FALSE(EngBitBlt(target.so, nullptr, nullptr, nullptr, none, &r, nullptr, nullptr, &foreign, nullptr, 0xF0F0));
}

TEST(EngineRaster, CopyBitsConvertsFormatsThroughTranslation) {
  struct Case {
    ULONG format;
    std::vector<ULONG> palette;  // empty: the format's own colours
    ULONG value;
    ULONG expected;  // 24-bit result
  };
  const Case cases[] = {
      {BMF_1BPP, {0x0000FF, 0xFF0000}, 1, 0xFF0000},
      {BMF_4BPP, {}, 15, 0xFFFFFF},
      {BMF_4BPP, {}, 5, 0x555555},
      {BMF_8BPP, {0x000000, 0x00FF00, 0x123456}, 2, 0x123456},
      {BMF_16BPP, {}, 0x7C00, 0xFF0000},
      {BMF_16BPP, {}, 0x001F, 0x0000FF},
      {BMF_32BPP, {}, 0xAA123456, 0x123456},
  };
  for (const Case& c : cases) {
    Bitmap source(9, 3, c.format, false), target(9, 3, BMF_24BPP);
    source.Fill(0);
    source.Set(7, 2, c.value);
    zolp::ColourDescription from =
        c.palette.empty() ? zolp::ColourDescription::ForFormat(c.format) : Indexed(c.palette);
    Xlate xlate(zolp::NewXlate(from, c.format, zolp::ColourDescription::ForFormat(BMF_24BPP), BMF_24BPP));
    RECTL r{0, 0, 9, 3};
    POINTL at{0, 0};
    ASSERT_TRUE(EngCopyBits(target.so, source.so, nullptr, xlate.get(), &r, &at)) << c.format;
    EXPECT_EQ(target.At(7, 2), c.expected) << c.format << " " << c.value;
    EXPECT_EQ(XLATEOBJ_iXlate(xlate.get(), c.value) & 0xFFFFFF, c.expected);
  }
  // Indexed sources carry their table; colours to one bit go to the nearer
  // of black and white.
  Xlate toMono(zolp::NewXlate(Indexed({0x000000, 0x202020, 0xE0E0E0}), BMF_8BPP,
                              zolp::ColourDescription::ForFormat(BMF_1BPP), BMF_1BPP));
  ASSERT_TRUE(toMono->flXlate & XO_TABLE);
  EXPECT_TRUE(toMono->flXlate & XO_TO_MONO);
  EXPECT_EQ(toMono->pulXlate[1], 0u);
  EXPECT_EQ(toMono->pulXlate[2], 1u);
  ULONG palette[3] = {};
  EXPECT_EQ(XLATEOBJ_cGetPalette(toMono.get(), XO_SRCPALETTE, 3, palette), 3u);
  EXPECT_EQ(palette[2], 0xE0E0E0u);
  Bitmap colour(4, 1, BMF_24BPP), mono(4, 1, BMF_1BPP);
  colour.Set(0, 0, 0xF0F0F0), colour.Set(1, 0, 0x101010), colour.Set(2, 0, 0xFF0000), colour.Set(3, 0, 0x00FF00);
  Xlate bgrToMono(zolp::NewXlate(zolp::ColourDescription::ForFormat(BMF_24BPP), BMF_24BPP,
                                 zolp::ColourDescription::ForFormat(BMF_1BPP), BMF_1BPP));
  RECTL r{0, 0, 4, 1};
  POINTL at{0, 0};
  ASSERT_TRUE(EngCopyBits(mono.so, colour.so, nullptr, bgrToMono.get(), &r, &at));
  EXPECT_EQ(mono.At(0, 0), 1u);
  EXPECT_EQ(mono.At(1, 0), 0u);
  EXPECT_EQ(mono.At(2, 0), 0u);
  EXPECT_EQ(mono.At(3, 0), 1u);
}

TEST(EngineRaster, CopiesBetweenTopDownAndBottomUpAndWithinOneBitmap) {
  Bitmap up(5, 4, BMF_8BPP, false), down(5, 4, BMF_8BPP, true);
  EXPECT_LT(up.so->lDelta, 0);
  for (LONG y = 0; y < 4; ++y)
    for (LONG x = 0; x < 5; ++x) up.Set(x, y, ULONG(10 * y + x));
  // Row 0 of a bottom-up bitmap is the last row in memory.
  EXPECT_EQ(static_cast<BYTE*>(up.so->pvBits)[3 * up.so->cjBits / 4 + 4], 4);
  RECTL r{0, 0, 5, 4};
  POINTL at{0, 0};
  ASSERT_TRUE(EngCopyBits(down.so, up.so, nullptr, nullptr, &r, &at));
  EXPECT_EQ(down.At(4, 3), 34u);
  EXPECT_EQ(static_cast<BYTE*>(down.so->pvBits)[4], 4);
  // Overlapping copy one pixel right and down reads the pixels as they were.
  RECTL shifted{1, 1, 5, 4};
  ASSERT_TRUE(EngCopyBits(down.so, down.so, nullptr, nullptr, &shifted, &at));
  EXPECT_EQ(down.At(1, 1), 0u);
  EXPECT_EQ(down.At(4, 3), 23u);
  EXPECT_EQ(down.At(0, 3), 30u);
  // One-bit rows that do not start on a byte are copied pixel by pixel.
  Bitmap bits(20, 1, BMF_1BPP), out(20, 1, BMF_1BPP);
  bits.Fill(0);
  out.Fill(0);
  bits.Set(3, 0, 1), bits.Set(12, 0, 1);
  RECTL three{5, 0, 20, 1};
  POINTL from{3, 0};
  ASSERT_TRUE(EngCopyBits(out.so, bits.so, nullptr, nullptr, &three, &from));
  EXPECT_EQ(out.At(5, 0), 1u);
  EXPECT_EQ(out.At(14, 0), 1u);
  EXPECT_EQ(out.At(4, 0), 0u);
}

TEST(EngineRaster, ClipsToRectangleAndComplexRegions) {
  Bitmap target(20, 20, BMF_8BPP);
  target.Fill(0);
  zolp::BrushOwner brush(zolp::NewSolidBrush(7));
  RECTL all{0, 0, 20, 20};
  zolp::ClipOwner rect(zolp::NewRectangleClip({2, 2, 4, 4}));
  ASSERT_TRUE(EngBitBlt(target.so, nullptr, nullptr, rect.get(), nullptr, &all, nullptr, nullptr, brush.get(), nullptr,
                        0xF0F0));
  EXPECT_EQ(target.At(2, 2), 7u);
  EXPECT_EQ(target.At(4, 4), 0u);
  zolp::ClipOwner complex(zolp::NewClip(zolp::RegionFromRectangles({{10, 0, 12, 5}, {0, 10, 5, 12}})));
  ASSERT_EQ(complex->iDComplexity, DC_COMPLEX);
  ASSERT_TRUE(EngBitBlt(target.so, nullptr, nullptr, complex.get(), nullptr, &all, nullptr, nullptr, brush.get(),
                        nullptr, 0x5555));  // invert
  EXPECT_EQ(target.At(11, 4), 0xFFu);
  EXPECT_EQ(target.At(4, 11), 0xFFu);
  EXPECT_EQ(target.At(8, 8), 0u);
  EXPECT_EQ(target.At(11, 5), 0u);
  // Rectangles that reach past the bitmap are cut to it.
  RECTL past{-5, -5, 50, 50};
  ASSERT_TRUE(EngEraseSurface(target.so, &past, 3));
  EXPECT_EQ(target.At(19, 19), 3u);
  ASSERT_TRUE(EngStretchBlt(target.so, target.so, nullptr, complex.get(), nullptr, nullptr, nullptr, &all, &all,
                            nullptr, COLORONCOLOR));
  // A device surface has no bits for the engine to draw into.
  HSURF device = EngCreateDeviceSurface(nullptr, {10, 10}, BMF_24BPP);
  EXPECT_FALSE(EngEraseSurface(EngLockSurface(device), nullptr, 0));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED));
  EngDeleteSurface(device);
}

TEST(EngineRaster, StretchEnlargesShrinksAndMirrors) {
  Bitmap source(2, 2, BMF_24BPP), target(4, 4, BMF_24BPP);
  source.Set(0, 0, 0x11), source.Set(1, 0, 0x22), source.Set(0, 1, 0x33), source.Set(1, 1, 0x44);
  RECTL dest{0, 0, 4, 4}, src{0, 0, 2, 2};
  ASSERT_TRUE(EngStretchBlt(target.so, source.so, nullptr, nullptr, nullptr, nullptr, nullptr, &dest, &src, nullptr,
                            COLORONCOLOR));
  EXPECT_EQ(target.At(1, 1), 0x11u);
  EXPECT_EQ(target.At(2, 1), 0x22u);
  EXPECT_EQ(target.At(3, 3), 0x44u);
  // Exchanged destination edges mirror the image.
  RECTL mirrored{4, 0, 0, 4};
  ASSERT_TRUE(EngStretchBlt(target.so, source.so, nullptr, nullptr, nullptr, nullptr, nullptr, &mirrored, &src,
                            nullptr, COLORONCOLOR));
  EXPECT_EQ(target.At(0, 0), 0x22u);
  EXPECT_EQ(target.At(3, 3), 0x33u);
  // Folding a one-bit line pattern to half its size: BLACKONWHITE keeps the
  // black (0) rows, WHITEONBLACK the white ones, COLORONCOLOR samples.
  Bitmap lines(4, 4, BMF_1BPP), half(2, 2, BMF_1BPP);
  for (LONG y = 0; y < 4; ++y)
    for (LONG x = 0; x < 4; ++x) lines.Set(x, y, y == 1 ? 0 : 1);
  RECTL small{0, 0, 2, 2}, whole{0, 0, 4, 4};
  ASSERT_TRUE(EngStretchBlt(half.so, lines.so, nullptr, nullptr, nullptr, nullptr, nullptr, &small, &whole, nullptr,
                            BLACKONWHITE));
  EXPECT_EQ(half.At(0, 0), 0u);
  EXPECT_EQ(half.At(0, 1), 1u);
  ASSERT_TRUE(EngStretchBlt(half.so, lines.so, nullptr, nullptr, nullptr, nullptr, nullptr, &small, &whole, nullptr,
                            WHITEONBLACK));
  EXPECT_EQ(half.At(0, 0), 1u);
  // A mask over the source: pixels under 0 leave the destination alone.
  Bitmap mask(2, 2, BMF_1BPP);
  mask.Fill(0);
  mask.Set(1, 1, 1);
  target.Fill(0xFFFFFF);
  ASSERT_TRUE(EngStretchBlt(target.so, source.so, mask.so, nullptr, nullptr, nullptr, nullptr, &dest, &src, nullptr,
                            COLORONCOLOR));
  EXPECT_EQ(target.At(0, 0), 0xFFFFFFu);
  EXPECT_EQ(target.At(3, 3), 0x44u);
}

TEST(EngineRaster, HalftoneDithersToTheTargetsColours) {
  Bitmap grey(8, 8, BMF_24BPP), mono(16, 16, BMF_1BPP);
  RECTL dest{0, 0, 16, 16}, src{0, 0, 8, 8};
  auto ones = [&] {
    int n = 0;
    for (LONG y = 0; y < 16; ++y)
      for (LONG x = 0; x < 16; ++x) n += int(mono.At(x, y));
    return n;
  };
  const struct {
    ULONG colour;
    int low, high;
  } levels[] = {{0x000000, 0, 0}, {0xFFFFFF, 256, 256}, {0x808080, 120, 136}, {0x404040, 56, 72}};
  for (const auto& l : levels) {
    grey.Fill(l.colour);
    ASSERT_TRUE(EngStretchBlt(mono.so, grey.so, nullptr, nullptr, nullptr, nullptr, nullptr, &dest, &src, nullptr,
                              HALFTONE));
    EXPECT_GE(ones(), l.low) << std::hex << l.colour;
    EXPECT_LE(ones(), l.high) << std::hex << l.colour;
  }
  // The colour adjustment applies before the dither: a negative turns black white.
  grey.Fill(0);
  COLORADJUSTMENT negative{24, CA_NEGATIVE, 0, 10000, 10000, 10000, 0, 10000, 0, 0, 0, 0};
  POINTL origin{3, 5};
  ASSERT_TRUE(EngStretchBlt(mono.so, grey.so, nullptr, nullptr, nullptr, &negative, &origin, &dest, &src, nullptr,
                            HALFTONE));
  EXPECT_EQ(ones(), 256);
  // A shrink averages: a fine checkerboard becomes mid grey.
  Bitmap checks(16, 16, BMF_24BPP), grey8(4, 4, BMF_8BPP);
  for (LONG y = 0; y < 16; ++y)
    for (LONG x = 0; x < 16; ++x) checks.Set(x, y, ((x + y) & 1) ? 0xFFFFFF : 0);
  Xlate toGrey(zolp::NewXlate(zolp::ColourDescription::ForFormat(BMF_24BPP), BMF_24BPP,
                              zolp::ColourDescription::ForFormat(BMF_8BPP), BMF_8BPP));
  RECTL four{0, 0, 4, 4}, sixteen{0, 0, 16, 16};
  ASSERT_TRUE(EngStretchBlt(grey8.so, checks.so, nullptr, nullptr, toGrey.get(), nullptr, nullptr, &four, &sixteen,
                            nullptr, HALFTONE));
  EXPECT_NEAR(double(grey8.At(2, 2)), 127.0, 2.0);
}

// Colour pages onto one bit a pixel go a row at a time through tables; a
// mask that lets every pixel through takes the pixel-by-pixel way. Both
// give the same bits, at any bit position of the row, for any two colours,
// with 24- and 32-bit sources, and leave the bits outside the clip alone.
TEST(EngineRaster, OneBitConversionsByTableMatchThePixelByPixelWay) {
  const std::vector<std::vector<ULONG>> palettes = {{0x000000, 0xFFFFFF}, {0xFFFFFF, 0x000000}, {0x2040C0, 0xF0E010}, {0x808080, 0x808080}, {0xFF0000, 0x00FF00}, {0x0000FE, 0x0000FF}};
  // Rows narrower and wider than the 32-pixel steps of the vector code.
  for (LONG w : {61, 203})
    for (ULONG format : {ULONG(BMF_24BPP), ULONG(BMF_32BPP)}) {
      SCOPED_TRACE(w);
      const LONG h = 19;
      zolp::OwnedRaster source;
      ASSERT_TRUE(source.Allocate(w, h, format));
      for (LONG y = 0; y < h; ++y)
        for (LONG x = 0; x < w; ++x)
          zolp::RasterPutPixel(source.view, x, y, ULONG((x * 37 + y * 11) & 0xFF) << 16 | ULONG((x * 5 + y * 53) & 0xFF) << 8 | ULONG((x * 91 + y * 7) & 0xFF));
      zolp::OwnedRaster mask;
      ASSERT_TRUE(mask.Allocate(w + 8, h, BMF_1BPP));
      zolp::RasterFill(mask.view, mask.view.Bounds(), 1);
      for (const auto& colours : palettes) {
        SCOPED_TRACE(colours[0]);
        const zolp::PixelTranslation xlate = zolp::PixelTranslation::Between(
            zolp::ColourDescription::ForFormat(format), format, Indexed(colours), BMF_1BPP);
        zolp::RasterClip clip;
        clip.all = false;
        clip.rects = {{3, 0, 37, 7}, {9, 7, w + 5, h}};
        auto run = [&](bool table, bool halftone) {
          zolp::OwnedRaster out;
          EXPECT_TRUE(out.Allocate(w + 8, h, BMF_1BPP));
          for (LONG y = 0; y < h; ++y)
            for (LONG x = 0; x < w + 8; ++x) zolp::RasterPutPixel(out.view, x, y, ULONG((x ^ y) & 1));
          const RECTL target{2, 0, 2 + w, h};
          bool ok;
          if (halftone) {
            zolp::StretchRequest q;
            q.target = out.view;
            q.targetRect = target;
            q.source = &source.view;
            q.sourceRect = source.view.Bounds();
            q.translation = &xlate;
            q.mode = HALFTONE;
            q.halftoneOrigin = {1, 2};
            if (!table) q.mask = &mask.view, q.rop4 = 0xAACC;
            ok = zolp::RasterStretchBlt(q, clip);
          } else {
            zolp::BlitRequest q;
            q.target = out.view;
            q.targetRect = target;
            q.source = &source.view;
            q.translation = &xlate;
            if (!table) q.mask = &mask.view, q.rop4 = 0xAACC;
            ok = zolp::RasterBitBlt(q, clip);
          }
          EXPECT_TRUE(ok);
          return out.bits;
        };
        EXPECT_EQ(run(true, false), run(false, false)) << "copy";
        EXPECT_EQ(run(true, true), run(false, true)) << "halftone";
      }
    }
}

// A colour image stretched onto a band of its format moves rows or pixels
// without looking at them; the pixel-by-pixel way (a mask that lets every
// pixel through) gives the same band, for copies, enlargements, mirrors
// and sources that reach past the band.
TEST(EngineRaster, ColourStretchesByRowsMatchThePixelByPixelWay) {
  const LONG w = 23, h = 11;
  for (ULONG format : {ULONG(BMF_8BPP), ULONG(BMF_16BPP), ULONG(BMF_24BPP), ULONG(BMF_32BPP)}) {
    zolp::OwnedRaster source;
    ASSERT_TRUE(source.Allocate(w, h, format));
    for (LONG y = 0; y < h; ++y)
      for (LONG x = 0; x < w; ++x) zolp::RasterPutPixel(source.view, x, y, ULONG(x * 0x10305 + y * 0x70B0D + 0x5A000000));
    zolp::OwnedRaster mask;
    ASSERT_TRUE(mask.Allocate(w + 8, h + 8, BMF_1BPP));
    zolp::RasterFill(mask.view, mask.view.Bounds(), 1);
    const struct {
      RECTL target, source;
    } cases[] = {{{0, 0, w, h}, {0, 0, w, h}},
                 {{5, -3, 5 + 3 * w, -3 + 3 * h}, {0, 0, w, h}},
                 {{40, 20, 1, 1}, {2, 1, w, h}},
                 {{-4, 2, 30, 9}, {-2, 0, w + 3, h}}};
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << format << " " << c.target.left << "," << c.target.top);
      auto run = [&](bool rows) {
        zolp::OwnedRaster out;
        EXPECT_TRUE(out.Allocate(48, 24, format));
        zolp::RasterFill(out.view, out.view.Bounds(), 0x77);
        zolp::StretchRequest q;
        q.target = out.view;
        q.targetRect = c.target;
        q.source = &source.view;
        q.sourceRect = c.source;
        if (!rows) q.mask = &mask.view, q.rop4 = 0xAACC;
        zolp::RasterClip clip;
        clip.all = false;
        clip.rects = {{3, 0, 41, 13}, {0, 13, 48, 24}};
        EXPECT_TRUE(zolp::RasterStretchBlt(q, clip));
        return out.bits;
      };
      EXPECT_EQ(run(true), run(false));
    }
  }
}

TEST(EngineRaster, StretchBltRopMixesTheBrush) {
  Bitmap source(2, 2, BMF_8BPP), target(4, 4, BMF_8BPP);
  source.Fill(0x0F);
  target.Fill(0);
  zolp::BrushOwner brush(zolp::NewSolidBrush(0xF0));
  RECTL dest{0, 0, 4, 4}, src{0, 0, 2, 2};
  ASSERT_TRUE(EngStretchBltROP(target.so, source.so, nullptr, nullptr, nullptr, nullptr, nullptr, &dest, &src, nullptr,
                               COLORONCOLOR, brush.get(), 0xC0C0));  // source AND pattern
  EXPECT_EQ(target.At(3, 3), 0u);
  ASSERT_TRUE(EngStretchBltROP(target.so, source.so, nullptr, nullptr, nullptr, nullptr, nullptr, &dest, &src, nullptr,
                               COLORONCOLOR, brush.get(), 0xFCFC));  // source OR pattern
  EXPECT_EQ(target.At(3, 3), 0xFFu);
}

}  // namespace
