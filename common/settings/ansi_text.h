// Conversions between the active 8-bit code page and wide text, used by every
// text field.
#pragma once
#include <windows.h>

// Converts 8-bit text; a length below 1 means the text's length plus 1. At
// most `length` wide characters are written, the last always a terminator.
WCHAR* AnsiToWide(WCHAR* buffer, const char* text, int length);
// Zero-fills `bytes` bytes (0 or less: the text's length plus 1), then
// converts at most that many bytes, never splitting a double-byte character.
char* WideToAnsi(char* buffer, const WCHAR* text, int bytes);
