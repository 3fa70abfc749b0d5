// Byte-level scanning of INI images and bounded appends to section texts.
#include "persistence/ini/ini_text_scan.h"
#include <cstring>
#include "persistence/ini/ini_access.h"

namespace persistence {
namespace {

// Folds a to z only; bytes of other letters must match exactly, whatever the locale.
char FoldByte(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// True when text starts with word (ASCII case ignored); text is zero-ended,
// so the comparison stops at its end.
bool StartsWithNoCase(const char* text, std::string_view word) {
  for (char w : word) {
    if (*text == 0 || FoldByte(*text) != FoldByte(w)) return false;
    ++text;
  }
  return true;
}

// At the closing zero this returns the same pointer, so a loop over lines must test for zero
// itself.
const char* NextLine(const char* line) {
  DWORD passed = 0;
  return SkipTextLine(line, &passed);
}

// Offset of the line after the one that starts at `at`, within length bytes.
DWORD NextLineWithin(const char* image, DWORD length, DWORD at) {
  while (at < length && image[at] != '\n') ++at;
  return at < length ? at + 1 : length;
}

}  // namespace

// The first matching header wins when a name occurs twice. For "a" in "[A]\r\nk=1\r\n[B]\r\n" the
// result is offset 0 with length 10, the header line included.
const char* FindSectionInIniImage(std::string_view name, const char* image, DWORD imageLength,
                                  DWORD* sectionLength) {
  if (sectionLength) *sectionLength = 0;
  if (!name.data() || !image) return nullptr;
  const DWORD nameLength = DWORD(name.size());
  for (DWORD line = 0; line < imageLength; line = NextLineWithin(image, imageLength, line)) {
    // Room for the name and both brackets is checked first, so the reads below stay inside the
    // image: a name of 3 bytes needs 5.
    if (image[line] != '[' || imageLength - line < nameLength + 2) continue;
    bool same = true;
    for (DWORD i = 0; same && i < nameLength; ++i) same = FoldByte(image[line + 1 + i]) == FoldByte(name[i]);
    if (!same || image[line + 1 + nameLength] != ']') continue;
    if (sectionLength) {
      DWORD end = NextLineWithin(image, imageLength, line);
      while (end < imageLength && image[end] != '[') end = NextLineWithin(image, imageLength, end);
      *sectionLength = end - line;
    }
    return image + line;
  }
  return nullptr;
}

const char* FindSetInIniBytes(std::string_view name, const char* image, DWORD imageLength, DWORD* sectionLength) {
  if (sectionLength) *sectionLength = 0;
  if (!name.data() || !image) return nullptr;
  // Where the line at `line` would open a section: past the zero bytes it
  // starts with (they hold no line end, so the line's end is the same).
  auto opening = [&](DWORD line) {
    while (line < imageLength && image[line] == 0) ++line;
    return line;
  };
  const DWORD nameLength = DWORD(name.size());
  for (DWORD line = 0; line < imageLength; line = NextLineWithin(image, imageLength, line)) {
    // The header is compared from its "[", but the loop still steps from line, so zero bytes
    // before the bracket only shift where the set begins.
    const DWORD open = opening(line);
    if (open >= imageLength || image[open] != '[' || imageLength - open < nameLength + 2) continue;
    bool same = true;
    for (DWORD i = 0; same && i < nameLength; ++i) same = FoldByte(image[open + 1 + i]) == FoldByte(name[i]);
    if (!same || image[open + 1 + nameLength] != ']') continue;
    if (sectionLength) {
      DWORD end = NextLineWithin(image, imageLength, open);
      while (end < imageLength) {
        const DWORD next = opening(end);
        if (next < imageLength && image[next] == '[') break;
        // end stays at the start of a line, before its zero bytes. In "[a]\r\nk=1\r\n", two zeros,
        // "[b]", set a has length 10 while b begins at offset 12.
        end = NextLineWithin(image, imageLength, end);
      }
      *sectionLength = end - open;
    }
    return image + open;
  }
  return nullptr;
}

const char* FindSectionInImage(const char* image, std::string_view name) {
  if (!image) return nullptr;
  // The length is taken up to the first zero byte, so a section after it is not found here.
  const char* header = FindSectionInIniImage(name, image, DWORD(std::strlen(image)), nullptr);
  return header ? NextLine(header) : nullptr;
}

// Take "a=1\r\nb=2\r\n": reading a leaves the position at 5, reading b leaves it at 10, and
// reading a again meets the end, wraps and finds it at the start.
bool ScanSectionForKey(const char* section, std::string_view key, DWORD* readPosition,
                       std::string_view* value) {
  if (!section || !readPosition) return false;
  const DWORD start = *readPosition;
  const char* line = section + start;
  bool secondPass = false;
  for (;;) {
    // This test comes before the one against start. A scan that began at the section's end
    // therefore resets the position to 0 on a miss, while one that began at 5 stops at 5 and
    // leaves it.
    if (*line == '[' || *line == 0) {
      if (secondPass) {
        *readPosition = 0;
        return false;
      }
      secondPass = true;
      line = section;
      if (start == 0) return false;  // the first pass already saw the whole section
      continue;
    }
    if (secondPass && DWORD(line - section) >= start) return false;
    // The "=" must follow the key directly, so "key =1" does not match "key", and neither does
    // "key2=1".
    if (StartsWithNoCase(line, key) && line[key.size()] == '=') {
      const char* begin = line + key.size() + 1;
      const char* end = begin;
      while (*end && *end != '\r' && *end != '\n') ++end;
      // The value is a view into the section, with blanks after the "=" kept; it is valid only
      // while the image is.
      if (value) *value = std::string_view(begin, size_t(end - begin));
      *readPosition = DWORD(NextLine(end) - section);
      return true;
    }
    line = NextLine(line);
  }
}

bool AppendSectionBytes(DWORD* fill, char* text, DWORD capacity, std::string_view bytes) {
  if (!fill || !text) return false;
  // Overflow is sticky: a shorter line that would still fit is refused too, so the text cannot
  // lose a line in its middle unnoticed. WriteIniSectionToFile refuses a text marked this way.
  if (*fill == kIniSectionTextOverflow) return false;
  // The first test keeps the unsigned subtraction from wrapping. With capacity 10 and fill 6, 3
  // bytes fit and 4 do not, as the zero needs the last place.
  if (*fill >= capacity || bytes.size() >= size_t(capacity - *fill)) {
    *fill = kIniSectionTextOverflow;
    return false;
  }
  std::memcpy(text + *fill, bytes.data(), bytes.size());
  *fill += DWORD(bytes.size());
  // The zero is not counted in fill, so the next append overwrites it.
  text[*fill] = 0;
  return true;
}

}  // namespace persistence

// The count includes the line feed: "ab\r\ncd" gives 4. A CR alone does not end a line.
const char* SkipTextLine(const char* text, DWORD* count) {
  if (count) *count = 0;
  if (!text) return nullptr;
  const char* p = text;
  while (*p && *p != '\n') ++p;
  if (*p == '\n') ++p;
  if (count) *count = DWORD(p - text);
  return p;
}
