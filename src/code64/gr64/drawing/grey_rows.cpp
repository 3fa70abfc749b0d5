// The grey conversion of 24-bit image rows, the work of every pixel of a
// monochrome image page. The loop is written plainly so that the compiler
// turns it into vector code (this file is built for that), once for
// processors with 256-bit vectors and once for any other; the loader picks
// one. Both give the same bytes.
#include "gr64/drawing/grey_rows.h"

// Sanitizer builds keep one plain copy.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GREY_ONE_COPY
#endif
#endif
#if defined(__x86_64__) && !defined(__SANITIZE_ADDRESS__) && !defined(GREY_ONE_COPY)
#define GREY_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define GREY_CLONES
#endif

GREY_CLONES void GreyFromBgr(BYTE* out, const BYTE* bgr, size_t pixels) {
  for (size_t i = 0; i < pixels; ++i)
    out[i] = BYTE((306u * bgr[3 * i + 2] + 601u * bgr[3 * i + 1] + 117u * bgr[3 * i]) >> 10);
}
