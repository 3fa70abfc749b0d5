// Conversions between the system's wide text and the ANSI code page of the
// INI files.
#pragma once
#include <windows.h>
#include <string>
#include <string_view>

namespace persistence {

// The ANSI form of text (null reads as empty); false when it cannot be converted.
bool ToAnsi(const WCHAR* text, std::string& out);

// Converts bytes into dest (capacity characters, terminator included);
// returns the characters written. dest is always terminated.
DWORD FromAnsi(std::string_view bytes, WCHAR* dest, DWORD capacity);

}  // namespace persistence
