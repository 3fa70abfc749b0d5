// Brush realization through the engine: hatch and pattern brushes of every
// depth become 32 x 32 patterns, and a fill with one sends its pattern record.
#include <functional>
#include <vector>
#include "engine/eng_brush.h"
#include "engine_bitmaps.h"
#include "gr64/drawing/drawing_state.h"
#include "graphics_fixture.h"
#include "stream_reader.h"

namespace {

typedef BOOL (*BitBltProc)(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*, POINTL*, BRUSHOBJ*,
                           POINTL*, ROP4);
typedef ULONG (*DitherColorProc)(DHPDEV, ULONG, ULONG, ULONG*);

// Realizes brushes against the surface of a live device and reads the resulting DeviceBrush
// directly. Brushes and pattern surfaces are collected in the two lists and released in TearDown,
// so a failed ASSERT in a test does not leak them.
class BrushTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    dc_ = Device();
    ASSERT_NE(dc_, nullptr);
  }
  void TearDown() override {
    // Brushes go first, then the surfaces they were made from, and the fixture's own teardown
    // comes last.
    for (BRUSHOBJ* b : brushes_) zolp::DeleteBrush(b);
    for (HSURF s : patterns_) EngDeleteSurface(s);
    GraphicsTest::TearDown();
  }

  SURFOBJ* Surface() { return zolp::HostSurface(*dc_); }

  HSURF Pattern(ULONG format, LONG w, LONG h, bool topDown, const PixelValue& value) {
    HSURF s = NewEngineBitmap(format, w, h, topDown, value);
    EXPECT_NE(s, nullptr);
    // A bitmap that could not be made fails the test here but is not listed, so TearDown does not
    // try to delete it.
    if (s) patterns_.push_back(s);
    return s;
  }

  // The driver's realization of a brush, or null when it refused it.
  const DeviceBrush* Realize(ULONG hatch, HSURF pattern, XLATEOBJ* xlate) {
    BRUSHOBJ* b = zolp::NewPatternBrush(Surface(), hatch, pattern, xlate);
    // Listed before it is realized, so a refused brush is released too. The returned DeviceBrush
    // belongs to the BRUSHOBJ and stays readable until TearDown deletes it.
    brushes_.push_back(b);
    // The engine calls the driver's realization when the brush has none yet, and hands out the
    // stored result after that.
    return static_cast<const DeviceBrush*>(BRUSHOBJ_pvGetRbrush(b));
  }

  // A row of 32 one-bit pixels is 4 bytes, with the leftmost pixel in the highest bit. Pixel (9,
  // 2) is in byte 2 * 4 + 1 = 9, shifted down by 6.
  static bool Bit(const DeviceBrush* d, int x, int y) { return (d->bits[y * 4 + x / 8] >> (7 - x % 8)) & 1; }
  // A row of 32 pixels is 96 bytes. The first byte goes into the low end of the result, so pixel
  // (5, 2) is read from bytes 207 to 209.
  static DWORD Pixel24(const DeviceBrush* d, int x, int y) {
    const BYTE* p = d->bits + y * 96 + 3 * x;
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16;
  }

  zolp::DeviceContextHost* dc_ = nullptr;
  std::vector<BRUSHOBJ*> brushes_;
  std::vector<HSURF> patterns_;
};

TEST_F(BrushTest, HatchesAreMagnifiedFourTimesFromTheTable) {
  // For a hatch, entry 1 is the foreground of the lines and entry 0 the background. One-bit
  // patterns take them the other way round, as the next test shows.
  ULONG colours[2] = {0x00FFFFFF, 0x000000FF};
  XLATEOBJ xlate{1, XO_TABLE, 0, 0, 2, colours};
  const DeviceBrush* d = Realize(HS_HORIZONTAL, nullptr, &xlate);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->type, kBrushMonochrome);
  EXPECT_EQ(d->bitsPerPixel, 1);
  EXPECT_EQ(d->patternSize, 32);
  EXPECT_EQ(d->foreground, 0xFFu);
  EXPECT_EQ(d->background, 0xFFFFFFu);
  // The line is in row 4 of the 8 x 8 hatch; magnified four times it fills rows 16 to 19.
  for (int y = 0; y < 32; ++y)
    for (int b = 0; b < 4; ++b) EXPECT_EQ(d->bits[y * 4 + b], y >= 16 && y < 20 ? 0xFF : 0x00) << y;
  // A diagonal: hatch bit (x, y) covers pixels 4x .. 4x+3 of rows 4y .. 4y+3.
  d = Realize(HS_FDIAGONAL, nullptr, &xlate);
  ASSERT_NE(d, nullptr);
  // Divided by four, the pixels below are hatch bits (0, 0), (1, 1), (2, 0) and (7, 7). The third
  // lies off the diagonal and must be clear.
  EXPECT_TRUE(Bit(d, 0, 3));
  EXPECT_TRUE(Bit(d, 7, 4));
  EXPECT_FALSE(Bit(d, 8, 3));
  EXPECT_TRUE(Bit(d, 31, 28));
  EXPECT_EQ(Realize(6, nullptr, &xlate), nullptr);  // no such hatch, no pattern
}

TEST_F(BrushTest, OneBitCheckerboardBecomesTwoPixelSquaresInEitherRowOrder) {
  ULONG colours[2] = {0x112233, 0x445566};
  XLATEOBJ xlate{1, XO_TABLE, 0, 0, 2, colours};
  // Pixel (0, 0) is set in the source. The realized pattern has the opposite bits, so its top left
  // square is clear and the one to its right is set.
  auto checker = [](LONG x, LONG y) -> DWORD { return (x + y) % 2 ? 0 : 1; };
  const DeviceBrush* top = Realize(ULONG(-1), Pattern(BMF_1BPP, 8, 8, true, checker), &xlate);
  const DeviceBrush* bottom = Realize(ULONG(-1), Pattern(BMF_1BPP, 8, 8, false, checker), &xlate);
  ASSERT_NE(top, nullptr);
  ASSERT_NE(bottom, nullptr);
  // Set bits are the pattern's clear bits and take the first colour.
  EXPECT_EQ(top->foreground, 0x112233u);
  EXPECT_EQ(top->background, 0x445566u);
  // Each source pixel covers 2 x 2, so the 8 x 8 pattern fills 16 x 16 and is repeated twice in
  // both directions.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(Bit(top, x, y), ((x / 2 + y / 2) % 2) == 1) << x << "," << y;
  // 128 bytes are all 32 rows of 4 bytes. Equal bytes show that the row order of the source leaves
  // no trace in the brush.
  EXPECT_EQ(std::vector<BYTE>(top->bits, top->bits + 128), std::vector<BYTE>(bottom->bits, bottom->bits + 128));
  // Other sizes are tiled, not magnified.
  const DeviceBrush* three = Realize(ULONG(-1), Pattern(BMF_1BPP, 3, 3, true, checker), nullptr);
  ASSERT_NE(three, nullptr);
  EXPECT_EQ(three->foreground, 0u);
  EXPECT_EQ(three->background, 0xFFFFFFu);
  // Row 4 repeats source row 4 % 3 = 1. With no translation given, the colours above are black and
  // white.
  for (int x = 0; x < 32; ++x) EXPECT_EQ(Bit(three, x, 4), ((x % 3 + 1) % 2) == 1) << x;
}

TEST_F(BrushTest, EightByEightColourPatternsOfTwoColoursGoAsOneBit) {
  // Pixels as blue, green, red bytes.
  auto two = [](LONG x, LONG) -> DWORD { return x < 4 ? 0x0000FF : 0x00FF00; };
  const DeviceBrush* d = Realize(ULONG(-1), Pattern(BMF_24BPP, 8, 8, true, two), nullptr);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->type, kBrushMonochrome);
  EXPECT_EQ(d->foreground, 0x0000FFu);  // the first pixel's colour, as a device colour
  EXPECT_EQ(d->background, 0x00FF00u);
  // Magnified twice, pixel 7 is source column 3, the last of the first colour, and pixel 8 is
  // column 4. Pixel 16 is column 8, which wraps to column 0.
  EXPECT_TRUE(Bit(d, 7, 0));
  EXPECT_FALSE(Bit(d, 8, 0));
  EXPECT_TRUE(Bit(d, 16, 31));

  // A third colour is one more than a single bit can tell apart, so the pattern has to stay in
  // colour.
  auto three = [](LONG x, LONG) -> DWORD { return x < 3 ? 0x0000FF : x < 6 ? 0x00FF00
                                                                           : 0xFF0000; };
  d = Realize(ULONG(-1), Pattern(BMF_24BPP, 8, 8, true, three), nullptr);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->type, kBrushColour);
  EXPECT_EQ(d->bitsPerPixel, 24);
  EXPECT_EQ(d->background, 0xFFFFFFu);
  // Tiled 4 x 4, not magnified.
  EXPECT_EQ(Pixel24(d, 2, 0), 0x0000FFu);
  EXPECT_EQ(Pixel24(d, 3, 0), 0x00FF00u);
  // Column 14 % 8 = 6 is the first of the third colour; it would be the second colour if the
  // pattern were magnified.
  EXPECT_EQ(Pixel24(d, 8 + 6, 8), 0xFF0000u);
  EXPECT_EQ(Pixel24(d, 31, 31), 0xFF0000u);
}

TEST_F(BrushTest, IndexedAndHighColourPatternsBecomeTwentyFourBits) {
  ULONG colours[256] = {};
  // Every index gets a colour of its own, so a wrong index cannot pass unseen: entry 21 is
  // 0x1500EA.
  for (int i = 0; i < 256; ++i) colours[i] = ULONG(i) << 16 | ULONG(255 - i);
  XLATEOBJ xlate{1, XO_TABLE, 0, 0, 256, colours};
  auto index = [](LONG x, LONG y) -> DWORD { return DWORD(y * 8 + x); };
  const DeviceBrush* d = Realize(ULONG(-1), Pattern(BMF_8BPP, 8, 8, true, index), &xlate);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->type, kBrushColour);
  // Row 2, column 5 has index 2 * 8 + 5 = 21. Pixel (13, 26) is the same place one tile right and
  // three tiles down.
  EXPECT_EQ(Pixel24(d, 5, 2), colours[21]);
  EXPECT_EQ(Pixel24(d, 13, 26), colours[21]);
  // Four bits through the table too.
  d = Realize(ULONG(-1), Pattern(BMF_4BPP, 8, 8, true, [](LONG x, LONG) -> DWORD { return DWORD(x); }), &xlate);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Pixel24(d, 7, 0), colours[7]);
  // 5-5-5: full intensity is 247.
  d = Realize(ULONG(-1), Pattern(BMF_16BPP, 8, 8, true, [](LONG, LONG) -> DWORD { return 0x7C1F; }), nullptr);
  ASSERT_NE(d, nullptr);
  // 0x7C1F has 31 in the two outer channels and 0 in the middle one. Shifting 31 up by three bits
  // would give 248, so the 247 tells the conversions apart.
  EXPECT_EQ(Pixel24(d, 0, 0), 247u << 16 | 247u);
  // 32 bits: the first three bytes of each pixel.
  d = Realize(ULONG(-1), Pattern(BMF_32BPP, 8, 8, true, [](LONG, LONG) -> DWORD { return 0xAA123456; }), nullptr);
  ASSERT_NE(d, nullptr);
  // The fourth byte, 0xAA, must not show up in the result.
  EXPECT_EQ(Pixel24(d, 31, 0), 0x123456u);
}

TEST_F(BrushTest, DitherColourIsLeftToTheEngine) {
  // The hook is cast by way of void (*)(), the neutral function type that gcc's check of function
  // casts lets through.
  auto dither = reinterpret_cast<DitherColorProc>(reinterpret_cast<void (*)()>(driver_.hooks[INDEX_DrvDitherColor]));
  ULONG out[16] = {};
  for (ULONG rgb : {0x000000u, 0x808080u, 0xFFFFFFu, 0x123456u}) EXPECT_EQ(dither(dc_->record, 0, rgb, out), 2u);
}

TEST_F(BrushTest, FillsWithPatternBrushesSendTheirPatternRecords) {
  std::string output = rootPath("job.zolp");
  zolp::JobRecord job;
  job.document = u"Brushes";
  job.outputFile = output;
  // The job is added first and its id then goes to HostStartDoc, which ties the document to the
  // output file read back below.
  ASSERT_TRUE(zolp::AddJob(kPrinter, job));
  ASSERT_TRUE(zolp::HostStartDoc(*dc_, job.document.c_str(), job.id));
  ASSERT_TRUE(zolp::HostStartPage(*dc_));
  auto bitBlt = reinterpret_cast<BitBltProc>(reinterpret_cast<void (*)()>(driver_.hooks[INDEX_DrvBitBlt]));
  ULONG colours[2] = {0, 0xFFFFFF};
  XLATEOBJ xlate{1, XO_TABLE, 0, 0, 2, colours};
  auto three = [](LONG x, LONG) -> DWORD { return x < 3 ? 0x0000FF : x < 6 ? 0x00FF00
                                                                           : 0xFF0000; };
  auto checker = [](LONG x, LONG y) -> DWORD { return (x + y) % 2; };
  BRUSHOBJ* hatch = zolp::NewPatternBrush(Surface(), HS_CROSS, nullptr, &xlate);
  BRUSHOBJ* mono = zolp::NewPatternBrush(Surface(), ULONG(-1), Pattern(BMF_1BPP, 8, 8, true, checker), &xlate);
  BRUSHOBJ* colour = zolp::NewPatternBrush(Surface(), ULONG(-1), Pattern(BMF_24BPP, 8, 8, true, three), nullptr);
  // Hands the three brushes to TearDown. They are filled in this order, so patterns[0] to
  // patterns[2] below are the hatch, the one-bit and the colour brush.
  brushes_ = {hatch, mono, colour};
  RECTL rect{100, 100, 200, 200};
  // No source, mask or clip is passed, so each fill depends on its brush and the rectangle alone.
  for (BRUSHOBJ* b : brushes_)
    EXPECT_TRUE(bitBlt(Surface(), nullptr, nullptr, nullptr, nullptr, &rect, nullptr, nullptr, b, nullptr, 0xF0F0));
  ASSERT_TRUE(zolp::HostSendPage(*dc_));
  ASSERT_TRUE(zolp::HostEndDoc(*dc_, 0));
  zolpstream::Stream s;
  // Read only after the document has ended, when the whole job has been sent.
  ASSERT_TRUE(zolpstream::ReadStreamFile(output, s));
  EXPECT_TRUE(s.faults.empty()) << ::testing::PrintToString(s.faults);
  ASSERT_EQ(s.pages.size(), 1u);
  // The pointers refer to records inside s, which is not changed after this.
  std::vector<const zolpstream::Record*> patterns, rectangles;
  for (const auto& r : s.pages[0].records) {
    if (r.opcode == 0x40) patterns.push_back(&r);
    if (r.opcode == 0x10) rectangles.push_back(&r);
  }
  ASSERT_EQ(patterns.size(), 3u);
  EXPECT_EQ(rectangles.size(), 3u);
  // Each record is 8 bytes longer than its pattern: 128 + 8 here and 32 * 32 * 3 + 8 = 3080 for
  // the colour one. The pattern itself starts at byte 6.
  EXPECT_EQ(patterns[0]->size, 136u);  // one bit: 128 bytes of pattern
  EXPECT_EQ(patterns[1]->size, 136u);
  EXPECT_EQ(patterns[2]->size, 3080u);  // 24 bits: 3072 bytes
  EXPECT_EQ(patterns[0]->bytes[1], 0x80);
  EXPECT_EQ(patterns[2]->bytes[1], 0x81);
  EXPECT_EQ(patterns[0]->bytes[2], 32);
  // HS_CROSS: row 16 is all ones, row 0 has the vertical line at pixels 16-19.
  EXPECT_EQ(patterns[0]->bytes[6 + 16 * 4], 0xFF);
  // Byte 2 of a row holds pixels 16 to 23, and 0xF0 sets the first four of them. Byte 1, pixels 8
  // to 15, has no line.
  EXPECT_EQ(patterns[0]->bytes[6 + 2], 0xF0);
  EXPECT_EQ(patterns[0]->bytes[6 + 1], 0x00);
}

TEST_F(BrushTest, OtherSizesAreStretchedToASquareAndTiled) {
  // 12 x 12: stretched to 32 x 32, left half blue, right half red.
  auto halves = [](LONG x, LONG) -> DWORD { return x < 6 ? 0xFF0000 : 0x0000FF; };
  const DeviceBrush* d = Realize(ULONG(-1), Pattern(BMF_24BPP, 12, 12, true, halves), nullptr);
  ASSERT_NE(d, nullptr);
  // Only two colours, yet still a colour brush: the reduction to one bit is expected for 8 x 8
  // patterns, not for this size.
  EXPECT_EQ(d->type, kBrushColour);
  EXPECT_EQ(Pixel24(d, 0, 0), 0xFF0000u);
  // Pixel 15 falls on source column 15 * 12 / 32 = 5, the last blue one, and pixel 16 on column 6,
  // the first red one.
  EXPECT_EQ(Pixel24(d, 15, 20), 0xFF0000u);
  EXPECT_EQ(Pixel24(d, 16, 20), 0x0000FFu);
  EXPECT_EQ(Pixel24(d, 31, 31), 0x0000FFu);
  // 3 x 3 (three colours): stretched to 8 x 8, then tiled 4 x 4.
  auto columns = [](LONG x, LONG) -> DWORD { return x == 0 ? 0xFF0000 : x == 1 ? 0x00FF00
                                                                               : 0x0000FF; };
  d = Realize(ULONG(-1), Pattern(BMF_24BPP, 3, 3, false, columns), nullptr);
  ASSERT_NE(d, nullptr);
  // Pixels 0 and 8 both start a tile and pixels 7 and 31 both end one. Steps of 7 visit rows 0, 7,
  // 14, 21 and 28, so all four tiles down are checked.
  for (int y = 0; y < 32; y += 7) {
    EXPECT_EQ(Pixel24(d, 0, y), 0xFF0000u);
    EXPECT_EQ(Pixel24(d, 8, y), 0xFF0000u);
    EXPECT_EQ(Pixel24(d, 7, y), 0x0000FFu);
    EXPECT_EQ(Pixel24(d, 31, y), 0x0000FFu);
  }
}

}  // namespace
