// Rows of one-bit pixels written eight to a byte (internal): the converting
// paths of the raster library make a row's bits one at a time and store a
// byte once it is whole.
#pragma once
#include "wintypes.h"

namespace zolp {

// Writes pixels of a one-bit row from x on, left to right; the row's bits
// before x and after the last pixel put keep their values.
class BitRowWriter {
 public:
  BitRowWriter(BYTE* row, LONG x) : at_(row + (x >> 3)), first_(unsigned(x & 7)), bit_(first_) {}
  void Put(ULONG one) {
    acc_ |= (one & 1) << (7 - bit_);
    if (++bit_ == 8) Store();
  }
  // The pixel stays as it is.
  void Keep() { Put(ULONG(*at_ >> (7 - bit_))); }
  // Stores a last, partial byte.
  void Finish() {
    if (bit_ > first_) {
      const unsigned mask = (0xFFu >> first_) & ~(0xFFu >> bit_);
      *at_ = BYTE((*at_ & ~mask) | (acc_ & mask));
    }
    first_ = bit_;
  }

 private:
  void Store() {
    const unsigned mask = 0xFFu >> first_;
    *at_ = BYTE((*at_ & ~mask) | (acc_ & mask));
    ++at_;
    first_ = bit_ = 0;
    acc_ = 0;
  }
  BYTE* at_;
  unsigned first_, bit_;
  unsigned acc_ = 0;
};

// Writes n pixels of a one-bit row from x on, bit(i) giving pixel i (0 or
// 1): the whole bytes eight pixels at a time, the bytes at either end with
// the row's other bits kept.
template <class Bit>
void PutBitRow(BYTE* row, LONG x, LONG n, Bit bit) {
  LONG i = 0;
  BitRowWriter edge(row, x);
  for (; i < n && ((x + i) & 7) != 0; ++i) edge.Put(bit(i));
  edge.Finish();
  BYTE* at = row + ((x + i) >> 3);
  for (; i + 8 <= n; i += 8) {
    unsigned byte = 0;
    for (LONG k = 0; k < 8; ++k) byte = byte << 1 | (bit(i + k) & 1);
    *at++ = BYTE(byte);
  }
  BitRowWriter tail(row, x + i);
  for (; i < n; ++i) tail.Put(bit(i));
  tail.Finish();
}

}  // namespace zolp
