// A DEVMODE kept in a file, as an application keeps the one its print dialog
// returned: `ui --devmode-out` writes it, `print --devmode` and `ui --devmode`
// read it back.
#pragma once
#include "windows.h"
#include <string>
#include <vector>

namespace zolphost {

// The largest DEVMODE file read: the whole public part and the most private
// bytes dmDriverExtra can give.
inline constexpr size_t kLargestDevmodeFile = sizeof(DEVMODEW) + 0xFFFF;

// Reads a DEVMODE: the file holds exactly dmSize + dmDriverExtra bytes with a
// public part at least up to dmFields and no larger than this system's.
// False with the reason in *error.
bool ReadDevmodeFile(const std::string& path, std::vector<BYTE>& devmode, std::string* error);

// The same check over bytes already read: they hold one DEVMODE, whole.
bool CheckDevmodeBytes(const std::vector<BYTE>& bytes, std::string* error);

// Writes dmSize + dmDriverExtra bytes of the DEVMODE (at most `capacity`),
// written beside and renamed so no partial file is left. False with the
// reason in *error.
bool WriteDevmodeFile(const std::string& path, const BYTE* devmode, size_t capacity, std::string* error);

}  // namespace zolphost
