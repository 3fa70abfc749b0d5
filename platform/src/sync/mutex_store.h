// Where named mutexes live between processes (internal).
#pragma once
#include <string>
#include <string_view>

namespace zolp {

// The lock file that stands for a named mutex: <root>/objects/<escaped>.lock.
// Every byte of the UTF-8 name other than a letter, a digit, '-', '_' and '.'
// is written as %XX (upper-case hex), so "Global\ZolpMutexTse" becomes
// "Global%5CZolpMutexTse.lock" and no name reaches outside the folder.
// Empty when there is no machine root or the name is too long for a file.
std::string MutexLockPath(std::u16string_view name);

// The folder of the lock files, <root>/objects.
std::string MutexObjectFolder();

}  // namespace zolp
