// Conversions between the active 8-bit code page and wide text: the text
// fields' bounded buffers, and the whole texts of the INI engine.
#pragma once
#include <windows.h>
#include <string>
#include <string_view>

// Converts 8-bit text; a length below 1 means the text's length plus 1. At
// most `length` wide characters are written, the last always a terminator.
WCHAR* AnsiToWide(WCHAR* buffer, const char* text, int length);
// Zero-fills `bytes` bytes (0 or less: the text's length plus 1), then
// converts at most that many bytes, never splitting a double-byte character.
char* WideToAnsi(char* buffer, const WCHAR* text, int bytes);

// The characters of text that the ANSI code page lacks, each once, in the
// order they first come: the settings files and the jobs are ANSI text, where
// each would stand as the default character. Empty when the text converts
// and reads back as it is (null reads as empty).
std::u16string CharactersAnsiLacks(const WCHAR* text);

// The ANSI form of text (null reads as empty); false when it cannot be converted.
bool ToAnsi(const WCHAR* text, std::string& out);
// Converts bytes into dest (capacity characters, terminator included);
// returns the characters written. dest is always terminated.
DWORD FromAnsi(std::string_view bytes, WCHAR* dest, DWORD capacity);
