// Bounded helpers on wide text.
#include "settings/text/wide_text.h"

// Measures, compares, copies and searches zero-terminated wide text. The two writers measure their
// source with WideLength first, so they know whether it fits before copying a character. The
// case-blind comparisons pass both sides through FoldAscii.
size_t WideLength(const WCHAR* text) {
  if (!text) return 0;
  size_t n = 0;
  while (text[n]) ++n;
  return n;
}

WCHAR FoldAscii(WCHAR c) { return (c >= u'a' && c <= u'z') ? WCHAR(c - u'a' + u'A') : c; }

bool WideEquals(const WCHAR* a, const WCHAR* b) {
  if (!a || !b) return a == b;
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

bool WideEqualsNoCase(const WCHAR* a, const WCHAR* b) {
  if (!a || !b) return a == b;
  for (; *a && *b; ++a, ++b)
    if (FoldAscii(*a) != FoldAscii(*b)) return false;
  // The loop ends when either text does; they are equal if both stand at their terminator, so "ab"
  // and "abc" differ.
  return *a == *b;
}

bool WideStartsWithNoCase(const WCHAR* text, const WCHAR* prefix) {
  if (!text || !prefix) return false;
  // An empty prefix matches any text that is not null.
  for (; *prefix; ++text, ++prefix)
    if (!*text || FoldAscii(*text) != FoldAscii(*prefix)) return false;
  return true;
}

bool WideCopy(WCHAR* dest, size_t capacity, const WCHAR* src) {
  if (!dest || capacity == 0) return false;
  size_t n = WideLength(src);
  // The terminator needs a place too: a capacity of 4 takes "abc" but not "abcd". A null src
  // counts as empty and succeeds.
  if (n >= capacity) {
    dest[0] = 0;
    return false;
  }
  for (size_t i = 0; i < n; ++i) dest[i] = src[i];
  dest[n] = 0;
  return true;
}

bool WideAppend(WCHAR* dest, size_t capacity, const WCHAR* src) {
  if (!dest || capacity == 0) return false;
  size_t have = WideLength(dest);
  size_t add = WideLength(src);
  // Testing have first keeps the subtraction from wrapping. With capacity 10 and 6 characters
  // present, at most 3 more fit.
  if (have >= capacity || add >= capacity - have) return false;
  for (size_t i = 0; i < add; ++i) dest[have + i] = src[i];
  dest[have + add] = 0;
  return true;
}

const WCHAR* WideFindLast(const WCHAR* text, WCHAR c) {
  const WCHAR* found = nullptr;
  if (text)
    for (; *text; ++text)
      if (*text == c) found = text;
  return found;
}
