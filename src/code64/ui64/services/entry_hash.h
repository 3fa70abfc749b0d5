// A stable 64-bit hash (FNV-1a) of stored texts, by which a sheet tells
// whether a list entry it showed is still the one the file holds there.
#pragma once
#include <windows.h>
#include <cstddef>
#include <cstdint>

constexpr uint64_t kEntryHashStart = 14695981039346656037ull;

// `hash` taken on over `chars` characters of `text`, then an end mark, so
// that "a" then "bc" differs from "ab" then "c".
inline uint64_t HashEntryText(uint64_t hash, const WCHAR* text, size_t chars) {
  constexpr uint64_t kFactor = 1099511628211ull;
  for (size_t i = 0; i < chars; ++i) hash = (hash ^ uint64_t(text[i])) * kFactor;
  return (hash ^ 0xFFFFu) * kFactor;
}
