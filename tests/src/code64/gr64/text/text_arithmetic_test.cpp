// Text arithmetic and glyph packing: spot values of the tables and helpers,
// and packed glyph rows decoded back.
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "gr64/device/device_record.h"
#include "gr64/device/device_text.h"
#include "gr64/text/glyph_cache.h"
#include "gr64/text/glyph_packing.h"
#include "gr64/text/text_arithmetic.h"

namespace {

// Checks the integer arithmetic behind text output against known angles and lengths, then the
// packing of glyph rows, the conversion to device text and the glyph cache. Packing is tested in
// both directions: Pack calls the library, and Unpack, a decoder written for the test, must give
// the source back. The cache test works on a bare Pdev with a pool of its own, and its steps build
// on each other in order.
TEST(TextArithmetic, SineTableSpotValues) {
  EXPECT_EQ(kSineTable[0], 0);
  // Values are scaled so that 16384 stands for 1.0; the sine of 30 degrees is a half, hence 8192.
  EXPECT_EQ(kSineTable[30], 8192);
  EXPECT_EQ(kSineTable[21], 5871);  // one below the rounded value
  EXPECT_EQ(kSineTable[90], 16384);
  for (int n = 0; n <= 90; ++n)
    if (n != 21) {
      EXPECT_EQ(kSineTable[n], std::lround(16384 * std::sin(n * M_PI / 180))) << n;
    }
}

TEST(TextArithmetic, TangentTableSpotValues) {
  EXPECT_EQ(kTangentTable[0], 0);
  // The index counts tenths of a degree and 32768 stands for 1.0. The value is cut, not rounded:
  // 0.57735 * 32768 is 18918.6 and gives 18918.
  EXPECT_EQ(kTangentTable[300], 18918);  // tan 30 degrees
  EXPECT_EQ(kTangentTable[449], 32653);
  // Strictly rising, so no two angles share a value and a ratio can be traced back to one index.
  for (int t = 1; t < 450; ++t) EXPECT_GT(kTangentTable[t], kTangentTable[t - 1]) << t;
}

TEST(TextArithmetic, SineAndCosineByQuadrant) {
  struct Case {
    LONG n, sine, cosine;
  };
  // Angles of a full turn and more wrap: 450 gives the values of 90. In the fourth quadrant only
  // the sine is negative, as 300 shows.
  const Case cases[] = {{0, 0, 16384}, {30, 8192, 14189}, {90, 16384, 0}, {180, 0, -16384}, {270, -16384, 0}, {300, -14189, 8192}, {360, 0, 16384}, {450, 16384, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(SineQ14(c.n), c.sine) << c.n;
    EXPECT_EQ(CosineQ14(c.n), c.cosine) << c.n;
  }
}

// Any fraction goes up to the next whole number: the root of 10001 is just over 100 and gives 101.
// Exact roots stay as they are, and signs do not matter.
TEST(TextArithmetic, IntegerHypotenuseRoundsUp) {
  EXPECT_EQ(IntegerHypotenuse(3, 4), 5);
  EXPECT_EQ(IntegerHypotenuse(1, 1), 2);
  EXPECT_EQ(IntegerHypotenuse(0, -7), 7);
  EXPECT_EQ(IntegerHypotenuse(-9, 0), 9);
  EXPECT_EQ(IntegerHypotenuse(100, 1), 101);
}

TEST(TextArithmetic, DegreesFromVector) {
  struct Case {
    SHORT x, y;
    LONG degrees;
  };
  // Positive y gives positive angles, and the results run from -179 up to 180, with the negative x
  // axis at 180. 2887 / 5000 is about 0.577, the tangent of 30 degrees; with x and y exchanged the
  // angle is 60.
  const Case cases[] = {{5000, 0, 0}, {0, -5000, -90}, {5000, 5000, 45}, {-5000, 0, 180}, {0, 5000, 90}, {-5000, -5000, -135}, {5000, -2887, -30}, {2887, 5000, 60}, {-4330, 2500, 150}};
  for (const auto& c : cases) EXPECT_EQ(DegreesFromVector(c.x, c.y), c.degrees) << c.x << "," << c.y;
}

TEST(TextArithmetic, ScaleByFloatTruncates) {
  EXPECT_EQ(ScaleByFloat(0.5f, 5000), 2500);
  // -9.99 becomes -9: the cut is towards zero, where rounding down would give -10.
  EXPECT_EQ(ScaleByFloat(-0.00999f, 1000), -9);
  EXPECT_EQ(ScaleByFloat(1.9999f, 1), 1);
}

// The decoder of packed glyph rows, written from the packed form.
std::vector<BYTE> Unpack(const std::vector<BYTE>& packed, size_t size) {
  // The output starts as zeros, so a run of zeros is decoded by moving on. Zeros at the end of the
  // source are not in the packed form at all, which is why the caller has to give the size.
  std::vector<BYTE> out(size, 0);
  size_t at = 0, i = 0;
  // Adds bytes to a count until one is not 0xFF. A count that exactly equals the base still needs
  // a closing 0 byte.
  auto extend = [&](unsigned base) {
    unsigned v = base;
    for (;;) {
      BYTE b = packed.at(i++);
      v += b;
      if (b != 0xFF) return v;
    }
  };
  while (i < packed.size()) {
    BYTE c = packed[i++];
    // Bits 3 to 6 count the zeros that come first, bits 0 to 2 hold the length code, and bit 7
    // tells a run from a literal. 0x92 is thus two zeros and a run with code 2.
    unsigned zeros = (c >> 3) & 15, code = c & 7;
    // The extension of the zeros comes before that of the length, so these two lines must keep
    // their order.
    if (zeros == 15) zeros = extend(15);
    if (code == 7) code = extend(7);
    at += zeros;
    if (c & 0x80) {
      BYTE v = packed.at(i++);
      // A run repeats one byte code + 2 times, a literal copies code + 1 bytes. In the case of
      // twenty equal bytes, 0x87 and 11 give 7 + 11 + 2 = 20.
      for (unsigned k = 0; k < code + 2; ++k) out.at(at++) = v;
    } else {
      for (unsigned k = 0; k < code + 1; ++k) out.at(at++) = packed.at(i++);
    }
  }
  return out;
}

// A refusal comes back as the single byte 0xEE. That cannot be mistaken for packed data, since as
// a control byte it announces a run and would need a value after it.
std::vector<BYTE> Pack(const std::vector<BYTE>& source, DWORD capacity = 4096) {
  std::vector<BYTE> out(capacity);
  int n = PackGlyphBits(source.data(), DWORD(source.size()), out.data(), capacity);
  if (n < 0) return {0xEE};
  out.resize(size_t(n));
  return out;
}

TEST(GlyphPacking, TableOfBitmaps) {
  struct Case {
    std::vector<BYTE> source, packed;
  };
  std::vector<BYTE> twenty(20, 0x3C), longZeros(300, 0);
  longZeros.push_back(7);
  const Case cases[] = {
      {std::vector<BYTE>(16, 0), {}},
      {{0, 0, 5, 5, 5, 5}, {0x92, 5}},
      {{1, 2, 3}, {0x02, 1, 2, 3}},
      {twenty, {0x87, 11, 0x3C}},
      {{9, 0, 0, 0}, {0x00, 9}},
      {{1, 2, 7, 7, 7, 7}, {0x01, 1, 2, 0x82, 7}},              // the literal stops before four equal bytes
      {{1, 2, 7, 7, 7, 0, 4}, {0x01, 1, 2, 0x81, 7, 0x08, 4}},  // and before three equal then a zero
      {longZeros, {0x78, 0xFF, 30, 7}},                         // 300 zeros: 15 + 255 + 30
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Pack(c.source), c.packed);
    // Decoding against the source size also checks the cases whose closing zeros were left out,
    // down to the sixteen zeros that pack to nothing.
    EXPECT_EQ(Unpack(c.packed, c.source.size()), c.source);
  }
}

TEST(GlyphPacking, RefusesOutputBeyondCapacity) {
  std::vector<BYTE> noisy = {1, 2, 3, 4, 5, 6, 7, 8};
  // A literal of eight: control byte, extension byte 0, eight data bytes.
  BYTE out[10];
  // One byte short of the ten needed is refused, and exactly ten is enough.
  EXPECT_EQ(PackGlyphBits(noisy.data(), 8, out, 9), -1);
  EXPECT_EQ(PackGlyphBits(noisy.data(), 8, out, 10), 10);
  EXPECT_EQ(out[0], 0x07);
  EXPECT_EQ(out[1], 0);
  // This entry point reports a refusal as 0, not -1, so its callers have to test for another
  // value.
  EXPECT_EQ(CompressGlyphBitmap(nullptr, noisy.data(), out, 8, 2, 4), 0u);
}

TEST(GlyphPacking, RoundTripsGlyphLikeRows) {
  std::vector<BYTE> rows;
  // Rows 6 to 34 have a solid bar in their two middle bytes, and row 20 has 0x81 in the other
  // four, which breaks the long zero runs with literal-like data.
  for (int r = 0; r < 40; ++r)
    for (int b = 0; b < 6; ++b) rows.push_back(BYTE((r > 5 && r < 35 && b > 1 && b < 4) ? 0xFF : (r == 20 ? 0x81 : 0)));
  std::vector<BYTE> packed = Pack(rows);
  ASSERT_NE(packed, std::vector<BYTE>{0xEE});
  EXPECT_LT(packed.size(), rows.size());
  EXPECT_EQ(Unpack(packed, rows.size()), rows);
}

TEST(DeviceText, UnitsBelow0x81AreBytesTheRestGoThroughTheCodePage) {
  BYTE out[16] = {};
  const WCHAR a[] = {u'A'};
  // The length argument is in bytes, so one unit is 2, while the result counts the bytes written.
  EXPECT_EQ(ConvertToDeviceText(out, a, 2, kDeviceTextMode), 1u);
  EXPECT_EQ(out[0], 0x41);
  // U+0080 stays one byte; U+00E9 is converted (the default code page 1252).
  const WCHAR mixed[] = {u'x', 0x80, 0xE9, u'y'};
  EXPECT_EQ(ConvertToDeviceText(out, mixed, 7, kDeviceTextMode), 3u);  // an odd byte length: three units
  EXPECT_EQ(out[1], 0x80);
  EXPECT_EQ(out[2], 0xE9);
}

TEST(GlyphCache, EntriesMatchWholeKeysUntilTheNextGeneration) {
  Pdev pdev{};
  pdev.pool = CreateDevicePool();
  ASSERT_NE(pdev.pool, nullptr);
  const WORD g = pdev.glyphCacheGeneration;
  const DWORD bucket = GlyphCacheHash(&pdev, 0x1F5, g, u'A');
  // The low ten bits of the sum choose one of 1024 buckets. With a generation of 0, 0x1F5 + 0x41
  // gives bucket 0x236.
  EXPECT_EQ(bucket, (0x1F5u + g + u'A') & 0x3FF);
  ASSERT_NE(AddGlyphCacheEntry(&pdev, bucket, 0x1F5, g, u'A', 2), nullptr);
  // Another key in the same bucket goes behind the head.
  const WORD other = WORD(u'A' + 1024);
  ASSERT_NE(AddGlyphCacheEntry(&pdev, GlyphCacheHash(&pdev, 0x1F5, g, other), 0x1F5, g, other, 2), nullptr);
  EXPECT_EQ(FindGlyphCacheEntry(&pdev, bucket, 0x1F5, g, u'A', 2), 1);
  EXPECT_EQ(FindGlyphCacheEntry(&pdev, bucket, 0x1F5, g, other, 2), 1);
  EXPECT_EQ(FindGlyphCacheEntry(&pdev, bucket, 0x1F5, g, u'A', 3), 0);  // another string mode
  EXPECT_EQ(FindGlyphCacheEntry(&pdev, bucket, 0x1F6, g, u'A', 2), 0);
  // 1023 is the last bucket. An index beyond it is turned down by both calls instead of reaching
  // outside the table.
  EXPECT_EQ(AddGlyphCacheEntry(&pdev, 1024, 0x1F5, g, u'A', 2), nullptr);
  EXPECT_EQ(FindGlyphCacheEntry(&pdev, 1024, 0x1F5, g, u'A', 2), 0);
  ClearGlyphCache(&pdev);
  EXPECT_EQ(pdev.glyphCacheGeneration, WORD(g + 1));
  // Asked with the old generation in the old bucket, so the entry itself must be gone, not merely
  // passed over because the number moved on.
  EXPECT_EQ(FindGlyphCacheEntry(&pdev, bucket, 0x1F5, g, u'A', 2), 0);
  const WORD next = pdev.glyphCacheGeneration;
  EXPECT_EQ(FindGlyphCacheEntry(&pdev, GlyphCacheHash(&pdev, 0x1F5, next, u'A'), 0x1F5, next, u'A', 2), 0);
  DestroyDevicePool(pdev.pool);
}

}  // namespace
