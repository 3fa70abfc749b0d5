// The two-colour split of 24-bit rows. The channel tables of a split are
// straight lines (weight x (2c - a - b) for the entries a and b), so where
// each slope fits a 16-bit word, processors with 256-bit vectors take 32
// pixels a step as one multiply-add a pixel; any other split or processor,
// and the ends of a row, take the tables a pixel at a time. Both give the
// same bits.
#include "raster_threshold.h"
#include "raster_bits.h"

namespace zolp {

namespace {

// The bit of one pixel through the tables.
ULONG Split(const BYTE* c, const ThresholdTables& t) {
  return ULONG(t.channel[0][c[0]] + t.channel[1][c[1]] + t.channel[2][c[2]] > 0);
}

void PlainRow(BYTE* row, LONG x, LONG n, const BYTE* bgr, const ThresholdTables& t) {
  PutBitRow(row, x, n, [&](LONG i) { return Split(bgr + 3 * size_t(i), t); });
}

}  // namespace

void PrepareThresholdTables(ThresholdTables& t) {
  t.straight = true;
  t.offset = 0;
  for (int k = 0; k < 3; ++k) {
    const LONG base = t.channel[k][0], slope = t.channel[k][1] - base;
    t.straight = t.straight && slope >= -32768 && slope <= 32767;
    for (LONG c = 0; c < 256 && t.straight; ++c) t.straight = t.channel[k][c] == base + slope * c;
    if (!t.straight) return;
    t.slope[k] = short(slope);
    t.offset += base;
  }
}

}  // namespace zolp

#if defined(__x86_64__) && defined(__GNUC__)
#include <cstring>
#include <immintrin.h>

namespace zolp {

namespace {

// Shuffles that take one colour of 16 pixels out of each 16-byte third of
// their 48 bytes (-128: a zero byte).
struct PlaneShuffles {
  alignas(16) signed char at[3][3][16];
};

constexpr PlaneShuffles MakePlaneShuffles() {
  PlaneShuffles s{};
  for (int colour = 0; colour < 3; ++colour)
    for (int third = 0; third < 3; ++third)
      for (int i = 0; i < 16; ++i) {
        const int at = 3 * i + colour - 16 * third;
        s.at[colour][third][i] = at >= 0 && at < 16 ? static_cast<signed char>(at) : static_cast<signed char>(-128);
      }
  return s;
}

constexpr PlaneShuffles kPlaneShuffles = MakePlaneShuffles();

#define SPLIT_AVX2 __attribute__((target("avx2"), always_inline)) inline

SPLIT_AVX2 __m256i Shuffle(int colour, int third) {
  return _mm256_broadcastsi128_si256(
      _mm_load_si128(reinterpret_cast<const __m128i*>(kPlaneShuffles.at[colour][third])));
}

// One third of the bytes of two runs of 16 pixels: the first run's in the
// low lane, the second's (48 bytes on) in the high lane.
SPLIT_AVX2 __m256i Third(const BYTE* p, int k) {
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
  const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48 + 16 * k));
  return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

SPLIT_AVX2 __m256i Plane(__m256i v0, __m256i v1, __m256i v2, int colour) {
  return _mm256_or_si256(
      _mm256_or_si256(_mm256_shuffle_epi8(v0, Shuffle(colour, 0)), _mm256_shuffle_epi8(v1, Shuffle(colour, 1))),
      _mm256_shuffle_epi8(v2, Shuffle(colour, 2)));
}

// All ones in each 32-bit word whose pixel sum is above 0: blue and green
// as word pairs, red as words beside zeros.
SPLIT_AVX2 __m256i Above(__m256i blueGreen, __m256i red, __m256i blueGreenSlopes, __m256i redSlope, __m256i offset) {
  const __m256i sum = _mm256_add_epi32(
      _mm256_add_epi32(_mm256_madd_epi16(blueGreen, blueGreenSlopes), _mm256_madd_epi16(red, redSlope)), offset);
  return _mm256_cmpgt_epi32(sum, _mm256_setzero_si256());
}

__attribute__((target("avx2"))) void StraightRowAvx2(BYTE* row, LONG x, LONG n, const BYTE* bgr,
                                                     const ThresholdTables& t) {
  // The pixels up to a whole byte of the row, then 32 pixels (4 bytes) a step.
  LONG i = (8 - (x & 7)) & 7;
  if (i > n) i = n;
  PlainRow(row, x, i, bgr, t);
  BYTE* at = row + ((x + i) >> 3);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i blueGreenSlopes =
      _mm256_set1_epi32(int(unsigned(static_cast<unsigned short>(t.slope[0])) |
                            unsigned(static_cast<unsigned short>(t.slope[1])) << 16));
  const __m256i redSlope = _mm256_set1_epi32(int(unsigned(static_cast<unsigned short>(t.slope[2]))));
  const __m256i offset = _mm256_set1_epi32(t.offset);
  // Each 8 mask bytes of a lane in reverse: the row's first pixel is a byte's top bit.
  const __m256i reverse = _mm256_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0,
                                           15, 14, 13, 12, 11, 10, 9, 8);
  for (; i + 32 <= n; i += 32, at += 4) {
    const BYTE* p = bgr + 3 * size_t(i);
    const __m256i v0 = Third(p, 0), v1 = Third(p, 1), v2 = Third(p, 2);
    const __m256i b = Plane(v0, v1, v2, 0), g = Plane(v0, v1, v2, 1), r = Plane(v0, v1, v2, 2);
    const __m256i bgLow = _mm256_unpacklo_epi8(b, g), bgHigh = _mm256_unpackhi_epi8(b, g);
    const __m256i rLow = _mm256_unpacklo_epi8(r, zero), rHigh = _mm256_unpackhi_epi8(r, zero);
    const __m256i m0 = Above(_mm256_unpacklo_epi8(bgLow, zero), _mm256_unpacklo_epi16(rLow, zero), blueGreenSlopes,
                             redSlope, offset);
    const __m256i m1 = Above(_mm256_unpackhi_epi8(bgLow, zero), _mm256_unpackhi_epi16(rLow, zero), blueGreenSlopes,
                             redSlope, offset);
    const __m256i m2 = Above(_mm256_unpacklo_epi8(bgHigh, zero), _mm256_unpacklo_epi16(rHigh, zero), blueGreenSlopes,
                             redSlope, offset);
    const __m256i m3 = Above(_mm256_unpackhi_epi8(bgHigh, zero), _mm256_unpackhi_epi16(rHigh, zero), blueGreenSlopes,
                             redSlope, offset);
    // The packs work within lanes, which keeps each lane's 16 pixels in order.
    const __m256i masks = _mm256_packs_epi16(_mm256_packs_epi32(m0, m1), _mm256_packs_epi32(m2, m3));
    const unsigned bits = unsigned(_mm256_movemask_epi8(_mm256_shuffle_epi8(masks, reverse)));
    std::memcpy(at, &bits, 4);
  }
  PutBitRow(row, x + i, n - i, [&](LONG k) { return Split(bgr + 3 * size_t(i + k), t); });
}

}  // namespace

void ThresholdRow24(BYTE* row, LONG x, LONG n, const BYTE* bgr, const ThresholdTables& tables) {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2 && tables.straight && n >= 64) StraightRowAvx2(row, x, n, bgr, tables);
  else PlainRow(row, x, n, bgr, tables);
}

}  // namespace zolp

#else

namespace zolp {

void ThresholdRow24(BYTE* row, LONG x, LONG n, const BYTE* bgr, const ThresholdTables& tables) {
  PlainRow(row, x, n, bgr, tables);
}

}  // namespace zolp

#endif
