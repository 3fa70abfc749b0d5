// Byte-level scanning of INI images and bounded appends to section texts.
#include "persistence/ini_text_scan.h"
#include <cstring>
#include "persistence/ini_access.h"

namespace persistence {
namespace {

// Walks zero-ended ANSI text line by line, comparing names with ASCII letters folded to upper
// case. FindSectionInImage gives the line after a header, the starting point ScanSectionForKey
// expects, and both step forward through SkipTextLine. AppendSectionBytes works the other way and
// adds bytes to a bounded text.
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

const char* NextLine(const char* line) {
  DWORD passed = 0;
  return SkipTextLine(line, &passed);
}

}  // namespace

const char* FindSectionInImage(const char* image, std::string_view name) {
  if (!image) return nullptr;
  for (const char* line = image; *line; line = NextLine(line)) {
    // The bracket right after the name rejects longer names: "AB" does not match "[ABC]".
    if (line[0] == '[' && StartsWithNoCase(line + 1, name) && line[1 + name.size()] == ']')
      return NextLine(line);
  }
  return nullptr;
}

// Searches from *readPosition to the section's end, then wraps to the start and stops where it
// began. From position 40 it reads 40 to the end, then 0 to 39. A hit moves the position to the
// next line, so repeated calls step through duplicate keys. The position must be a line start
// within this section.
bool ScanSectionForKey(const char* section, std::string_view key, DWORD* readPosition,
                       std::string_view* value) {
  if (!section || !readPosition) return false;
  const DWORD start = *readPosition;
  const char* line = section + start;
  bool secondPass = false;
  for (;;) {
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
    if (StartsWithNoCase(line, key) && line[key.size()] == '=') {
      const char* begin = line + key.size() + 1;
      const char* end = begin;
      while (*end && *end != '\r' && *end != '\n') ++end;
      // The value is a view into the section text and lasts only as long as that text.
      if (value) *value = std::string_view(begin, size_t(end - begin));
      *readPosition = DWORD(NextLine(end) - section);
      return true;
    }
    line = NextLine(line);
  }
}

bool AppendSectionBytes(DWORD* fill, char* text, DWORD capacity, std::string_view bytes) {
  if (!fill || !text) return false;
  if (*fill == kIniSectionTextOverflow) return false;
  // One byte stays free for the terminator: with capacity 10 and fill 4, at most 5 bytes fit.
  // Testing fill first keeps the subtraction from wrapping.
  if (*fill >= capacity || bytes.size() >= size_t(capacity - *fill)) {
    *fill = kIniSectionTextOverflow;
    return false;
  }
  std::memcpy(text + *fill, bytes.data(), bytes.size());
  *fill += DWORD(bytes.size());
  text[*fill] = 0;
  return true;
}

}  // namespace persistence

const char* SkipTextLine(const char* text, DWORD* count) {
  if (count) *count = 0;
  if (!text) return nullptr;
  const char* p = text;
  while (*p && *p != '\n') ++p;
  // The count includes the line feed, and at the final zero the pointer no longer moves.
  if (*p == '\n') ++p;
  if (count) *count = DWORD(p - text);
  return p;
}
