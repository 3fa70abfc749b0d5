// Small helpers on zero-terminated wide text, for every file of the common
// library. Every writer is bounded by the destination's capacity in characters.
// Names compare by ASCII case only (as paths, keys and version texts do), not
// by the locale rules of lstrcmpiW.
#pragma once
#include <windows.h>
#include <cstddef>

// Length in characters; 0 for a null text.
size_t WideLength(const WCHAR* text);

// Upper case of an ASCII letter; other characters unchanged. Paths, keys and
// prefixes compare without regard to ASCII case, as the file system does.
WCHAR FoldAscii(WCHAR c);

// Equal texts (two nulls are equal, a null and a text are not).
bool WideEquals(const WCHAR* a, const WCHAR* b);
bool WideEqualsNoCase(const WCHAR* a, const WCHAR* b);
bool WideStartsWithNoCase(const WCHAR* text, const WCHAR* prefix);

// Copies src (read) into dest (written) when it fits with its terminator;
// otherwise dest is emptied. Returns whether it fit.
bool WideCopy(WCHAR* dest, size_t capacity, const WCHAR* src);

// Appends src to the text in dest when the whole result fits; otherwise dest
// is left as it was. Returns whether it fit.
bool WideAppend(WCHAR* dest, size_t capacity, const WCHAR* src);

// Position of the last c in text, or null.
const WCHAR* WideFindLast(const WCHAR* text, WCHAR c);
