/*
 * Maps small letters to their capitals with fixed ranges, independent of any locale, and builds an
 * ordering and an equality test on that mapping, one UTF-16 unit at a time.
 */
#include "profile_case.h"

namespace zolp {

char16_t FoldCase(char16_t c) {
  if (c < 0x80) return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
  // 0xF7 is the division sign, which has no case.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return char16_t(c - 32);
  if (c == 0xFF) return 0x178;
  // Latin Extended-A pairs capital/small as even/odd, shifted at 0x139-0x148 and 0x179-0x17E.
  if (c >= 0x100 && c <= 0x137) return char16_t(c & ~1u);
  // Here the odd code is the capital: 0x13A folds to 0x139.
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c : char16_t(c - 1);
  if (c >= 0x14A && c <= 0x177) return char16_t(c & ~1u);
  // 0x3C2, the final sigma, has no capital 32 below it and stays itself.
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return char16_t(c - 32);
  if (c >= 0x430 && c <= 0x44F) return char16_t(c - 32);
  if (c >= 0x450 && c <= 0x45F) return char16_t(c - 80);
  if (c >= 0xFF41 && c <= 0xFF5A) return char16_t(c - 32);
  return c;
}

int CompareNoCase(std::u16string_view a, std::u16string_view b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    char16_t x = FoldCase(a[i]), y = FoldCase(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
  // Folding never changes the length, so unequal sizes settle it early.
  return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

}  // namespace zolp
