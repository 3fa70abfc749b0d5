// The byte-level half of the INI text engine: section and key scanning over a
// zero-terminated 8-bit image, and bounded appends to a section text. The wide
// entry points convert names with the ANSI code page and call these.
#pragma once
#include <windows.h>
#include <string_view>

namespace persistence {

// The section finder: the line that opens section "[name]" (compared without
// regard to ASCII case) in the first imageLength bytes of image, or null;
// nothing past imageLength is read, whatever the image holds. When
// sectionLength is given it receives the bytes from the "[" to the next line
// that starts with "[" or to the end of the image.
const char* FindSectionInIniImage(std::string_view name, const char* image, DWORD imageLength,
                                  DWORD* sectionLength);

// The same finder as a set's own bytes are read: a header line may begin
// with zero bytes glued to its "[" (no line end between), which stand before
// the set and in no set: the set found begins at its "[", and the set before
// it ends where those zero bytes begin.
const char* FindSetInIniBytes(std::string_view name, const char* image, DWORD imageLength, DWORD* sectionLength);

// Over a zero-terminated image: the position just after the header line
// "[name]", or null when no line opens that section.
const char* FindSectionInImage(const char* image, std::string_view name);

// Looks for "key=" at the line starts of the section, beginning at
// section + *readPosition and wrapping once to the section's start; never
// crosses a line that starts with "[". On a match: the value (up to CR, LF or
// the end) and the new read position (the line after the value); returns
// true. Without a match: false, and *readPosition is 0 when the whole section
// was scanned, unchanged when the scan stopped where it had begun.
bool ScanSectionForKey(const char* section, std::string_view key, DWORD* readPosition,
                       std::string_view* value);

// Appends bytes to a section text when they fit with a zero byte after them;
// otherwise writes nothing and marks the text overflowed (fill becomes
// kIniSectionTextOverflow). Returns whether they were appended.
bool AppendSectionBytes(DWORD* fill, char* text, DWORD capacity, std::string_view bytes);

}  // namespace persistence
