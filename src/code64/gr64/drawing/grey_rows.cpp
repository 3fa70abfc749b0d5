// The grey conversion of 24-bit image rows, the work of every pixel of a
// monochrome image page. Processors with 256-bit integer vectors take 32
// pixels a step: the blue, green and red bytes are gathered into planes by
// byte shuffles and weighted in 32-bit sums; any other processor, and the
// last pixels of a row, take the plain loop. Both give the same bytes.
#include "gr64/drawing/grey_rows.h"

namespace {

void GreyPlain(BYTE* out, const BYTE* bgr, size_t pixels) {
  for (size_t i = 0; i < pixels; ++i)
    out[i] = BYTE((306u * bgr[3 * i + 2] + 601u * bgr[3 * i + 1] + 117u * bgr[3 * i]) >> 10);
}

}  // namespace

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

namespace {

// Shuffles that take one colour of 16 pixels out of each 16-byte third of
// their 48 bytes (0x80: a zero byte).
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

#define GREY_AVX2 __attribute__((target("avx2"), always_inline)) inline

GREY_AVX2 __m256i Shuffle(int colour, int third) {
  return _mm256_broadcastsi128_si256(
      _mm_load_si128(reinterpret_cast<const __m128i*>(kPlaneShuffles.at[colour][third])));
}

// One third of the bytes of two runs of 16 pixels: the first run's in the
// low lane, the second's (48 bytes on) in the high lane.
GREY_AVX2 __m256i Third(const BYTE* p, int k) {
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
  const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48 + 16 * k));
  return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

// The bytes of one colour of the 32 pixels, in pixel order within each lane.
GREY_AVX2 __m256i Plane(__m256i v0, __m256i v1, __m256i v2, int colour) {
  return _mm256_or_si256(
      _mm256_or_si256(_mm256_shuffle_epi8(v0, Shuffle(colour, 0)), _mm256_shuffle_epi8(v1, Shuffle(colour, 1))),
      _mm256_shuffle_epi8(v2, Shuffle(colour, 2)));
}

// (306 red + 601 green + blue already weighted) / 1024 of 8 pixels: red and
// green as word pairs, blue as 32-bit words.
GREY_AVX2 __m256i Grey(__m256i redGreen, __m256i blue) {
  const __m256i weights = _mm256_set1_epi32(306 | (601 << 16));
  return _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(redGreen, weights), blue), 10);
}

__attribute__((target("avx2"))) void GreyAvx2(BYTE* out, const BYTE* bgr, size_t pixels) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i blueWeight = _mm256_set1_epi16(117);
  size_t i = 0;
  for (; i + 32 <= pixels; i += 32) {
    const BYTE* p = bgr + 3 * i;
    const __m256i v0 = Third(p, 0), v1 = Third(p, 1), v2 = Third(p, 2);
    const __m256i b = Plane(v0, v1, v2, 0), g = Plane(v0, v1, v2, 1), r = Plane(v0, v1, v2, 2);
    const __m256i rgLow = _mm256_unpacklo_epi8(r, g), rgHigh = _mm256_unpackhi_epi8(r, g);
    // 117 x 255 fits a 16-bit word.
    const __m256i bLow = _mm256_mullo_epi16(_mm256_unpacklo_epi8(b, zero), blueWeight);
    const __m256i bHigh = _mm256_mullo_epi16(_mm256_unpackhi_epi8(b, zero), blueWeight);
    const __m256i s0 = Grey(_mm256_unpacklo_epi8(rgLow, zero), _mm256_unpacklo_epi16(bLow, zero));
    const __m256i s1 = Grey(_mm256_unpackhi_epi8(rgLow, zero), _mm256_unpackhi_epi16(bLow, zero));
    const __m256i s2 = Grey(_mm256_unpacklo_epi8(rgHigh, zero), _mm256_unpacklo_epi16(bHigh, zero));
    const __m256i s3 = Grey(_mm256_unpackhi_epi8(rgHigh, zero), _mm256_unpackhi_epi16(bHigh, zero));
    // The packs work within lanes, which keeps each lane's 16 pixels in order.
    const __m256i grey = _mm256_packus_epi16(_mm256_packus_epi32(s0, s1), _mm256_packus_epi32(s2, s3));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), grey);
  }
  GreyPlain(out + i, bgr + 3 * i, pixels - i);
}

}  // namespace

void GreyFromBgr(BYTE* out, const BYTE* bgr, size_t pixels) {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) GreyAvx2(out, bgr, pixels);
  else GreyPlain(out, bgr, pixels);
}

#else

void GreyFromBgr(BYTE* out, const BYTE* bgr, size_t pixels) { GreyPlain(out, bgr, pixels); }

#endif
