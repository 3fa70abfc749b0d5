// Whole-file reads and locked, atomic rewrites of host files (internal).
// INI files and registry hives are both kept this way: a rewrite goes to a
// temporary file in the same folder, is flushed, then renamed over the old
// one, so a crash or a failure never leaves half a file behind.
#pragma once
#include <string>
#include <string_view>
#include "wintypes.h"

namespace zolp {

// Reads a whole host file into bytes. Returns 0, or the Windows error:
// 2 missing file, 3 missing folder, 5 access denied.
DWORD ReadWholeHostFile(const std::string& hostPath, std::string& bytes);

// The Windows error that an errno of an open or create on hostPath means.
DWORD WindowsErrorFromErrno(int error, const std::string& hostPath);

// An exclusive lock named by a host path, held from construction to
// destruction. It excludes other processes and other threads alike: each
// lock opens its own descriptor of a lock file under "<root>/locks", keyed
// by the path without regard to case (names match that way in the root).
class PathLock {
 public:
  PathLock(std::string_view kind, const std::string& hostPath);
  ~PathLock();
  PathLock(const PathLock&) = delete;
  PathLock& operator=(const PathLock&) = delete;
  // 0 when the lock is held, else the Windows error of taking it.
  DWORD error() const { return error_; }

 private:
  int fd_ = -1;
  DWORD error_ = 0;
};

// Replaces hostPath with bytes atomically. The folder must exist (else 3);
// an existing target that is read-only or a folder is refused (5) and left
// as it was. Returns 0 or the Windows error.
DWORD ReplaceHostFile(const std::string& hostPath, std::string_view bytes);

}  // namespace zolp
