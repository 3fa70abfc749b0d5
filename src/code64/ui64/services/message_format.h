// The formatter of message templates: printf-style conversions filled from a
// known set of arguments, each conversion checked against the argument it
// would take.
#pragma once
#include <windows.h>
#include <cstdint>
#include <span>

// Formats `pattern` (read) into `out` (written, `capacity` characters, always
// terminated). A string conversion (%s, %ls, %ws with flags, width and
// precision) takes `text` when it is given and not yet used; a number
// conversion (%d, %i, %u, %x, %X with h or l) takes the next of `numbers`. A
// conversion without a fitting argument (a second string, a number past the
// list, a narrow string, a 64-bit size, "*" widths, any other type) is
// written out as the text it is; "%%" is one "%". Returns the length.
size_t FormatMessageTemplate(const WCHAR* pattern, const WCHAR* text, std::span<const int32_t> numbers, WCHAR* out,
                             size_t capacity);
