// Simple case folding of UTF-16 code units (internal), for case-insensitive
// compares of names and text: ASCII, Latin-1, Latin Extended-A, Greek,
// Cyrillic and the full-width Latin letters.
#pragma once

namespace zolp {
char16_t UpperCase(char16_t c);
}  // namespace zolp
