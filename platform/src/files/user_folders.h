// The machine's standard folders as Windows paths (internal): the Windows
// and system folders, and the current user's profile named after the user.
#pragma once
#include "wintypes.h"
#include <string>

namespace zolp {

inline constexpr char16_t kWindowsFolder[] = u"C:\\Windows";
inline constexpr char16_t kSystemFolder[] = u"C:\\Windows\\System32";

// "C:\Users\<user name>" of the machine settings' user, or of the name
// given; characters a file name cannot hold become "_".
std::u16string UserProfilePath();
std::u16string UserProfilePath(const std::string& userName);

// Creates a folder and its parents inside the machine root.
bool EnsureFolder(const std::u16string& windowsPath);

// Copies text into a caller's buffer: the length without the terminator when
// it fits, else the size needed with the terminator (nothing written).
DWORD CopyPathOut(const std::u16string& text, LPWSTR buffer, DWORD capacity);

}  // namespace zolp
