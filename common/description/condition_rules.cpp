// Section lookup over a length-bounded INI image: nothing past imageLength is
// read, whatever the image holds.
#include "description/condition_rules.h"
#include <cstring>

namespace {

char Fold(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// Offset of the line after the one that starts at `at`.
DWORD NextLine(const char* image, DWORD length, DWORD at) {
  while (at < length && image[at] != '\n') ++at;
  return at < length ? at + 1 : length;
}

}  // namespace

const char* FindSectionInIniImage(const char* name, const char* image, DWORD imageLength, DWORD* sectionLength) {
  if (sectionLength) *sectionLength = 0;
  if (!name || !image) return nullptr;
  const DWORD nameLength = DWORD(std::strlen(name));
  for (DWORD line = 0; line < imageLength; line = NextLine(image, imageLength, line)) {
    if (image[line] != '[' || imageLength - line < nameLength + 2) continue;
    bool same = true;
    for (DWORD i = 0; same && i < nameLength; ++i) same = Fold(image[line + 1 + i]) == Fold(name[i]);
    if (!same || image[line + 1 + nameLength] != ']') continue;
    if (sectionLength) {
      DWORD end = NextLine(image, imageLength, line);
      while (end < imageLength && image[end] != '[') end = NextLine(image, imageLength, end);
      *sectionLength = end - line;
    }
    return image + line;
  }
  return nullptr;
}
