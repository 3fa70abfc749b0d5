// Text arithmetic: hypotenuse by integer steps, angles by a binary search of
// the tangent table, sines by quadrant from the sine table.
#include "gr64/text/text_arithmetic.h"
#include <cstdlib>

const LONG kSineTable[91] = {
#define ZOLP_SINE(degrees, value) value,
#include "gr64/text/sine_table.def"
#undef ZOLP_SINE
};

const SHORT kTangentTable[450] = {
#define ZOLP_TANGENT(tenths, value) value,
#include "gr64/text/tangent_table.def"
#undef ZOLP_TANGENT
};

LONG ScaleByFloat(FLOAT e, LONG n) { return LONG(e * FLOAT(n)); }

LONG IntegerHypotenuse(LONG a, LONG b) {
  if (a == 0) return std::labs(b);
  if (b == 0) return std::labs(a);
  LONG m = std::labs(a) > std::labs(b) ? std::labs(a) : std::labs(b);
  LONG s = std::labs(a) > std::labs(b) ? std::labs(b) : std::labs(a);
  // Walk r up from m; sum tracks r x r - m x m.
  LONG r = m;
  LONG sum = 0;
  while (sum < s * s) {
    sum += 2 * r + 1;
    ++r;
  }
  return r;
}

LONG SearchTangentTable(LONG lo, LONG hi, SHORT value) {
  for (;;) {
    if (std::labs(lo - hi) < 2) return lo;
    LONG q = (lo + 3 * hi) >> 2, m = (lo + hi) >> 1, q1 = (3 * lo + hi) >> 2;
    auto at = [](LONG i) { return LONG(kTangentTable[i < 450 ? i : 449]); };
    if (value > at(q)) {
      lo = q;
    } else if (value > at(m)) {
      lo = m, hi = q;
    } else if (value > at(q1)) {
      lo = q1, hi = m;
    } else {
      hi = q1;
    }
  }
}

LONG DegreesFromVector(SHORT sx, SHORT sy) {
  LONG x = sx, y = sy;
  if (y == 0) return x < 0 ? 180 : 0;
  if (x == 0) return y < 0 ? -90 : 90;
  LONG base = 0;
  if (y > 0 && x < 0) {
    base = 90;
    LONG t = x;
    x = y, y = -t;
  } else if (y < 0 && x > 0) {
    base = -90;
    LONG t = x;
    x = -y, y = t;
  } else if (y < 0 && x < 0) {
    base = -180;
    x = -x, y = -y;
  }
  if (x == y) return base + 45;
  LONG s = 32767 / x < 32767 / y ? 32767 / x : 32767 / y;
  x = LONG(SHORT(x * s));
  y = LONG(SHORT(y * s));
  bool swapped = false;
  if (y > x) {
    LONG t = x;
    x = y, y = t;
    swapped = true;
  }
  // The smaller over the larger times 32767, rounded to nearest as MulDiv does.
  LONG r = LONG(((long long)y * 32767 + x / 2) / x);
  LONG t = SearchTangentTable(0, 450, SHORT(r));
  if (swapped) t = 900 - t;
  return base + (t + 5) / 10;
}

namespace {

LONG SineFrom(LONG n, LONG k) {
  while (n >= 90) {
    n -= 90;
    ++k;
  }
  LONG v = (k & 1) ? kSineTable[90 - n] : kSineTable[n];
  return (k & 2) ? -v : v;
}

}  // namespace

LONG SineQ14(LONG n) { return n < 0 ? 0 : SineFrom(n, 0); }
LONG CosineQ14(LONG n) { return n < 0 ? 0 : SineFrom(n, 1); }
