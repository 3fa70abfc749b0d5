// The formatter of the reason texts that the print-time check hands to the
// spooler.
#pragma once
#include <windows.h>

// Writes `format` into `buffer` (`size` characters, terminated in its last
// slot; nothing is written when buffer is null or size 0). Conversions: "%!"
// a 32-bit string id loaded from `library` (at most 255 characters), "%c" a
// 16-bit character, "%d" "%u" "%x" "%X" a 32-bit value, "%s" a wide string
// (a null one stands as one blank); "%" before any other character writes
// that character. `needed`, when given, receives the characters the whole
// text needs with its terminator; without it the walk stops once the buffer
// is full. Returns the characters written, the terminator not counted.
int FormatReasonText(HMODULE library, WCHAR* buffer, DWORD size, DWORD* needed, const WCHAR* format, ...);
