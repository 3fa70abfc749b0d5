// CRC-32 of the reflected polynomial 0xEDB88320, a byte at a time.
#include "stored_check.h"
#include <array>

namespace zolp {

namespace {

constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

}  // namespace

uint32_t StoredBytesCheck(std::span<const BYTE> bytes, uint32_t before) {
  uint32_t c = ~before;
  for (BYTE b : bytes) c = kCrcTable[(c ^ b) & 0xFF] ^ (c >> 8);
  return ~c;
}

}  // namespace zolp
