// A stable 64-bit hash of a name's bytes (FNV-1a): the part of a file name
// that tells apart names too long, or too many, to be kept whole in it.
#pragma once
#include <cstdint>
#include <string_view>

namespace zolp {

inline uint64_t NameHash(std::string_view bytes) {
  constexpr uint64_t kOffsetBasis = 1469598103934665603ull;
  constexpr uint64_t kPrime = 1099511628211ull;
  uint64_t h = kOffsetBasis;
  for (unsigned char c : bytes) h = (h ^ c) * kPrime;
  return h;
}

}  // namespace zolp
