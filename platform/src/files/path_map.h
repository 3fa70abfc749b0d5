// Windows paths mapped into the machine root (internal).
#pragma once
#include <string>
#include <string_view>

namespace zolp {

// Maps a Windows path to a host path inside the machine root:
//   "C:\Dir\File.txt"       -> <root>/c/Dir/File.txt
//   "\\Server\Share\x"       -> <root>/unc/server/share/x
//   "relative\x"            -> resolved against the current directory (C:\ at start)
// Backslashes and slashes both separate; "." and ".." are folded lexically and
// never climb above the drive or share; every existing component is matched
// case-insensitively, so "c:\DIR\file.TXT" finds "C:\Dir\File.txt".
// Returns false for an empty path, a bad drive or a name with characters that
// Windows refuses (<>:"|? * and control characters).
bool MapPath(std::u16string_view windowsPath, std::string& hostPath);

// The full Windows form of a path ("c:\dir\..\x" -> "C:\x"); false as above.
bool FullWindowsPath(std::u16string_view windowsPath, std::u16string& full);

// The current directory of the process, as a full Windows path.
std::u16string CurrentDirectory();
bool SetCurrentDirectoryPath(std::u16string_view windowsPath);

}  // namespace zolp
